#include "ledger/invoice_import.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "app/db/txn.h"
#include "app/registers/record_form_fields.h"
#include "app/toolkit/dates.h"
#include "app/toolkit/toolkit_display.h"
#include "ledger/import_match.h"
#include "ledger/period_fields.h"
#include "tesselkit/application.h"
#include "tesselkit/busybox.h"
#include "tesselkit/cluster.h"
#include "tesselkit/frame.h"
#include "tesselkit/inputline.h"
#include "tesselkit/label.h"
#include "tesselkit/literal.h"
#include "tesselkit/msgbox.h"
#include "tesselkit/numtext.h"
#include "tesselkit/statictext.h"
#include "tesselkit/window.h"

namespace krx::ledger {

namespace {

constexpr const char* kUnit = "u_import";
constexpr std::uint16_t kSalesBit = 1;
constexpr std::uint16_t kPurchasesBit = 2;

std::string D(const char* cp852) { return ToDisplayCharset(cp852); }

// What differs between the two kinds.
struct KindRules {
  const char* description;  // code page 852
  const char* insert_head;  // the multi-row INSERT up to its rows
  const char* summary;  // code page 852, after "Dodano %d"
};

const KindRules& Rules(InvoiceKind kind) {
  static const KindRules sales{
      "Sprzedaż towarów i usług"_cp852,
      "INSERT INTO Kpir (Data,Nr_dowodu,Firma,Adres,Opis,Przychod1) VALUES ",
      "nowych dokumentów^n^c(sprzedaż twarów i usług)."_cp852};
  static const KindRules purchases{
      "Zakup towarów"_cp852,
      "INSERT INTO Kpir (Data,Nr_dowodu,Firma,Adres,Opis,Koszt1) VALUES ",
      "nowych dokumentów^n^c(zakup towarów)."_cp852};
  return kind == InvoiceKind::kSales ? sales : purchases;
}

// Closes the busy box on every way out.
struct BusyBox {
  BusyBox() { OpenBusyBox(0, "Analiza danych...."); }
  ~BusyBox() { CloseBusyBox(); }
  BusyBox(const BusyBox&) = delete;
  BusyBox& operator=(const BusyBox&) = delete;
};

std::optional<std::vector<ImportCandidate>> ReadCandidates(SqlConnection& db, InvoiceKind kind,
                                                           const ImportScope& scope) {
  const SqlStatement sql =
      kind == InvoiceKind::kSales
          ? SqlStatement(
                db,
                "SELECT Fakt.Nr,Fakt.Data_Sp,Odb.Nazwa,Odb.Adres,Fakt.Brutto FROM Fakt,Odb WHERE Odb_ID=Odb.ID AND Data_Sp>=? AND Data_Sp<=? AND Filia_ID=?",
                scope.from, scope.to, scope.warehouse_id)
          : SqlStatement(
                db,
                "SELECT NrFakt,Data,Dost.Nazwa,Dost.Adres,Brutto FROM PZH,Dost WHERE Dost_ID=Dost.ID AND Data>=? AND Data<=? AND Filia_ID=?",
                scope.from, scope.to, scope.warehouse_id);
  auto rows = db.Query(sql, {kUnit, __LINE__});
  if (!rows) return std::nullopt;
  std::vector<ImportCandidate> candidates;
  while (rows->Next()) {
    ImportCandidate c;
    c.number = kind == InvoiceKind::kSales
                   ? SalesNumber(TextToLong(rows->CStr(0)), scope.warehouse_symbol, scope.document_index)
                   : std::string(rows->Text(0));
    c.date = rows->Text(1);
    c.name = rows->Text(2);
    c.address = rows->Text(3);
    c.amount = TextToDouble(rows->CStr(4));
    candidates.push_back(std::move(c));
  }
  return candidates;
}

// Cancels in `matcher` the candidates the book of the period holds.
bool CancelBooked(SqlConnection& db, TransactionGuard& guard, CandidateMatcher& matcher, const ImportScope& scope) {
  SqlStatement sql(db, "SELECT Data,Nr_dowodu,Firma FROM Kpir WHERE Data>=? AND Data<=?", scope.from, scope.to);
  auto rows = guard.Query(sql, {kUnit, __LINE__});
  if (!rows) return false;
  while (rows->Next()) matcher.CancelBy(rows->Text(0), rows->Text(1), rows->Text(2));
  return true;
}

}  // namespace

std::vector<std::string> MultiRowInserts(std::string_view head, const std::vector<std::string>& rows,
                                         std::size_t limit) {
  std::vector<std::string> statements;
  std::string statement;
  for (const std::string& row : rows) {
    if (!statement.empty() && statement.size() + 1 + row.size() > limit) statements.push_back(std::move(statement));
    if (statement.empty()) {
      statement.assign(head);
    } else {
      statement += ',';
    }
    statement += row;
  }
  if (!statement.empty()) statements.push_back(std::move(statement));
  return statements;
}

namespace {

// The longest statement the import may send: what the server takes in one
// packet (the command byte goes with the text) and what the builder takes.
std::optional<std::size_t> StatementLimit(SqlConnection& db) {
  auto packet = db.Query("SELECT @@max_allowed_packet", {kUnit, __LINE__});
  if (!packet) return std::nullopt;
  const long long bytes = packet->Next() ? TextToLong(packet->CStr(0)) : 0;
  if (bytes <= 1) return SqlStatement::kMaxLength;
  return std::min<std::size_t>(static_cast<std::size_t>(bytes) - 1, SqlStatement::kMaxLength);
}

// The value list of one entry, escaped on the live connection.
SqlStatement EntryValues(SqlConnection& db, const ImportCandidate& c, const std::string& description) {
  return SqlStatement(db, "(?,?,?,?,?,?)", c.date, c.number, c.name, c.address, description, Decimals2(c.amount));
}

}  // namespace

std::optional<int> BookInvoices(SqlConnection& db, InvoiceKind kind, const ImportScope& scope) {
  const KindRules& rules = Rules(kind);
  const std::optional<std::size_t> limit = StatementLimit(db);
  if (!limit) return std::nullopt;
  // The invoices are read before the lock: a plain read sees committed
  // documents only and holds Fakt (or PZH) no longer than itself, so no
  // station issuing a document waits for the import's inserts. An invoice
  // stored meanwhile is booked by the next import.
  const auto candidates = ReadCandidates(db, kind, scope);
  if (!candidates) return std::nullopt;
  // The check and the inserts under one lock: two users importing one
  // period book each invoice once, and a failure leaves none of the kind.
  // The entries go in a few long statements, not one each, so the book is
  // held for a moment even for a month of invoices.
  TransactionGuard guard(db, {{"Kpir", LockMode::kWrite}}, {kUnit, __LINE__});
  if (!guard.ok()) return std::nullopt;
  CandidateMatcher matcher(*candidates);
  if (!CancelBooked(db, guard, matcher, scope)) return std::nullopt;
  // Typed texts are kept in the display's code page: so is the description.
  const std::string description = ToDisplayCharset(rules.description);
  std::vector<std::string> rows;
  for (std::size_t i = 0; i < candidates->size(); ++i) {
    if (!matcher.Remains(i)) continue;
    const SqlStatement values = EntryValues(db, (*candidates)[i], description);
    if (!values.ok()) {
      guard.Execute(values, {kUnit, __LINE__});  // refused unsent: reports why and rolls back
      return std::nullopt;
    }
    rows.push_back(values.text());
  }
  for (const std::string& text : MultiRowInserts(rules.insert_head, rows, *limit)) {
    // Each row was escaped on its own above; the packing only joins them.
    SqlStatement insert(db);
    insert.Raw(text);
    if (!guard.Execute(insert, {kUnit, __LINE__})) return std::nullopt;
  }
  if (!guard.Commit({kUnit, __LINE__})) return std::nullopt;
  return static_cast<int>(rows.size());
}

namespace {

struct ImportOptions {
  std::string from, to;  // screen dates
  std::uint16_t kinds = kSalesBit | kPurchasesBit;
};

// " Opcje importu danych ": both dates start empty, both kinds marked.
std::optional<ImportOptions> AskOptions() {
  TDialog* dialog = new TDialog(TRectangle(0, 0, 62, 11), " Opcje importu danych ");
  dialog->options |= of::kCentreX | of::kCentreY;
  const auto [from, to] = InsertPeriodFields(dialog);
  const std::string sales = D("Faktury sprzedaży towarów i usług"_cp852);
  const std::string purchases = D("Faktury zakupu towarów"_cp852);
  auto* kinds = new TCheckBoxes(TRectangle(2, 5, 60, 8),
                                MakeStrItem(sales.c_str(), MakeStrItem(purchases.c_str(), nullptr)));
  dialog->Insert(kinds);
  dialog->Insert(new TLabel(TRectangle(2, 4, 50, 5), D("~T~yp dokumentów do importu"_cp852).c_str(), kinds));
  dialog->Insert(new TStaticChar(TRectangle(1, 8, 62, 9), FrameChars[frame::kHLine]));
  InsertOkAndCancel(dialog, 34, 9);
  ImportOptions options;
  kinds->SetData(&options.kinds, __FILE__, __LINE__);
  dialog->FocusSubview(from);
  std::optional<ImportOptions> chosen;
  if (gDeskTop->RunModal(dialog) == cm::kOK) {
    options.from = from->text;
    options.to = to->text;
    kinds->GetData(&options.kinds);
    chosen = options;
  }
  dialog->DisposeObject(dialog);
  return chosen;
}

void Import(InvoiceKind kind, const ImportScope& scope) {
  std::optional<int> added;
  {
    BusyBox busy;
    added = BookInvoices(ProgramConnection(), kind, scope);
  }
  if (!added) {
    MessageBox(D("^cDane NIE zostały zapisane!"_cp852).c_str(), mf::kError | mf::kOKButton);
    return;
  }
  const std::string summary = "^cDodano " + std::to_string(*added) + "^n^c" + D(Rules(kind).summary);
  MessageBox(summary.c_str(), mf::kInformation | mf::kOKButton);
}

}  // namespace

void ImportInvoices(long warehouse_id, const std::string& warehouse_symbol, const std::string& document_index) {
  const std::optional<ImportOptions> options = AskOptions();
  if (!options) return;
  const ImportScope scope{DateToSql(options->from), DateToSql(options->to), warehouse_id, warehouse_symbol,
                          document_index};
  if (options->kinds & kSalesBit) Import(InvoiceKind::kSales, scope);
  if (options->kinds & kPurchasesBit) Import(InvoiceKind::kPurchases, scope);
}

}  // namespace krx::ledger
