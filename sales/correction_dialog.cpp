/*
 * Shows invoice lines with their current and new value and lets the user edit the new value, the
 * date and the reason. The dialog owns the lines and its list box reads the same vector, so an
 * edit made in the small modal dialog shows after a redraw and new totals. Nothing is stored here:
 * the caller builds the dialog, runs it, reads what it holds and only then disposes of it. OK and
 * the change command are switched in the global gCommands, which has to be restored when the
 * dialog goes.
 */
#include "sales/correction_dialog.h"

#include <vector>

#include "app/toolkit/amount_column.h"
#include "app/toolkit/sinput_line.h"
#include "sales/sale_views.h"
#include "tesselkit/application.h"
#include "tesselkit/button.h"
#include "tesselkit/desktop.h"
#include "tesselkit/event.h"
#include "tesselkit/label.h"
#include "tesselkit/literal.h"
#include "tesselkit/msgbox.h"
#include "tesselkit/numtext.h"
#include "tesselkit/scrollbar.h"
#include "tesselkit/validator.h"
#include "warehouse/text_format.h"

namespace krx {

namespace {

constexpr std::uint16_t kCmChange = 221;

// The text of an input line as its data record gives it (a digit line
// without its separators).
std::string LineValue(TInputLine* line) {
  // One byte more than the record and all zeros, so the text is terminated even when GetData fills
  // the whole record.
  std::vector<char> buffer(line->DataLength() + 1, '\0');
  line->GetData(buffer.data());
  return buffer.data();
}

}  // namespace

TCorrectionListBox::TCorrectionListBox(TRectangle rect, TScrollBar* bar, const std::vector<CorrectionItem>* items)
    : TListBox(rect, 1, bar), items_(items) {}

const char* TCorrectionListBox::ItemText(int index, int) {
  if (index < 0 || index >= static_cast<int>(items_->size())) return nullptr;
  const CorrectionItem& item = (*items_)[index];
  // Kept in a member because the caller gets a bare pointer; it holds until the next row is asked
  // for.
  text_ = CorrectionRowText(item.name, item.current, item.fresh, VLine());
  return text_.c_str();
}

TCorrectionDial::TCorrectionDial(TRectangle rect, const char* title, CorrectionKind kind,
                                 std::vector<CorrectionItem> items)
    : TDialog(rect, title), kind_(kind), items_(std::move(items)) {
  options |= of::kCentreX | of::kCentreY;
  const char v = VLine();
  auto* bar = new TScrollBar(TRectangle(77, 2, 78, 13));
  Insert(bar);
  // Has to be the member: the parameter items has been moved from by now, and the list keeps this
  // address.
  list_ = new TCorrectionListBox(TRectangle(2, 2, 76, 13), bar, &items_);
  Insert(list_);
  const std::string head = kind == CorrectionKind::kPrice ? " ~N~azwa                               Ceny:"
                                                           : D(" ~N~azwa                             Ilości:"_cp852);
  Insert(new TLabel(TRectangle(2, 1, 76, 2), (head + v + "     aktualna " + v + "         nowa").c_str(), list_));
  date_ = new TDataInputLine(TRectangle(16, 15, 27, 16), 10);
  date_->SetValidator(new TDataValidator(1));
  Insert(date_);
  Insert(new TLabel(TRectangle(2, 15, 15, 16), "Data korekty:", date_));
  reason_ = new TSInputLine(TRectangle(16, 16, 77, 17), 80);
  reason_->SetValidator(new TValidator(1));
  Insert(reason_);
  Insert(new TLabel(TRectangle(2, 16, 15, 17), "Przyczyna...:", reason_));
  totals_ = new TStaticText(TRectangle(39, 14, 78, 15), " ");
  Insert(totals_);
  Insert(new TButton(TRectangle(2, 18, 13, 20), D("Zmień"_cp852).c_str(), kCmChange, bf::kDefault));
  Insert(new TButton(TRectangle(52, 18, 63, 20), "~O~K", cm::kOK, 0));
  Insert(new TButton(TRectangle(64, 18, 75, 20), D("Porzuć"_cp852).c_str(), cm::kCancel, 0));

  list_->SetItemCount(static_cast<int>(items_.size()));
  if (!items_.empty()) {
    AllowCommand(&gCommands, cm::kOK);
    AllowCommand(&gCommands, kCmChange);
    FocusSubview(list_);
  } else {
    // Without lines the dialog can only be left.
    BlockCommand(&gCommands, cm::kOK);
    BlockCommand(&gCommands, kCmChange);
  }
  UpdateTotals(false);
}

std::string TCorrectionDial::date() const { return date_->text; }
std::string TCorrectionDial::reason() const { return reason_->text; }

void TCorrectionDial::UpdateTotals(bool redraw) {
  double current = 0, fresh = 0;
  for (const CorrectionItem& item : items_) {
    current += item.current;
    fresh += item.fresh;
  }
  totals_->SetText(CorrectionTotalsText(current, fresh, VLine()).c_str());
  if (redraw) DrawViewNow(totals_);
}

void TCorrectionDial::ChangeFocused() {
  if (items_.empty() || list_->focused >= items_.size()) return;
  // A reference into items_, valid throughout the modal run because the vector is not resized
  // after construction.
  CorrectionItem& item = items_[list_->focused];
  const bool price = kind_ == CorrectionKind::kPrice;
  // Cut to fit the 34 columns: a name of up to 29 characters keeps a blank on both sides, a longer
  // one loses the closing blank and shows at most its first 30.
  const std::string title = (" " + item.name + " ").substr(0, 31);
  auto* dialog = new TDialog(TRectangle(0, 0, 34, 8), title.c_str());
  dialog->options |= of::kCentreX | of::kCentreY;
  dialog->Insert(new TStaticText(
      TRectangle(2, 2, 30, 3),
      price ? ("Aktualna cena: " + Format("%.2lf", item.current)).c_str()
            : Sprintf("Aktualna %s %.2lf", D("ilość"_cp852).c_str(), item.current).c_str()));
  TInputLine* line = nullptr;
  if (price) {
    line = new TInputLine(TRectangle(13, 4, 32, 5), 18);
    line->SetValidator(NewAmountValidator(1));
  } else {
    line = new TDigitInputLine(TRectangle(13, 4, 32, 5), 18);
    // A quantity can only be lowered: with 5 current, the range is 0 to 5. A price gets no such
    // bounds.
    line->SetValidator(new TMinMaxValidator(1, 0, item.current));
  }
  dialog->Insert(line);
  dialog->Insert(new TLabel(TRectangle(2, 4, 12, 5), price ? "~N~owa cena:" : D("~N~owa ilość"_cp852).c_str(), line));
  dialog->Insert(HLine(1, 5, 34, false));
  dialog->Insert(new TButton(TRectangle(9, 6, 20, 8), "~O~K", cm::kOK, bf::kDefault));
  dialog->Insert(new TButton(TRectangle(21, 6, 32, 8), D("Porzuć"_cp852).c_str(), cm::kCancel, 0));
  // Starts from the new value held so far, not from the current one, so a line can be changed
  // again.
  SetLineText(line, Format("%.2lf", item.fresh));
  dialog->FocusSubview(line);
  if (gDeskTop->RunModal(dialog) == cm::kOK) {
    // Read through LineValue, not line->text, so that the separators of a digit line do not reach
    // the number. The dialog owns line, so this must come before it is disposed of.
    item.fresh = TextToDouble(LineValue(line).c_str());
    DrawViewNow(list_);
    UpdateTotals(true);
  }
  dialog->DisposeObject(dialog);
}

void TCorrectionDial::HandleEvent(TEventRecord* event) {
  TDialog::HandleEvent(event);
  if (event->kind == evkind::kCommand && event->command == kCmChange) {
    MarkEventHandled(event);
    ChangeFocused();
  }
}

void TCorrectionDial::ReleaseParts() {
  // gCommands outlives the dialog, so an OK left blocked would stay blocked for dialogs opened
  // later.
  AllowCommand(&gCommands, cm::kOK);
  AllowCommand(&gCommands, kCmChange);
  TDialog::ReleaseParts();
}

void TellCorrectionSave(CorrectionKind kind, CorrectionSave result) {
  // Stays null unless a case sets it, so a new CorrectionSave value needs its own text or an early
  // return.
  const char* text = nullptr;
  switch (result) {
    case CorrectionSave::kSaved: return;
    case CorrectionSave::kNotSaved: text = "^cDane NIE zostały zapisane!"_cp852; break;
    case CorrectionSave::kUnchanged:
      text = kind == CorrectionKind::kPrice
                 ? "^cŻadna cena nieuległa zmianie.^n^cFaktura korygująca^n^cniezostała zapisana."_cp852
                 : "^cŻadna ilość nieuległa zmianie.^n^cFaktura korygująca^n^cniezostała zapisana."_cp852;
      break;
  }
  MessageBox(D(text).c_str(), mf::kInformation | mf::kOKButton);
}

TCorrectionDial* NewCorrectionDialog(const char* title, CorrectionKind kind, std::vector<CorrectionItem> items) {
  return new TCorrectionDial(TRectangle(0, 0, 79, 20), title, kind, std::move(items));
}

std::uint16_t RunCorrection(TCorrectionDial* dialog) { return gDeskTop->RunModal(dialog); }

// Apart from RunCorrection because RunCorrectionDialog passes the dialog to store between the two.
void DisposeCorrection(TCorrectionDial* dialog) { dialog->DisposeObject(dialog); }

}  // namespace krx
