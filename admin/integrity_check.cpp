/*
 * Compares the stored stocks, gross totals, reservations and markers of a warehouse database with
 * its documents and with the stations' locks, and turns the repairable differences into SQL text.
 * RunIntegrityChecks sets up a Checker, which runs table-driven checks and two computed ones
 * inside one transaction; each check reports through the sink and, when it can be repaired,
 * appends lines to the RepairScript. That text is all that passes to the repair: RunRepairScript
 * later reads it back from a file, line by line. The order of the checks is also the order of the
 * repair lines, and some of those lines depend on it.
 */
#include "admin/integrity_check.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "app/db/station_lock.h"
#include "app/db/txn.h"
#include "tesselkit/literal.h"
#include "tesselkit/money.h"

namespace krx {

namespace {

// The arguments go to snprintf unchanged, so each must suit its conversion: a long needs %ld and a
// std::string must be passed as c_str(). Text beyond 511 bytes is cut.
std::string Format(const char* format, auto... values) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, format, values...);
  return buffer;
}

// Selects the repair builder in Rows. A check with kNone has a null section as well, so it leaves
// neither a heading nor a line in the script.
enum class Repair { kNone, kCardReservation, kSaleLock, kBatchReservation, kCashIn, kCashOut };

// A check of one query whose rows are the findings: ID, a value and, for
// the stations' reservations and locks, the LockPID of the card that
// carries them (a batch's reservation belongs to its card's holder).
struct RowCheck {
  const char* title;
  bool separator;
  SqlText<> query;
  // Rows passes exactly three strings (an empty one, column 0 and column 1), so a format here
  // needs three %s conversions, even where the value is a number.
  const char* row_format;  // "%5s" blank, ID, value
  const char* section;     // null: reported, never repaired
  Repair repair;
  int lock_column;  // -1: none
};

const RowCheck kCardReservations{
    "01 SPRAWDZANIE: Tymczasowe rezerwacje towarów na Magazynie"_cp852, true,
    "SELECT ID,RezerwaTMP,LockPID FROM Magazyn WHERE RezerwaTMP<>0", "%5s BAZA Magazyn) ID: %-6s RezerwaTMP: %s",
    "Rezerwacje tymczasowe", Repair::kCardReservation, 2};

// None of these has a repair, since the right value cannot be told from the row alone. In 02 a
// batch with Ilosc 10 and WzIlosc 12 is reported with -2. Checks 03 to 06 ask the same of four
// tables, and only the first has a separator, so they read as one block.
const RowCheck kKindChecks[] = {
    {"02 SPRAWDZANIE: Przekroczona ilość sprzedaży z PZ"_cp852, true,
     "SELECT ID,(Ilosc-WzIlosc) FROM PZ WHERE (Ilosc-WzIlosc)<0", "%5s BAZA PZ) ID: %-6s Ilość przekroczona! : %s"_cp852,
     nullptr, Repair::kNone, -1},
    {"03 SPRAWDZANIE: Błędny znacznik SP (1)"_cp852, true, "SELECT ID,SP FROM PZ WHERE SP<0 OR SP>4",
     "%5s BAZA PZ) ID: %-6s Błędny znacznik : %s"_cp852, nullptr, Repair::kNone, -1},
    {"04 SPRAWDZANIE: Błędny znacznik SP (2)"_cp852, false, "SELECT ID,SP FROM PZH WHERE SP<0 OR SP>4",
     "%5s BAZA PZH) ID: %-6s Błędny znacznik : %s"_cp852, nullptr, Repair::kNone, -1},
    {"05 SPRAWDZANIE: Błędny znacznik SP (3)"_cp852, false, "SELECT ID,SP FROM WZ WHERE SP<0 OR SP>4",
     "%5s BAZA WZ) ID: %-6s Błędny znacznik : %s"_cp852, nullptr, Repair::kNone, -1},
    {"06 SPRAWDZANIE: Błędny znacznik SP (4)"_cp852, false, "SELECT ID,SP FROM WZH WHERE SP<0 OR SP>4",
     "%5s BAZA WZH) ID: %-6s Błędny znacznik : %s"_cp852, nullptr, Repair::kNone, -1},
};

// Kept apart from the earlier table because the computed checks 07 and 08 run in between. The LEFT
// JOIN with IFNULL in check 10 keeps a batch whose card is gone: its LockPID counts as 0, no
// station, and so it is a finding.
const RowCheck kLateChecks[] = {
    {"09 SPRAWDZANIE: Znacznik blokady sprzedaży towaru"_cp852, true,
     "SELECT ID,LockPID FROM Magazyn WHERE LockPID<>0", "%5s BAZA Magazyn) ID: %-6s LockPID: %s",
     "Rezerwacje tymczasowe sprzedazy", Repair::kSaleLock, 1},
    {"10 SPRAWDZANIE: Tymczasowe rezerwacje towarów na PZ"_cp852, true,
     "SELECT PZ.ID,PZ.RezerwaTMP,IFNULL(Magazyn.LockPID,0) FROM PZ LEFT JOIN Magazyn ON Magazyn.ID=PZ.Magazyn_ID WHERE PZ.RezerwaTMP<>0",
     "%5s BAZA PZ) ID: %-6s RezerwaTMP: %s", "Rezerwacje tymczasowe", Repair::kBatchReservation, 2},
    {"11 SPRAWDZANIE: Tymczasowe blokady na dokumentach KP", true, "SELECT ID,KS_Status FROM KP WHERE KS_Status=8",
     "%5s BAZA KP) ID: %-6s KS_Status: %s", "Blokady tymczasowe KP", Repair::kCashIn, -1},
    {"12 SPRAWDZANIE: Tymczasowe blokady na dokumentach KW", true, "SELECT ID,KS_Status FROM KW WHERE KS_Status=8",
     "%5s BAZA KW) ID: %-6s KS_Status: %s", "Blokady tymczasowe KW", Repair::kCashOut, -1},
};

constexpr const char* kClean = "       ...OK";
constexpr const char* kFaulty = "       Wystąpił błąd, baza wymaga korekty."_cp852;

class Checker {
 public:
  Checker(SqlConnection& conn, const ReportSink& add, RepairScript& script)
      : conn_(conn), add_(add), script_(script) {}

  bool Run() {
    // One snapshot serves all the table reads. Otherwise a sale stored between reading the cards
    // and summing their documents could make a correct stock look wrong.
    if (!conn_.Execute("START TRANSACTION WITH CONSISTENT SNAPSHOT", {})) return false;
    // Once a check fails, the && chain skips the ones after it, but control still reaches the
    // COMMIT below.
    bool ok = Rows(kCardReservations);
    for (const RowCheck& check : kKindChecks) ok = ok && Rows(check);
    ok = ok && Stock() && Gross();
    for (const RowCheck& check : kLateChecks) ok = ok && Rows(check);
    // The snapshot ends either way; a failed check has been shown.
    const bool ended = conn_.Execute("COMMIT", {});
    return ok && ended;
  }

  bool found() const { return found_; }

 private:
  // Whether the station `pid` is working: it holds its lock. Asked once a
  // station.
  std::optional<bool> StationWorking(long pid) {
    // The optional has three outcomes: true for a working station, false for a stale or absent
    // one, and nullopt when the server could not be asked.
    if (pid == 0) return false;  // no station: station 0's lock is never held
    if (auto known = working_.find(pid); known != working_.end()) return known->second;
    const SqlStatement lock(conn_, SqlRuntimeText{StationWorkLockSql(pid)});
    SqlStatement ask(conn_, "SELECT IS_FREE_LOCK(?)", lock);
    auto res = conn_.Query(ask, {});
    if (!res || !res->Next()) return std::nullopt;
    // IS_FREE_LOCK gives 0 for a held lock, 1 for a free one and NULL on an error. NULL counts as
    // not working here, but the repair lines demand =1, so they would change nothing while the
    // answer stays NULL.
    const bool working = !res->IsNull(0) && std::atol(res->CStr(0)) == 0;
    working_[pid] = working;
    return working;
  }

  void Finish(bool any) {
    add_(any ? kFaulty : kClean, false);
    found_ = found_ || any;
  }

  // Runs one table entry: the title, the script's section, the findings with their repair lines,
  // then the verdict. False means that a query failed, not that something was found.
  bool Rows(const RowCheck& check) {
    add_(check.title, check.separator);
    if (check.section != nullptr) script_.Section(check.section);
    SqlStatement query(conn_, check.query);
    auto rows = conn_.Query(query, {});
    if (!rows) return false;
    bool any = false;
    int skipped = 0;
    while (rows->Next()) {
      const long id = std::atol(rows->CStr(0));
      // Without a lock column no station is asked, and each row returned is a finding.
      const long pid = check.lock_column >= 0 ? std::atol(rows->CStr(check.lock_column)) : 0;
      if (check.lock_column >= 0) {
        // This may send a query while `rows` is still being read, so the two results must not
        // disturb each other.
        const std::optional<bool> working = StationWorking(pid);
        // Without an answer the whole run stops, as guessing could put a working station's
        // reservation among the repairs.
        if (!working) return false;
        if (*working) {
          ++skipped;
          continue;
        }
      }
      any = true;
      add_(Format(check.row_format, "", rows->CStr(0), rows->CStr(1)), false);
      switch (check.repair) {
        case Repair::kNone: break;
        case Repair::kCardReservation: script_.Add(CardReservationRepair(id, pid)); break;
        case Repair::kSaleLock: script_.Add(SaleLockRepair(id, pid)); break;
        case Repair::kBatchReservation: script_.Add(BatchReservationRepair(id, pid)); break;
        case Repair::kCashIn: script_.Add(Format("UPDATE KP SET KS_Status=0 WHERE ID=%ld;", id)); break;
        case Repair::kCashOut: script_.Add(Format("UPDATE KW SET KS_Status=0 WHERE ID=%ld;", id)); break;
      }
    }
    // Skipped rows are counted in the report but do not make the check faulty: three rows of
    // working stations and no others give this line with 3, then the OK line.
    if (skipped > 0) add_(Format("%5s Pominięto (aktywne stanowiska): %d"_cp852, "", skipped), false);
    Finish(any);
    return true;
  }

  using Key = std::pair<long, long>;

  // Σ of column 2 per (column 0, column 1) of a grouped query.
  bool Sums(const SqlStatement& query, std::map<Key, double>& sums) {
    auto rows = conn_.Query(query, {});
    if (!rows) return false;
    while (rows->Next()) sums[{std::atol(rows->CStr(0)), std::atol(rows->CStr(1))}] = std::atof(rows->CStr(2));
    return true;
  }

  // Recomputes each card's stock as the sum of its PZ rows less the sum of its WZ rows, both for
  // the card's own Filia_ID. Rows of the same card under another Filia_ID stay out of the sum.
  bool Stock() {
    add_("07 SPRAWDZANIE: Bieżące stany magazynowe  =? PZ/WZ/MM++/MM-/PN+/PN-"_cp852, true);
    script_.Section("Biezace stany magazynowe");
    add_("   07a : wczytanie wszystkich bieżących stanów..."_cp852, false);
    auto cards = conn_.Query("SELECT ID,Nazwa,Filia_ID,Stan FROM Magazyn", {});
    if (!cards) return false;
    add_("   07b : wczytanie ilości z dokumentów BO/PZ/MM+/PN+/ZWR ..."_cp852, false);
    std::map<Key, double> in, out;
    SqlStatement received(conn_, "SELECT Magazyn_ID,Filia_ID,SUM(Ilosc) FROM PZ GROUP BY Magazyn_ID,Filia_ID");
    if (!Sums(received, in)) return false;
    add_("   07c : wczytanie ilości z dokumentów /WZ/MM-/PN- ..."_cp852, false);
    SqlStatement issued(conn_, "SELECT Magazyn_ID,Filia_ID,SUM(Ilosc) FROM WZ GROUP BY Magazyn_ID,Filia_ID");
    if (!Sums(issued, out)) return false;
    add_("   07d : porównanie wyników ..."_cp852, false);
    bool any = false;
    while (cards->Next()) {
      const long id = std::atol(cards->CStr(0));
      const Key key{id, std::atol(cards->CStr(2))};
      const double stan = std::atof(cards->CStr(3));
      // A card without documents on one side gets 0 for it. Received 12.5 and issued 2.5 give 10;
      // received nothing and issued 3 gives -3, which is compared like any other value.
      const double expected = (in.count(key) ? in[key] : 0.0) - (out.count(key) ? out[key] : 0.0);
      if (SameCents(stan, expected)) continue;
      any = true;
      add_(Format("%5s BAZA Magazyn) ID: %ld nazwa: %s", "", id, cards->CStr(1)), false);
      add_(Format("%5s                       jest: Stan= %s winno być: %s"_cp852, "", Fixed2(stan).c_str(),
                  Fixed2(expected).c_str()),
           false);
      script_.Add(StockRepair(id, expected, stan));
    }
    Finish(any);
    return true;
  }

  // Only goods received (SP 0) and returns (SP 4) carry a gross total;
  // the opening stock's and a transfer's headers hold none.
  bool Gross() {
    add_("08 SPRAWDZANIE: Kwoty brutto na PZ", true);
    script_.Section("Kwoty brutto na PZ");
    add_("   08a : wczytanie kwot z nagłówka PZ..."_cp852, false);
    auto headers = conn_.Query("SELECT ID,Nr,Filia_ID,Brutto,SP FROM PZH WHERE SP IN (0,4)", {});
    if (!headers) return false;
    add_("   08b : wczytanie kwot z pozycji PZ ..."_cp852, false);
    // A header's own batches are those of its number, kind and warehouse:
    // a PZ, an MM+ and a return may share a number. Summed here as the
    // document summed its lines when it was saved (in line order, no
    // rounding per line), so that the same prices give the same grosz.
    std::map<std::pair<Key, long>, double> sums;
    // ORDER BY keeps the additions in line order, which matters because floating-point sums can
    // depend on it. A batch without a matching StVAT row drops out of the join and adds nothing.
    auto batches = conn_.Query(
        "SELECT PZ.Nr,PZ.SP,PZ.Filia_ID,PZ.Ilosc,PZ.Cena,StVAT.Procent FROM PZ JOIN StVAT ON StVAT.ID=PZ.StVAT_ID "
        "WHERE PZ.SP IN (0,4) ORDER BY PZ.ID",
        {});
    if (!batches) return false;
    while (batches->Next()) {
      const double quantity = std::atof(batches->CStr(3));
      const double price = std::atof(batches->CStr(4));
      const double percent = std::atof(batches->CStr(5));
      // Lines of 2 at 10.00 with 23% and 1 at 5.00 with 8% add 24.60 and 5.40, so the header
      // should hold 30.00.
      sums[{{std::atol(batches->CStr(0)), std::atol(batches->CStr(1))}, std::atol(batches->CStr(2))}] +=
          quantity * price * (percent / 100 + 1);
    }
    add_("   08c : porównanie wyników ..."_cp852, false);
    bool any = false;
    while (headers->Next()) {
      const long id = std::atol(headers->CStr(0));
      const std::pair<Key, long> key{{std::atol(headers->CStr(1)), std::atol(headers->CStr(4))},
                                     std::atol(headers->CStr(2))};
      const double brutto = std::atof(headers->CStr(3));
      // A header without batches is expected to hold 0, so a non-zero Brutto there is a finding.
      const double expected = sums.count(key) ? sums[key] : 0.0;
      if (SameCents(brutto, expected)) continue;
      any = true;
      add_(Format("%5s BAZA PZH) ID: %ld  jest: Brutto= %s winno być %s"_cp852, "", id, Fixed2(brutto).c_str(),
                  Fixed2(expected).c_str()),
           false);
      script_.Add(GrossRepair(id, expected, brutto));
    }
    Finish(any);
    return true;
  }

  SqlConnection& conn_;
  // Held by reference, so the sink must outlive the Checker. A temporary made for the call to
  // RunIntegrityChecks does.
  const ReportSink& add_;
  RepairScript& script_;
  // Answers are kept for the whole run, so checks 01, 09 and 10 judge a station alike. Failed
  // questions are not stored.
  std::map<long, bool> working_;
  bool found_ = false;
};

}  // namespace

bool SameCents(double a, double b) { return Cents(a) == Cents(b); }

// The name is inserted as it stands, so the caller must have accepted it first. "firma" gives USE
// firma; and "2024firma" gives USE `2024firma`;
std::string UseLine(std::string_view db_name) {
  const bool digit = !db_name.empty() && db_name.front() >= '0' && db_name.front() <= '9';
  return "USE " + std::string(digit ? "`" : "") + std::string(db_name) + (digit ? "`" : "") + ";";
}

// Leaves LockPID alone, so the sale-lock line for the same card still matches later. In the
// opposite order LockPID would already be 0 and this line would match nothing.
std::string CardReservationRepair(long id, long lock_pid) {
  return Format("UPDATE Magazyn SET RezerwaTMP=0.00 WHERE ID=%ld AND LockPID=%ld AND IS_FREE_LOCK(%s)=1;", id, lock_pid,
                StationWorkLockSql(lock_pid).c_str());
}

// The LockPID condition protects a card that another station has taken since the check: the stored
// number differs, and no row is changed.
std::string SaleLockRepair(long id, long lock_pid) {
  return Format("UPDATE Magazyn SET LockPID=0 WHERE ID=%ld AND LockPID=%ld AND IS_FREE_LOCK(%s)=1;", id, lock_pid,
                StationWorkLockSql(lock_pid).c_str());
}

// The card's own lines come first in the script and may have freed the
// card already: its LockPID is then 0.
std::string BatchReservationRepair(long id, long lock_pid) {
  // IFNULL makes a missing card count as 0, which the IN list accepts, so a batch without a card
  // can be freed too. A card now held by a different station matches neither value.
  return Format("UPDATE PZ SET RezerwaTMP=0.00 WHERE ID=%ld AND IFNULL((SELECT LockPID FROM Magazyn WHERE "
                "Magazyn.ID=PZ.Magazyn_ID),0) IN (0,%ld) AND IS_FREE_LOCK(%s)=1;",
                id, lock_pid, StationWorkLockSql(lock_pid).c_str());
}

// The old value is part of the condition. If 12.00 was found and 10.00 expected, the line acts
// only while Stan still rounds to 12.00; a stock that has moved since is left for a new check.
std::string StockRepair(long id, double expected, double found) {
  return Format("UPDATE Magazyn SET Stan=%s WHERE ID=%ld AND ROUND(Stan,2)=%s;", Fixed2(expected).c_str(), id,
                Fixed2(found).c_str());
}

// Guarded by the found total in the same way as StockRepair, so a document saved again with
// another total keeps it.
std::string GrossRepair(long id, double expected, double found) {
  return Format("UPDATE PZH SET Brutto=%s WHERE ID=%ld AND ROUND(Brutto,2)=%s;", Fixed2(expected).c_str(), id,
                Fixed2(found).c_str());
}

RepairScript::RepairScript(std::string_view db_name) : text_(UseLine(db_name) + "\n") {}

void RepairScript::Section(std::string_view name) {
  text_ += "\n# ";
  text_ += name;
  text_ += '\n';
}

void RepairScript::Add(std::string_view line) {
  text_ += line;
  text_ += '\n';
}

CheckResult RunIntegrityChecks(SqlConnection& conn, const ReportSink& add, RepairScript& script) {
  Checker checker(conn, add, script);
  CheckResult result;
  result.completed = checker.Run();
  // Set even when the run broke off, so `found` may be true while `completed` is false, and
  // callers should test `completed` first.
  result.found = checker.found();
  return result;
}

bool RunRepairScript(std::FILE* file, SqlConnection& conn, const ReportSink& add) {
  // The list names the tables that the repair builders write or read. Keep it in step when a
  // repair for another table is added.
  TransactionGuard guard(conn,
                         {{"Magazyn", LockMode::kWrite},
                          {"PZ", LockMode::kWrite},
                          {"PZH", LockMode::kWrite},
                          {"KP", LockMode::kWrite},
                          {"KW", LockMode::kWrite}},
                         {});
  char line[4999];
  while (guard.ok() && std::fgets(line, sizeof line, file) != nullptr) {
    // Passes over the section headings and the empty lines before them. The script's USE line is
    // neither, so it is sent like a repair.
    if (line[0] == '#' || std::strlen(line) < 4) continue;
    line[std::strcspn(line, "\n")] = '\0';
    add(line, false);
    SqlStatement statement(conn);
    statement.Raw(line);
    // The result is not tested here: the loop condition asks the guard before the next line is
    // read, and Commit gives the final answer.
    guard.Execute(statement, {});
  }
  return guard.Commit({});
}

}  // namespace krx
