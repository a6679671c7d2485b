/*
 * Edits one amount for one register, chosen by the mode given at construction, and keeps it in the
 * KP table. The order is fixed: EditOpeningCash builds the object, Load fills the amount, and Edit
 * shows it and calls Save when the dialog closes with OK. Save does not rely on what Load found
 * but looks the row up again under the table lock. The mode decides the Bank value in each
 * statement, the dialog's title and the sign the validator accepts.
 */
#include "cash/opening_balance.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/db/txn.h"
#include "app/toolkit/amount_column.h"
#include "app/toolkit/sinput_line.h"
#include "app/toolkit/toolkit_display.h"
#include "cash/voucher_kind.h"
#include "tesselkit/application.h"
#include "tesselkit/button.h"
#include "tesselkit/desktop.h"
#include "tesselkit/frame.h"
#include "tesselkit/label.h"
#include "tesselkit/literal.h"
#include "tesselkit/numtext.h"
#include "tesselkit/statictext.h"
#include "tesselkit/validator.h"
#include "tesselkit/window.h"

namespace krx {

namespace {

constexpr const char* kUnit = "u_bo_kasa";

}  // namespace

void TBOKasa::Load(SqlConnection& db) {
  SqlStatement sql(db, "SELECT Kwota FROM KP WHERE Nr=0 AND Bank=?", BankValue(mode_ == 1));
  auto res = db.Query(sql, {kUnit, __LINE__});
  // An empty amount text is treated like a missing row: both the amount and row_exists keep their
  // initial values.
  if (!res || !res->Next() || res->Text(0).empty()) return;
  amount = TextToDouble(res->CStr(0));
  row_exists = true;
}

bool TBOKasa::Save(SqlConnection& db) {
  const char* bank = BankValue(mode_ == 1);
  // The lock comes before the lookup, so no other session can insert the opening row between the
  // search and the write.
  TransactionGuard guard(db, {{"KP", LockMode::kWrite}}, {kUnit, __LINE__});
  if (!guard.ok()) return false;
  SqlStatement find(db, "SELECT ID FROM KP WHERE Nr=0 AND Bank=?", bank);
  auto res = guard.Query(find, {kUnit, __LINE__});
  if (!res) return false;
  // This replaces the answer from Load, which may be out of date after the dialog has stood open.
  row_exists = res->Next();
  // The lookup's result is let go before the write runs on the same connection.
  res.reset();
  SqlStatement write(db);
  if (row_exists) {
    write.Add("UPDATE KP SET Kwota=?,Data=\"0000-00-00\" WHERE Nr=0 AND Bank=?", Decimals2(amount), bank);
  } else {
    write.Add("INSERT INTO KP SET Nr=0,Kwota=?,Data=\"0000-00-00\",Bank=?", Decimals2(amount), bank);
  }
  if (!guard.Execute(write, {kUnit, __LINE__})) return false;
  return guard.Commit({kUnit, __LINE__});
}

void TBOKasa::Edit() {
  const char* title = mode_ == 1 ? " Kasa - bilans otwarcia " : " Bank - bilans otwarcia ";
  auto* dialog = new TDialog(TRectangle(0, 0, 30, 8), title);
  dialog->options |= of::kCentreX | of::kCentreY;
  auto* line = new TSInputLine(TRectangle(9, 2, 28, 3), 18);
  // A bank account may be overdrawn; the cash book cannot hold less than nothing.
  line->SetValidator(NewAmountValidator(1, mode_ == 1 ? AmountSign::kNotNegative : AmountSign::kNegativeTyped));
  dialog->Insert(line);
  dialog->Insert(new TLabel(TRectangle(2, 2, 8, 3), "Kwota:", line));
  dialog->Insert(new TStaticChar(TRectangle(1, 5, 30, 6), FrameChars[frame::kHLine]));
  dialog->Insert(new TButton(TRectangle(2, 6, 13, 8), "~O~K", cm::kOK, bf::kDefault));
  dialog->Insert(new TButton(TRectangle(14, 6, 25, 8), ToDisplayCharset("Porzuć"_cp852).c_str(), cm::kCancel, 0));
  // The buffer has the field's own data length and starts zeroed, so an amount of 0 shows as an
  // empty field rather than "0.00", and snprintf cannot write past its end.
  std::string text(line->DataLength(), '\0');
  if (amount != 0) std::snprintf(text.data(), text.size(), "%.2lf", amount);
  line->SetData(text.data(), __FILE__, __LINE__);
  dialog->FocusSubview(line);
  if (gDeskTop->RunModal(dialog) == cm::kOK) {
    // The text is read while the dialog still exists, because the input line goes away with it
    // below.
    amount = TextToDouble(line->text);
    Save(ProgramConnection());
  }
  dialog->DisposeObject(dialog);
}

void EditOpeningCash(int mode) {
  TBOKasa balance(mode);
  balance.Load(ProgramConnection());
  balance.Edit();
}

}  // namespace krx
