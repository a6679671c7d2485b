// What the ledger's period dialogs share: the row "~P~rzedział czasu od:"
// ... "~d~o:" of two required dates, and the "~O~K" / "Porzuć" pair.
#pragma once

class TDialog;
class TInputLine;

namespace krx::ledger {

struct PeriodFields {
  TInputLine* from;
  TInputLine* to;
};

// Inserts the two empty date lines on row 2, each before its label; the
// dialog owns them. The caller focuses `from`.
PeriodFields InsertPeriodFields(TDialog* dialog);

// "~O~K" (52, default) at (left, top), 11 by 2, and "Porzuć" (53) two
// columns right of it.
void InsertOkAndCancel(TDialog* dialog, int left, int top);

}  // namespace krx::ledger
