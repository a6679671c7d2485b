/*
 * Lists the batches of one PZ header and lets the user retype a net price. ShowReceiptPriceChange
 * builds the list window and runs it once the header was read; ChangeEntry asks for the price;
 * StoreReceiptLinePrice then reads header and batches afresh under table locks and writes the
 * batch price and the header's gross together. The gross arithmetic has no database access of its
 * own and works on the figures read under those locks plus the typed price, not on what the window
 * shows.
 */
#include "warehouse/receipt_price_change.h"

#include <cstdio>
#include <optional>

#include "app/db/sql.h"
#include "app/db/txn.h"
#include "app/registers/std_dial.h"
#include "app/toolkit/amount_column.h"
#include "app/toolkit/sinput_line.h"
#include "app/toolkit/toolkit_display.h"
#include "mgbase/tconf.h"
#include "tesselkit/button.h"
#include "tesselkit/application.h"
#include "tesselkit/column.h"
#include "tesselkit/desktop.h"
#include "tesselkit/frame.h"
#include "tesselkit/label.h"
#include "tesselkit/literal.h"
#include "tesselkit/money.h"
#include "tesselkit/msgbox.h"
#include "tesselkit/numtext.h"
#include "tesselkit/statictext.h"
#include "tesselkit/validator.h"
#include "tesselkit/window.h"
#include "warehouse/text_format.h"

namespace krx {

namespace {

constexpr const char* kUnit = "u_pz_zmien";

std::string D(const char* cp852) { return ToDisplayCharset(cp852); }

void NoLines() { MessageBox("Brak danych o pozycjach PZ !?", mf::kInformation | mf::kOKButton); }

class TPZZmienDial : public TStdDial {
 public:
  TPZZmienDial(TRectangle rect, const char* title, std::uint16_t flags, long header_id);
  // 0 when the header could not be read: the window is then not shown.
  long header_id() const { return header_id_; }
  void ChangeEntry() override;
  TLBItem* FormatRow(const SqlResult& row) override;

 private:
  long header_id_;
  // PZH.Nr of the header. PZ rows are tied to their document by number, kind and warehouse, so the
  // list query needs this and not the header's ID.
  long number_ = 0;
};

// Leaves before SetQuery when the header can't be read, so header_id() has to be tested before
// Reload is called.
TPZZmienDial::TPZZmienDial(TRectangle rect, const char* title, std::uint16_t flags, long header_id)
    : TStdDial(rect, title, flags), header_id_(header_id) {
  SqlConnection& db = ProgramConnection();
  auto res = db.Query(SqlStatement(db, "SELECT Nr FROM PZH WHERE PZH.ID=?", header_id_), {kUnit, __LINE__});
  if (!res) {
    header_id_ = 0;
    return;
  }
  if (!res->Next()) {
    NoLines();
    header_id_ = 0;
    return;
  }
  number_ = TextToLong(res->CStr(0));
  // Magazyn has a Cena of its own: the batch's price is named with its table.
  SqlStatement query(
      db,
      "SELECT PZ.ID,Nazwa,Ilosc,Il_Jedn,PZ.Cena FROM PZ,Magazyn WHERE PZ.Nr=? AND SP=0 AND PZ.Magazyn_ID=Magazyn.ID AND PZ.Filia_ID=?",
      number_, gConf->warehouse_id);
  SetQuery(query.text());
}

// Takes the columns by their position in the constructor's SELECT: 0 batch ID, 1 name, 2 quantity,
// 3 unit, 4 price. Reordering that SELECT means changing these indexes too.
TLBItem* TPZZmienDial::FormatRow(const SqlResult& row) {
  return NewRowItem(PriceChangeRow(row.Text(1), TextToDouble(row.CStr(2)), row.Text(3), TextToDouble(row.CStr(4)),
                                   static_cast<char>(FrameChars[frame::kVLine])),
                    TextToLong(row.CStr(0)));
}

// The price is read again here, without a lock, just to fill the input field; the save does its
// own reads under lock.
void TPZZmienDial::ChangeEntry() {
  const long batch_id = FocusedId();
  if (batch_id == 0) return;
  SqlConnection& db = ProgramConnection();
  auto res = db.Query(
      SqlStatement(db, "SELECT Nazwa,PZ.Cena FROM PZ,Magazyn WHERE PZ.ID=? AND PZ.Magazyn_ID=Magazyn.ID", batch_id),
      {kUnit, __LINE__});
  if (!res) return;
  if (!res->Next()) {
    NoLines();
    return;
  }
  const std::string name(res->Text(0));
  const double price = TextToDouble(res->CStr(1));

  auto* dialog = new TDialog(TRectangle(0, 0, 42, 10), D(" Zmień dane "_cp852).c_str());
  dialog->options |= of::kCentreX | of::kCentreY;
  dialog->Insert(new TStaticText(TRectangle(2, 2, 40, 3),
                                 Sprintf("^cNumer: PZ/%ld/%s/%s", number_, gConf->warehouse_symbol.c_str(),
                                         gConf->document_index.c_str())
                                     .c_str()));
  dialog->Insert(new TStaticText(TRectangle(2, 4, 40, 5), ("^c" + name).c_str()));
  auto* line = new TSInputLine(TRectangle(13, 6, 26, 7), 12);
  line->SetValidator(NewAmountValidator(1));
  // 13 is the field's 12 characters plus the terminating zero; a price of 12.5 appears as 12.50.
  std::snprintf(line->text, 13, "%.2lf", price);
  dialog->Insert(line);
  dialog->Insert(new TLabel(TRectangle(2, 6, 12, 7), "Nowa cena:", line));
  dialog->Insert(new TButton(TRectangle(15, 8, 26, 10), "~O~K", cm::kOK, bf::kDefault));
  dialog->Insert(new TButton(TRectangle(27, 8, 38, 10), D("Porzuć"_cp852).c_str(), cm::kCancel, 0));
  dialog->FocusSubview(line);
  if (gDeskTop->RunModal(dialog) == cm::kOK) {
    StoreReceiptLinePrice(header_id_, batch_id, TextToDouble(line->text));
    // Reloaded either way: a failed change shows the price as it stayed.
    Reload();
  }
  // The input line was inserted into the dialog, so its text has to be read before this call.
  dialog->DisposeObject(dialog);
}

}  // namespace

// Built as two pairs, 40+1+10 and 7+1+10 cells, with a separator between: 70 in all. A wide
// quantity therefore shortens the name, a wide price the unit.
std::string PriceChangeRow(std::string_view name, double quantity, std::string_view unit, double price,
                           char separator) {
  return TextAndFigureColumns(name, 40, separator, {{Fixed2(quantity), 10}}) + separator +
         TextAndFigureColumns(unit, 7, separator, {{Fixed2(price), 10}});
}

double GrossAfterLineChanges(double gross, const std::vector<ReceiptLine>& before,
                             const std::vector<ReceiptLine>& after) {
  return static_cast<double>(Cents(gross) - Cents(ReceiptGrossTotal(before)) + Cents(ReceiptGrossTotal(after))) / 100;
}

// `index` must be below lines.size(); it is not checked here. The caller's lines stay unchanged,
// since the new price goes into a copy.
double GrossAfterPriceChange(double gross, const std::vector<ReceiptLine>& lines, std::size_t index, double price) {
  std::vector<ReceiptLine> after = lines;
  after[index].net_price = Round2(price);
  return GrossAfterLineChanges(gross, lines, after);
}

bool StoreReceiptLinePrice(long header_id, long batch_id, double price) {
  SqlConnection& db = ProgramConnection();
  // Under LOCK TABLES the connection can use just the tables named, so a query added inside this
  // guard needs its table in this list.
  TransactionGuard guard(db, {{"PZ", LockMode::kWrite}, {"PZH", LockMode::kWrite}, {"StVAT", LockMode::kRead}},
                         {kUnit, __LINE__});
  if (!guard.ok()) return false;
  auto header = guard.Query(SqlStatement(db, "SELECT Nr,Filia_ID,Brutto FROM PZH WHERE ID=?", header_id),
                            {kUnit, __LINE__});
  if (!header || !header->Next()) return false;
  // The document's lines in the order it was saved in, as it summed them.
  auto batches = guard.Query(
      SqlStatement(db,
                   "SELECT PZ.ID,PZ.Ilosc,PZ.Cena,StVAT.Procent FROM PZ JOIN StVAT ON StVAT.ID=PZ.StVAT_ID "
                   "WHERE PZ.Nr=? AND PZ.SP=0 AND PZ.Filia_ID=? ORDER BY PZ.ID",
                   TextToLong(header->CStr(0)), TextToLong(header->CStr(1))),
      {kUnit, __LINE__});
  if (!batches) return false;
  std::vector<ReceiptLine> lines;
  // Empty until the batch turns up among the document's lines; position 0 is a valid find, so a
  // plain number could not tell the two apart.
  std::optional<std::size_t> changed;
  while (batches->Next()) {
    if (TextToLong(batches->CStr(0)) == batch_id) changed = lines.size();
    ReceiptLine line;
    line.quantity = TextToDouble(batches->CStr(1));
    line.net_price = TextToDouble(batches->CStr(2));
    line.vat_percent = TextToDouble(batches->CStr(3));
    lines.push_back(line);
  }
  if (!changed) return false;
  const double gross = GrossAfterPriceChange(TextToDouble(header->CStr(2)), lines, *changed, price);
  // Tested before the first UPDATE, so a refusal leaves both rows as they were.
  if (!FitsAmountColumn(gross)) {
    TellTooLarge(kDocumentGross);
    return false;
  }
  // The chain stops at the first failure and so skips Commit: batch price and header gross are
  // stored together or not at all.
  return guard.Execute(SqlStatement(db, "UPDATE PZ SET Cena=? WHERE ID=?", Decimals2(price), batch_id),
                       {kUnit, __LINE__}) &&
         guard.Execute(SqlStatement(db, "UPDATE PZH SET Brutto=? WHERE ID=?", Decimals2(gross), header_id),
                       {kUnit, __LINE__}) &&
         guard.Commit({kUnit, __LINE__});
}

void ShowReceiptPriceChange(long header_id) {
  if (gConf == nullptr || gDeskTop == nullptr) return;
  auto* dialog = new TPZZmienDial(TRectangle(0, 0, 76, 20), " Korekta cen na PZ ", regbtn::kChange, header_id);
  if (dialog->header_id() != 0) {
    dialog->Reload();
    gDeskTop->RunModal(dialog);
  }
  dialog->DisposeObject(dialog);
}

}  // namespace krx
