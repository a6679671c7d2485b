// What the goods received (PZ) and transfer (MM) windows share: the date
// field, and the lines part: the column header over the list of the
// document's lines, the running totals under it ("Ilość pozycji",
// "RAZEM:", "Netto") and the window's OK and "Porzuć" buttons, where both
// windows show them.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "app/registers/info_views.h"
#include "tesselkit/group.h"
#include "tesselkit/inputline.h"
#include "tesselkit/listbox.h"

namespace krx {

// The window's running totals: no rounding per line.
struct ReceiptTotals {
  int count = 0;
  double net = 0;    // sum of net price * quantity
  double gross = 0;  // sum of gross price * quantity
};

// The total texts: "Ilość pozycji: %d", "Netto: %.2lf" (code page 852).
std::string CountText(const ReceiptTotals& totals);
std::string NetText(const ReceiptTotals& totals);

// The document's date field at `where`, holding today's date; not yet
// inserted (the window puts it before or after its label).
TInputLine* NewDateField(TRectangle where);

class DocumentLines {
 public:
  // The text of the document's line `index`; asked only below the count
  // Show was last given.
  using RowText = std::function<std::string(std::size_t index)>;

  // Inserts the parts into `window`, which owns them: the column header on
  // row `top`, the list with its scroll bar from the row below it down to
  // row 16, the totals on row 18 (columns 2 to 49; a window's gross total
  // goes at 52-72), a rule and the buttons under them. The list starts
  // empty.
  void InsertInto(TGroup* window, int top, RowText row_text);

  // The list's rows and the totals' texts follow `totals`, drawn at once.
  void Show(const ReceiptTotals& totals) const;

  // The focused line; meaningful only while the list has lines.
  std::size_t Focused() const;

 private:
  TListBox* list_ = nullptr;
  TInfoText* count_text_ = nullptr;
  TInfoText* net_text_ = nullptr;
};

}  // namespace krx
