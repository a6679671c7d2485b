#include "cash/voucher_save.h"

#include <cstdio>
#include <optional>

#include "app/db/txn.h"
#include "app/toolkit/amount_column.h"
#include "app/toolkit/dates.h"
#include "app/toolkit/first_number.h"
#include "app/toolkit/toolkit_display.h"
#include "tesselkit/date_order.h"
#include "tesselkit/literal.h"
#include "tesselkit/msgbox.h"
#include "tesselkit/numtext.h"

namespace krx {

namespace {

constexpr const char* kNotStored = "^cDane NIE zostały zapisane!"_cp852;
constexpr const char* kFiscalFailed = "^cBłąd drukarki fiskalnej.^n^cDane NIE zostały zapisane!"_cp852;
constexpr const char* kCommitAfterFiscal =
    "^cDane NIE zostały zapisane!^n^cOperacja na drukarce fiskalnej^n^czostała zarejestrowana."_cp852;

void Inform(const char* cp852) {
  MessageBox(ToDisplayCharset(cp852).c_str(), mf::kInformation | mf::kOKButton);
}

// What the transaction left to say once its lock is gone.
struct Stored {
  long id = 0;
  const char* notice = nullptr;   // code page 852
  bool document_missing = false;  // stored, but the paid document is gone
};

// The back-dating check of a cash voucher, over the whole table (both
// registers and the opening row): false when the user gave up or the query
// failed. Yes takes the latest date.
bool PassesBackDating(SqlConnection& db, TransactionGuard& guard, const VoucherKind& kind, VoucherRecord& record) {
  auto res = guard.Query(SqlStatement(db, kind.latest_date), {kind.unit, __LINE__});
  if (!res) return false;
  if (!res->Next() || res->IsNull(0)) return true;
  const std::string latest(res->Text(0));
  TPackedDate stored{}, typed{};
  DateTextToPacked(latest, stored);
  DateTextToPacked(record.date, typed);
  if (ComparePackedDates(stored, typed) <= 0) return true;
  char question[256];
  std::snprintf(question, sizeof question, kind.back_dating_question, latest.c_str(), record.date.c_str(),
                latest.c_str());
  const auto answer = MessageBox(ToDisplayCharset(question).c_str(),
                                 mf::kConfirmation | mf::kYesButton | mf::kCancelButton);
  if (answer != cm::kYes) return false;
  record.date = DateFromSql(latest);
  return true;
}

// The next number of the register; 0 when the query failed. The opening
// row (number 0) counts as none, so a cash register with only that row asks
// for its first number as well.
long NextNumber(SqlConnection& db, TransactionGuard& guard, const VoucherKind& kind, bool cash) {
  auto res = guard.Query(SqlStatement(db, kind.latest_number, BankValue(cash)), {kind.unit, __LINE__});
  if (!res || !res->Next()) return 0;
  const long number = TextToLong(res->CStr(0)) + 1;
  if (number == 1 && cash) return AskFirstNumber(kind.table);
  return number;
}

// The amount paid so far on the document the voucher pays, read before
// anything is written. False when the read failed; `paid` stays empty when
// the document is gone (the voucher is kept).
bool ReadPaidAmount(SqlConnection& db, TransactionGuard& guard, const VoucherKind& kind, long document_id,
                    std::optional<double>& paid) {
  auto res = guard.Query(SqlStatement(db, kind.paid_amount, document_id), {kind.unit, __LINE__});
  if (!res) return false;
  if (res->Next()) paid = TextToDouble(res->CStr(0));
  return true;
}

Stored StoreInTransaction(SqlConnection& db, const VoucherKind& kind, bool cash, VoucherRecord& record,
                          const CashOperation& cash_operation) {
  Stored out;
  out.notice = kNotStored;
  const double amount = TextToDouble(record.amount.c_str());
  if (!FitsAmountColumn(amount)) {
    TellTooLarge("Kwota"_cp852);
    return out;
  }
  TransactionGuard guard(db, {{kind.table, LockMode::kWrite}, {kind.document_table, LockMode::kWrite}},
                         {kind.unit, __LINE__});
  if (!guard.ok()) return out;
  if (cash && !PassesBackDating(db, guard, kind, record)) return out;
  const long number = NextNumber(db, guard, kind, cash);
  if (number == 0) {
    out.notice = kind.number_failed;
    return out;
  }
  std::optional<double> paid;
  if (record.document_id != 0 && !ReadPaidAmount(db, guard, kind, record.document_id, paid)) return out;
  if (paid && !FitsAmountColumn(*paid + amount)) {
    TellTooLarge("Kwota zapłacona za dokument"_cp852);
    return out;
  }
  SqlStatement insert(db, kind.insert, record.party_id, DateToSql(record.date), Decimals2(amount), record.document_id,
                      record.description, number, BankValue(cash));
  if (!guard.Execute(insert, {kind.unit, __LINE__})) return out;
  const auto id = guard.LastInsertId({kind.unit, __LINE__});
  if (!id) return out;
  if (paid && !guard.Execute(SqlStatement(db, kind.set_paid_amount, Decimals2(*paid + amount), record.document_id),
                             {kind.unit, __LINE__})) {
    return out;
  }
  if (cash_operation && !cash_operation()) {
    out.notice = kFiscalFailed;
    return out;
  }
  if (!guard.Commit({kind.unit, __LINE__})) {
    if (cash_operation) out.notice = kCommitAfterFiscal;
    return out;
  }
  out.id = static_cast<long>(*id);
  out.notice = nullptr;
  out.document_missing = record.document_id != 0 && !paid;
  return out;
}

}  // namespace

long SaveVoucher(SqlConnection& db, VoucherTable table, bool cash, VoucherRecord& record,
                 const CashOperation& cash_operation) {
  const VoucherKind& kind = KindOf(table);
  const Stored stored = StoreInTransaction(db, kind, cash, record, cash_operation);
  if (stored.notice != nullptr) Inform(stored.notice);
  if (stored.document_missing) Inform(kind.document_missing);
  return stored.id;
}

}  // namespace krx
