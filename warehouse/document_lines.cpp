/*
 * Builds the lines part of a document window and keeps it in step with the document's totals.
 * InsertInto makes the views and remembers three of them; Show and Focused work through those
 * pointers, so InsertInto must come first and the window must still exist. Row texts are not
 * stored for the whole list: the list asks the window's callback for a row when its text is
 * wanted.
 */
#include "warehouse/document_lines.h"

#include <cstring>
#include <utility>

#include "app/toolkit/toolkit_display.h"
#include "tesselkit/button.h"
#include "tesselkit/clock.h"
#include "tesselkit/frame.h"
#include "tesselkit/literal.h"
#include "tesselkit/money.h"
#include "tesselkit/scrollbar.h"
#include "tesselkit/statictext.h"
#include "tesselkit/validator.h"
#include "tesselkit/window.h"
#include "warehouse/report_common.h"
#include "warehouse/text_format.h"

namespace krx {

namespace {

std::string D(const char* cp852) { return ToDisplayCharset(cp852); }

// The list of the document's lines: each row's text comes from the window.
class TDocumentListBox : public TListBox {
 public:
  TDocumentListBox(TRectangle rect, TScrollBar* bar, DocumentLines::RowText row_text)
      : TListBox(rect, 1, bar), row_text_(std::move(row_text)) {}
  // The text is kept in row_ so that the returned pointer stays valid after the call; the next
  // valid index replaces it. An index outside the list gives null without asking row_text_.
  const char* ItemText(int index, int) override {
    if (index < 0 || index >= range) return nullptr;
    row_ = row_text_(static_cast<std::size_t>(index));
    return row_.c_str();
  }

 private:
  DocumentLines::RowText row_text_;
  std::string row_;
};

}  // namespace

TInputLine* NewDateField(TRectangle where) {
  auto* date = new TDataInputLine(where, 10);
  date->SetValidator(new TDataValidator(1));
  // strncpy writes no terminator when the date has 10 characters or more, so text[10] is set
  // separately.
  std::strncpy(date->text, TodayText(), 10);
  date->text[10] = '\0';
  return date;
}

// The text is still in code page 852 and Show converts it for the display; NetText is plain ASCII
// and is shown as it is.
std::string CountText(const ReceiptTotals& totals) { return Sprintf("%s pozycji: %d", "Ilość"_cp852, totals.count); }
// Only the sum is rounded: three line amounts of 0.004 make 0.012 and show as 0.01, where rounding
// each line first would give 0.00.
std::string NetText(const ReceiptTotals& totals) { return Sprintf("Netto: %.2lf", Round2(totals.net)); }

void DocumentLines::InsertInto(TGroup* window, int top, RowText row_text) {
  const char v = FrameBar();
  const std::string header =
      D(Sprintf("Nazwa                                    %c Cena jedn.   %c %s", v, v, "Ilość"_cp852).c_str());
  window->Insert(new TStaticText(TRectangle(3, top, 75, top + 1), header.c_str()));
  auto* bar = new TScrollBar(TRectangle(76, top + 1, 77, 17));
  window->Insert(bar);
  // The callback moves into the list, so whatever it refers to must live as long as the list does.
  list_ = new TDocumentListBox(TRectangle(2, top + 1, 75, 17), bar, std::move(row_text));
  window->Insert(list_);
  // Wide enough for the largest total an amount column holds
  // ("Netto: 9999999999.99"); a gross total may follow from column 52.
  count_text_ = new TInfoText(TRectangle(2, 18, 22, 19), D("Ilość pozycji: 0"_cp852).c_str());
  window->Insert(count_text_);
  window->Insert(new TStaticText(TRectangle(23, 18, 29, 19), "RAZEM:"));
  net_text_ = new TInfoText(TRectangle(30, 18, 50, 19), "Netto: 0.0");
  window->Insert(net_text_);
  window->Insert(new TStaticText(TRectangle(1, 19, 78, 20), FrameRule(frame::kHLine, 77).c_str()));
  window->Insert(new TButton(TRectangle(50, 20, 61, 22), "~O~K", cm::kOK, 0));
  window->Insert(new TButton(TRectangle(62, 20, 73, 22), D("Porzuć"_cp852).c_str(), cm::kCancel, 0));
  list_->SetItemCount(0);
}

void DocumentLines::Show(const ReceiptTotals& totals) const {
  list_->SetItemCount(totals.count);
  DrawViewNow(list_);
  count_text_->SetText(D(CountText(totals).c_str()).c_str());
  DrawViewNow(count_text_);
  net_text_->SetText(NetText(totals).c_str());
  DrawViewNow(net_text_);
}

std::size_t DocumentLines::Focused() const { return list_->focused; }

}  // namespace krx
