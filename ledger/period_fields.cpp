/*
 * Builds the controls shared by period dialogs and leaves running and disposing of the dialog to
 * the caller. Row 2 must be free and the dialog at least 50 columns wide.
 */
#include "ledger/period_fields.h"

#include "app/toolkit/toolkit_display.h"
#include "tesselkit/button.h"
#include "tesselkit/inputline.h"
#include "tesselkit/label.h"
#include "tesselkit/literal.h"
#include "tesselkit/validator.h"
#include "tesselkit/window.h"

namespace krx::ledger {

namespace {

TInputLine* DateLine(TRectangle rect) {
  TInputLine* line = new TDataInputLine(rect, 10);
  line->SetValidator(new TDataValidator(1));
  return line;
}

}  // namespace

PeriodFields InsertPeriodFields(TDialog* dialog) {
  TInputLine* from = DateLine(TRectangle(22, 2, 33, 3));
  TInputLine* to = DateLine(TRectangle(39, 2, 50, 3));
  // Each line is created before its label, which takes a pointer to it.
  dialog->Insert(from);
  dialog->Insert(new TLabel(TRectangle(2, 2, 21, 3), ToDisplayCharset("~P~rzedział czasu od:"_cp852).c_str(), from));
  dialog->Insert(to);
  dialog->Insert(new TLabel(TRectangle(35, 2, 38, 3), "~d~o:", to));
  return {from, to};
}

void InsertOkAndCancel(TDialog* dialog, int left, int top) {
  // Right and bottom edges are exclusive: with left 24 the buttons cover columns 24 to 34 and 37
  // to 47.
  dialog->Insert(new TButton(TRectangle(left, top, left + 11, top + 2), "~O~K", cm::kOK, bf::kDefault));
  dialog->Insert(new TButton(TRectangle(left + 13, top, left + 24, top + 2), ToDisplayCharset("Porzuć"_cp852).c_str(),
                             cm::kCancel, 0));
}

}  // namespace krx::ledger
