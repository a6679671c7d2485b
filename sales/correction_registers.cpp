/*
 * Lists the active warehouse's correction invoices of one kind in a modal window and previews or
 * prints the focused one. The two public openers differ only in the kind and the title, and both
 * run ShowCorrections, which builds the dialog, runs it and disposes of it. The dialog fills its
 * list while it is constructed: CorrectionRegisterQuery supplies number, date and customer, and
 * CorrectionRegisterRow turns them into one line of text. A button then takes the focused row's
 * number and passes it with the kind to PrintCorrection.
 */
#include "sales/correction_registers.h"

#include "mgbase/tconf.h"
#include "sales/correction_printout.h"
#include "sales/sale_views.h"
#include "tesselkit/application.h"
#include "tesselkit/busybox.h"
#include "tesselkit/button.h"
#include "tesselkit/column.h"
#include "tesselkit/desktop.h"
#include "tesselkit/label.h"
#include "tesselkit/listbox.h"
#include "tesselkit/literal.h"
#include "tesselkit/scrollbar.h"
#include "tesselkit/window.h"
#include "warehouse/list_rows.h"
#include "warehouse/text_format.h"

namespace krx {

namespace {

// Command numbers have meaning only inside their own dialog: 221 is the details button here and
// the price change in faktura.cpp.
constexpr std::uint16_t kCmDetails = 221;
constexpr std::uint16_t kCmPrint = 203;

// The kind is fixed for the window's lifetime because it selects the query, the letters in the
// number, the unit that failures are reported under and the printout.
class TCorrectionViewDial : public TDialog {
 public:
  TCorrectionViewDial(TRectangle rect, const char* title, CorrectionKind kind);
  void HandleEvent(TEventRecord* event) override;
  void ReleaseParts() override;

 private:
  void LoadList();

  CorrectionKind kind_;
  TIdxListBox* list_ = nullptr;
  TButton* close_button_ = nullptr;
};

TCorrectionViewDial::TCorrectionViewDial(TRectangle rect, const char* title, CorrectionKind kind)
    : TDialog(rect, title), kind_(kind) {
  options |= of::kCentreX | of::kCentreY;
  const char v = VLine();
  auto* bar = new TScrollBar(TRectangle(78, 3, 79, 14));
  Insert(bar);
  list_ = new TIdxListBox(TRectangle(1, 3, 77, 14), 1, bar);
  Insert(list_);
  Insert(new TLabel(TRectangle(2, 2, 70, 3), Sprintf("Numer             %c Data       %c Odbiorca", v, v).c_str(),
                    list_));
  Insert(new TButton(TRectangle(2, 16, 14, 18), D("Szcz~e~góły"_cp852).c_str(), kCmDetails, bf::kDefault));
  Insert(new TButton(TRectangle(16, 16, 28, 18), "~D~rukuj", kCmPrint, 0));
  close_button_ = new TButton(TRectangle(67, 16, 78, 18), "Zamknij", cm::kCancel, 0);
  Insert(close_button_);
  // Comes last because LoadList fills list_ and may move the focus to close_button_, so both must
  // exist.
  LoadList();
}

void TCorrectionViewDial::LoadList() {
  // Nothing returns between opening and closing the busy box, so a failed query closes it too.
  OpenBusyBox(0, nullptr);
  SqlConnection& db = ProgramConnection();
  const char v = VLine();
  const std::string symbol = gConf->warehouse_symbol, index = gConf->document_index;
  TCollection* rows = LoadListRows(CorrectionRegisterQuery(db, kind_, gConf->warehouse_id),
                                   {CorrectionViewUnit(kind_), __LINE__}, [&](const SqlResult& row) {
                                     return CorrectionRegisterRow(kind_, row.Text(0), symbol, index, row.Text(1),
                                                                  row.Text(2), v);
                                   });
  // A failed query leaves the list empty.
  const int count = ShowListRows(*list_, rows != nullptr ? rows : NewListRows(), 0);
  // An empty list has no row to act on, so the focus goes to the close button.
  FocusSubview(count > 0 ? static_cast<TView*>(list_) : close_button_);
  CloseBusyBox();
}

void TCorrectionViewDial::HandleEvent(TEventRecord* event) {
  TDialog::HandleEvent(event);
  if (event->kind != evkind::kCommand) return;
  if (event->command != kCmDetails && event->command != kCmPrint) return;
  // Read before the event is marked handled, so the choice does not depend on what marking does to
  // the event.
  const bool preview = event->command == kCmDetails;
  MarkEventHandled(event);
  const long number = FocusedRowId(*list_);
  // Zero means that no row has the focus, and then nothing is printed.
  if (number != 0) PrintCorrection(kind_, number, preview);
}

void TCorrectionViewDial::ReleaseParts() {
  // The rows go first, while the list box that refers to them still exists; the base class then
  // releases its own parts.
  if (list_ != nullptr) DisposeListRows(*list_);
  TDialog::ReleaseParts();
}

void ShowCorrections(CorrectionKind kind, const char* title_cp852) {
  // LoadList uses gConf without a test of its own and relies on this one.
  if (gConf == nullptr || gDeskTop == nullptr) return;
  auto* dialog = new TCorrectionViewDial(TRectangle(0, 0, 79, 18), D(title_cp852).c_str(), kind);
  gDeskTop->RunModal(dialog);
  dialog->DisposeObject(dialog);
}

}  // namespace

SqlStatement CorrectionRegisterQuery(const SqlConnection& conn, CorrectionKind kind, long warehouse_id) {
  // Both tables are held to the warehouse, so a correction is not joined to an invoice that has
  // the same Nr elsewhere. The id is therefore bound twice, in the order of the question marks.
  SqlStatement sql(
      conn,
      "SELECT FaktK_Nr,FaktKH.Data,Odb.Nazwa FROM FaktKH,Fakt,Odb WHERE Fakt.Nr=FaktKH.Fakt_Nr AND Fakt.Filia_ID=? AND Fakt.Odb_ID=Odb.ID AND FaktKH.Filia_ID=?",
      warehouse_id, warehouse_id);
  if (kind == CorrectionKind::kPrice) {
    sql.Add(" AND FaktKH.PZH_ID=0 ORDER BY FaktKH.FaktK_Nr");
  } else {
    sql.Add(" AND FaktKH.PZH_ID<>0 ORDER BY FaktKH.FaktK_Nr");
  }
  return sql;
}

std::string CorrectionRegisterRow(CorrectionKind kind, std::string_view number, std::string_view symbol,
                                  std::string_view index, std::string_view date, std::string_view customer,
                                  char vline) {
  const std::string n(number), s(symbol), i(index), c(customer);
  // Number 12 with symbol MG and index 24 gives "12/MG/K/24" for a price correction and
  // "12/MG/ZW/24" for a return.
  const std::string full = Sprintf(kind == CorrectionKind::kPrice ? "%s/%s/K/%s" : "%s/%s/ZW/%s", n.c_str(), s.c_str(),
                                   i.c_str());
  std::string row;
  AppendNumberColumn(row, full, 17, 1);
  return row + Sprintf("%c %s %c %s", vline, FitColumn(date, 10).c_str(), vline, c.c_str());
}

void ShowPriceCorrections() {
  ShowCorrections(CorrectionKind::kPrice, " Ewidencja faktur korygujących (wartościowe) sprzedaży "_cp852);
}

void ShowReturnCorrections() {
  ShowCorrections(CorrectionKind::kReturn, " Ewidencja faktur korygujących (ilościowe) sprzedaży "_cp852);
}

}  // namespace krx
