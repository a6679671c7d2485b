/*
 * Stores a sale whole in the database, then registers it on the fiscal printer or offers its cash
 * receipt. StoreSale takes the discount into the lines and refuses unfit totals or VAT letters
 * before it opens the table lock. Under the lock the reservations are checked, numbers drawn,
 * goods and service rows written, and the document row last, since it needs the goods note's id.
 * RegisterReceipt is a separate step that counts on the discounted nets and VAT letters StoreSale
 * left in the lines. PayInCash goes through a handler kept in a function-local static, or appends
 * to a list kept the same way.
 */
#include "sales/issue.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <utility>

#include "app/db/sql.h"
#include "app/db/txn.h"
#include "app/toolkit/amount_column.h"
#include "app/toolkit/first_number.h"
#include "mgbase/fiscal_menu.h"
#include "sales/reservation.h"
#include "sales/sale_views.h"
#include "tesselkit/event.h"
#include "tesselkit/literal.h"
#include "tesselkit/msgbox.h"
#include "tesselkit/numtext.h"
#include "warehouse/stock.h"

namespace krx {

namespace {

constexpr const char* kUnit = kSalesUnit;

SaleCashReceipt& CashReceipt() {
  static SaleCashReceipt call;
  return call;
}

std::vector<CashReceiptCall>& CashReceiptRecord() {
  static std::vector<CashReceiptCall> record;
  return record;
}

// The customer's discount taken into the lines, as the issue stores them.
void ApplyDiscount(std::vector<SaleLine>& lines, double discount_percent) {
  for (SaleLine& line : lines) {
    // The gross is built on the net just discounted: a net of 9.00 at 23% becomes 11.07. A second
    // pass over the same lines would take the discount off again.
    line.net = DiscountedNet(line.net, true, discount_percent);
    line.gross = Round2((1 + line.vat_percent / 100) * line.net);
  }
}

bool IsFiscalLetter(std::string_view letter) { return letter.size() == 1 && letter[0] >= 'A' && letter[0] <= 'G'; }

// The receipt's VAT letters, all in one statement before the lock.
bool ReadVatLetters(std::vector<SaleLine>& lines) {
  // StVAT is not among the tables StoreSale locks, so the whole table is read into a map
  // beforehand instead of being asked per line.
  SqlConnection& db = ProgramConnection();
  auto res = db.Query("SELECT ID,Kod FROM StVAT", {kUnit, __LINE__});
  if (!res) return false;
  std::map<long, std::string> letters;
  while (res->Next()) letters[TextToLong(res->CStr(0))] = res->Text(1);
  for (SaleLine& line : lines) {
    const auto found = letters.find(line.vat_id);
    if (found == letters.end() || !IsFiscalLetter(found->second)) {
      ReportSqlError("StVAT.Kod", {kUnit, __LINE__});
      return false;
    }
    line.vat_letter = found->second;
  }
  return true;
}

// The quantities this sale takes of each card and each batch.
struct Takes {
  std::map<long, long long> cards;    // goods id -> hundredths
  std::map<long, long long> batches;  // batch id -> hundredths
};

Takes TakesOf(const std::vector<SaleLine>& lines) {
  Takes t;
  for (const SaleLine& line : lines) {
    if (line.service) continue;
    t.cards[line.id] += Cents(line.quantity);
    for (const Allocation& a : line.allocations) t.batches[a.batch_id] += Cents(a.quantity);
  }
  return t;
}

// Inside the lock, before the first write: every card still this
// station's with its reservation, every batch with its reservation and its
// stock. False (nothing written) otherwise or on a failed statement.
bool StillReserved(TransactionGuard& guard, const Takes& takes, int station) {
  SqlConnection& db = ProgramConnection();
  for (const auto& [goods_id, quantity] : takes.cards) {
    SqlStatement sql(db, "SELECT RezerwaTMP,LockPID FROM Magazyn WHERE ID=?", goods_id);
    auto res = guard.Query(sql, {kUnit, __LINE__});
    if (!res || !res->Next()) return false;
    // The reservation must cover the card's sum over all lines, not each line alone: with 3.00
    // reserved, lines of 1.50 and 2.25 are refused, as 300 < 375.
    if (TextToLong(res->CStr(1)) != station || Cents(TextToDouble(res->CStr(0))) < quantity) return false;
  }
  for (const auto& [batch_id, quantity] : takes.batches) {
    SqlStatement sql(db, "SELECT Ilosc-WzIlosc,RezerwaTMP FROM PZ WHERE ID=?", batch_id);
    auto res = guard.Query(sql, {kUnit, __LINE__});
    if (!res || !res->Next()) return false;
    // Ilosc-WzIlosc is what the batch still has to issue. Both it and the reservation must cover
    // the take.
    if (Cents(TextToDouble(res->CStr(0))) < quantity || Cents(TextToDouble(res->CStr(1))) < quantity) return false;
  }
  return true;
}


// The goods part: stock, goods-issue header, one WZ per batch, batches.
// The header's id, or nothing on a failed statement.
std::optional<long> StoreGoods(TransactionGuard& guard, const SaleHeader& header, const std::vector<SaleLine>& lines,
                               long number, long warehouse) {
  SqlConnection& db = ProgramConnection();
  for (const SaleLine& line : lines) {
    if (line.service) continue;
    // LockPID=0 gives the card back in the same statement that takes its stock. A second line of
    // the same card still updates it, because the row is found by ID alone and the station was
    // checked before the first write.
    SqlStatement sql(db, "UPDATE Magazyn SET Stan=Stan-?,RezerwaTMP=RezerwaTMP-?,LockPID=0 WHERE ID=?",
                     Decimals2(line.quantity), Decimals2(line.quantity), line.id);
    if (!guard.Execute(sql, {kUnit, __LINE__})) return std::nullopt;
  }
  const std::optional<long> next = ReadNextNumber(guard, NumberSeries::kGoodsIssued, warehouse, {kUnit, __LINE__});
  if (!next) return std::nullopt;
  const long wz_number = *next == 1 ? AskFirstNumber("WZ") : *next;
  const bool receipt = header.kind == SaleKind::kReceipt;
  SqlStatement head(db, "INSERT INTO WZH SET Nr=\"?\",Data=?,NrFakt=\"?\",Odb_ID=?,Filia_ID=?,SP=0", wz_number,
                    header.sale_date, number, receipt ? 0 : header.customer_id, warehouse);
  if (receipt) head.Add(",Paragon=\"T\"");
  if (!guard.Execute(head, {kUnit, __LINE__})) return std::nullopt;
  // Has to be read before the WZ rows go in, as their inserts would replace the connection's last
  // id.
  const std::optional<long long> head_id = guard.LastInsertId({kUnit, __LINE__});
  if (!head_id) return std::nullopt;
  for (const SaleLine& line : lines) {
    if (line.service) continue;
    for (const Allocation& a : MergedAllocations(line.allocations)) {
      // Each merged batch gets a row of its own with the line's selling price repeated: 5 pieces
      // taken as 3 and 2 from two batches make two rows with the same Cena, each with its batch's
      // CenaPZ.
      SqlStatement wz(
          db, "INSERT INTO WZ SET Nr=\"?\",Magazyn_ID=?,Cena=?,CenaPZ=?,Ilosc=?,StVAT_ID=?,PZ_ID=?,SP=0,Filia_ID=?",
          wz_number, line.id, Decimals2(StoredUnitNet(header.kind, line)), Decimals2(a.purchase_price),
          Decimals2(a.quantity), line.vat_id, a.batch_id, warehouse);
      // The net a receipt line stores may not give its gross back; the
      // gross the printer registered is kept beside it.
      if (receipt) wz.Add(",CenaBrutto=?", Decimals2(StoredUnitGross(header.kind, line)));
      // Turns the reservation into an issue: the same quantity leaves RezerwaTMP and joins
      // WzIlosc.
      SqlStatement pz(db, "UPDATE PZ SET WzIlosc=WzIlosc+?,RezerwaTMP=RezerwaTMP-? WHERE ID=?", Decimals2(a.quantity),
                      Decimals2(a.quantity), a.batch_id);
      if (!guard.Execute(wz, {kUnit, __LINE__}) || !guard.Execute(pz, {kUnit, __LINE__})) return std::nullopt;
    }
  }
  return static_cast<long>(*head_id);
}

bool StoreServices(TransactionGuard& guard, const SaleHeader& header, const std::vector<SaleLine>& lines,
                   long number, long warehouse) {
  const bool receipt = header.kind == SaleKind::kReceipt;
  for (const SaleLine& line : lines) {
    if (!line.service) continue;
    // The number goes into Fakt_Nr or Paragon_Nr and the other gets 0, which keeps the services of
    // invoice 12 apart from those of receipt 12.
    SqlStatement sql(ProgramConnection(),
                     "INSERT INTO US SET Uslugi_ID=?,Cena=?,Ilosc=?,StVAT_ID=?,Fakt_Nr=?,Filia_ID=?,Paragon_Nr=?", line.id,
                     Decimals2(StoredUnitNet(header.kind, line)), Decimals2(line.quantity), line.vat_id,
                     receipt ? 0 : number, warehouse, receipt ? number : 0);
    if (receipt) sql.Add(",CenaBrutto=?", Decimals2(StoredUnitGross(header.kind, line)));
    if (!guard.Execute(sql, {kUnit, __LINE__})) return false;
  }
  return true;
}

SqlStatement DocumentInsert(const SaleHeader& header, long number, long head_id, long warehouse, double gross,
                            bool services) {
  SqlConnection& db = ProgramConnection();
  const char* flag = services ? "T" : "N";
  if (header.kind == SaleKind::kReceipt) {
    return SqlStatement(db, "INSERT INTO Paragon SET Nr=?,WZH_ID=?,Data=?,Filia_ID=?,Brutto=?,Uslugi=?", number,
                        head_id, header.sale_date, warehouse, Decimals2(gross), flag);
  }
  SingleLineRecord single = header.single;
  // Without a name the other three fields are dropped too, so a quantity or unit left in the
  // record does not reach the invoice row.
  if (single.name.empty()) single = {};
  return SqlStatement(
      db,
      "INSERT INTO Fakt SET Nr=?,WZH_ID=?,Odb_ID=?,Data_sp=?,Data_wyst=?,Zaplata_ID=?,Info=?,Filia_ID=?,WZInfo=?,WZSWW=?,WZIlosc=?,WZJM=?,Uslugi=?,Brutto=?,BruttoZ=0.00,Odebral=?,VATStawki=\"T\"",
      number, head_id, header.customer_id, header.sale_date, header.issue_date, header.payment_id, header.remarks,
      warehouse, single.name, single.pkwiu, Decimals2(TextToDouble(single.quantity.c_str())), single.unit, flag,
      Decimals2(gross), header.receiver);
}

}  // namespace

std::optional<long> NextDocumentNumber(TransactionGuard& guard, SaleKind kind, long warehouse, const SqlSite& site) {
  SqlConnection& db = ProgramConnection();
  const SqlStatement sql = kind == SaleKind::kReceipt
                               ? SqlStatement(db, "SELECT max(Nr) FROM Paragon WHERE Filia_ID=?", warehouse)
                               : SqlStatement(db, "SELECT max(Nr) FROM Fakt WHERE Filia_ID=?", warehouse);
  auto res = guard.Query(sql, site);
  // max() without grouping gives one row even for an empty table, so no row here is a failure and
  // not a first document.
  if (!res || !res->Next()) return std::nullopt;
  const long number = NumberAfter(res->Text(0));
  // A 1 stands for a series not begun yet, and the user's number is used instead. In StoreSale the
  // write lock on the document table keeps the number free until the commit.
  if (number != 1) return number;
  return AskFirstNumber(kind == SaleKind::kReceipt ? "paragon fiskalny" : "Faktura VAT");
}

double StoredUnitGross(SaleKind kind, const SaleLine& line) {
  return kind == SaleKind::kReceipt ? ReceiptUnitGross(line.net, line.vat_percent) : 0;
}

double StoredUnitNet(SaleKind kind, const SaleLine& line) {
  // Rounding the net may lose the gross: 10.03 at 23% gives 8.15, and 8.15 with tax is 10.02.
  if (kind == SaleKind::kReceipt) return Round2(StoredUnitGross(kind, line) / (1 + line.vat_percent / 100));
  return Round2(line.net);
}

double SaleGrossTotal(SaleKind kind, const std::vector<SaleLine>& lines, bool discount_on, double discount_percent) {
  return TotalsOf(lines, kind == SaleKind::kReceipt, discount_on, discount_percent).gross;
}

StoredSale StoreSale(const SaleHeader& header, std::vector<SaleLine>& lines, int station) {
  const bool receipt = header.kind == SaleKind::kReceipt;
  // Changes the caller's lines, so they must come in undiscounted. The total below is then asked
  // with the discount off, or it would be taken twice.
  if (header.discount_on) ApplyDiscount(lines, header.discount_percent);
  const double gross = SaleGrossTotal(header.kind, lines, false, 0);
  // Tested before the lock is opened, so no table is held while the message waits for the user.
  if (!FitsAmountColumn(gross)) {
    TellTooLarge(kDocumentGross);
    return {};
  }
  if (receipt && !ReadVatLetters(lines)) return {};
  const bool goods = std::any_of(lines.begin(), lines.end(), [](const SaleLine& l) { return !l.service; });
  const bool services = std::any_of(lines.begin(), lines.end(), [](const SaleLine& l) { return l.service; });

  const long warehouse = ActiveWarehouseId();
  SqlConnection& db = ProgramConnection();
  // The guard's scope is the transaction: a return below that comes before Commit succeeds leaves
  // nothing stored. Of the two document tables only the one for the sale's kind is locked, and a
  // statement added under the guard needs its table in this list.
  TransactionGuard guard(db,
                         {{"Magazyn", LockMode::kWrite},
                          {"WZH", LockMode::kWrite},
                          {"WZ", LockMode::kWrite},
                          {receipt ? "Paragon" : "Fakt", LockMode::kWrite},
                          {"PZ", LockMode::kWrite},
                          {"US", LockMode::kWrite},
                          {"Uslugi", LockMode::kRead}},
                         {kUnit, __LINE__});
  if (!guard.ok() || !StillReserved(guard, TakesOf(lines), station)) return {};
  const std::optional<long> number = NextDocumentNumber(guard, header.kind, warehouse, {kUnit, __LINE__});
  if (!number) return {};
  // Stays 0 for a sale of services alone, and the document then points to no goods note.
  long head_id = 0;
  if (goods) {
    const std::optional<long> stored = StoreGoods(guard, header, lines, *number, warehouse);
    if (!stored) return {};
    head_id = *stored;
  }
  if (!StoreServices(guard, header, lines, *number, warehouse)) return {};
  if (!guard.Execute(DocumentInsert(header, *number, head_id, warehouse, gross, services), {kUnit, __LINE__})) return {};
  const std::optional<long long> id = guard.LastInsertId({kUnit, __LINE__});
  if (!id || !guard.Commit({kUnit, __LINE__})) return {};
  return {static_cast<long>(*id), *number, Round2(gross)};
}

bool RegisterReceipt(const std::vector<SaleLine>& lines, long number, double gross) {
  TFiskalnaDrukarka* printer = gFiscalPrinter;
  if (printer == nullptr) return false;
  while (!printer->Connect()) {
    if (MessageBox(D("^cProblem z drukarką fiskalną.^n^cPonowić próbę wystawienia paragonu ?"_cp852).c_str(),
                   mf::kConfirmation | mf::kYesButton | mf::kNoButton) != cm::kYes) {
      return false;
    }
  }
  // Shared way out once a receipt may be open: EndReceipt with false cancels it, the connection is
  // closed, and only then is the user told, so the printer is not held during the message.
  auto fail = [&](const char* text) {
    printer->EndReceipt(false, "", 0.0);
    printer->Disconnect();
    MessageBox(D(text).c_str(), mf::kInformation | mf::kOKButton);
    return false;
  };
  if (!printer->BeginReceipt()) return fail("^cProblem z drukarką fiskalną.^n^cNie można rozpocząć transakcji !!"_cp852);
  constexpr const char* kNotRegistered =
      "^cWystąpił błąd transakcji^n^cz drukarką fiskalną.^n^cParagon nie został zarejestrowany !!"_cp852;
  std::uint16_t row = 0;
  for (const SaleLine& line : lines) {
    // RecodeForPrinter rewrites the text in place, so it gets a copy with its own terminating zero
    // and the line's name stays as it was.
    std::vector<char> name(line.name.begin(), line.name.end());
    name.push_back('\0');
    RecodeForPrinter(name.data());
    // Computed by the same function as CenaBrutto, from the nets StoreSale has discounted, so the
    // printer and the database work from the same unit price.
    const double unit = StoredUnitGross(SaleKind::kReceipt, line);
    if (!printer->ReceiptLine(++row, name.data(), line.quantity, line.vat_letter.c_str(), unit, unit * line.quantity)) {
      return fail(kNotRegistered);
    }
  }
  char system_number[32];
  std::snprintf(system_number, sizeof system_number, "KRX%06ld", number);
  if (!printer->EndReceipt(true, system_number, gross)) return fail(kNotRegistered);
  printer->OpenDrawerNow();
  printer->Disconnect();
  return true;
}

// Returns the handler it displaces, so a caller can put it back later; an empty function
// uninstalls.
SaleCashReceipt SetSaleCashReceipt(SaleCashReceipt call) { return std::exchange(CashReceipt(), std::move(call)); }

void PayInCash(long payment_id, long number, long invoice_id, long customer_id, double gross) {
  SqlConnection& db = ProgramConnection();
  SqlStatement sql(db, "SELECT Kasa FROM Zaplata WHERE ID=?", payment_id);
  auto res = db.Query(sql, {kUnit, __LINE__});
  // Only the first character of Kasa counts. An unknown payment method and a failed read both end
  // here with no cash receipt.
  if (!res || !res->Next() || res->Text(0).substr(0, 1) != "T") return;
  if (CashReceipt()) {
    CashReceipt()(number, invoice_id, customer_id, gross);
    return;
  }
  CashReceiptRecord().push_back({number, invoice_id, customer_id, gross, db.HoldsTableLock()});
}

const std::vector<CashReceiptCall>& RecordedCashReceipts() { return CashReceiptRecord(); }

}  // namespace krx
