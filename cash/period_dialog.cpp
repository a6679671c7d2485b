/*
 * Asks the user for a start and an end date in a modal dialog and hands the typed texts back
 * unchanged. AskPeriod lays out the dialog, with DateLine building each labelled field and Preset
 * filling it before the dialog runs. A sort choice appears only when the caller passes a place for
 * it.
 */
#include "cash/period_dialog.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/toolkit/dates.h"
#include "app/toolkit/toolkit_display.h"
#include "tesselkit/application.h"
#include "tesselkit/button.h"
#include "tesselkit/cluster.h"
#include "tesselkit/clock.h"
#include "tesselkit/desktop.h"
#include "tesselkit/frame.h"
#include "tesselkit/inputline.h"
#include "tesselkit/label.h"
#include "tesselkit/literal.h"
#include "tesselkit/statictext.h"
#include "tesselkit/validator.h"
#include "tesselkit/window.h"

namespace krx {

namespace {

// Copies the text into a zeroed buffer of the field's data length and leaves at least the last
// byte zero, so a longer text is cut and still ends properly.
void Preset(TInputLine* line, const std::string& text) {
  std::vector<char> data(line->DataLength(), '\0');
  std::memcpy(data.data(), text.data(), std::min<std::size_t>(text.size(), data.size() - 1));
  line->SetData(data.data(), __FILE__, __LINE__);
}

// The returned pointer serves for presetting and reading the field; it is valid only as long as
// the dialog.
TInputLine* DateLine(TDialog* dialog, int row, const char* label) {
  auto* line = new TDataInputLine(TRectangle(11, row, 22, row + 1), 10);
  line->SetValidator(new TDataValidator(1));
  dialog->Insert(line);
  dialog->Insert(new TLabel(TRectangle(2, row, 11, row + 1), label, line));
  return line;
}

}  // namespace

std::uint16_t AskPeriod(const char* title, Period& period, std::uint16_t* order) {
  // This is the top row of the buttons, and the dialog ends two rows below it: 6 + 2 = 8 rows, or
  // 9 + 2 = 11 when the sort choice and its rule take rows 6 to 8.
  const int buttons = order != nullptr ? 9 : 6;
  auto* dialog = new TDialog(TRectangle(0, 0, 30, buttons + 2), ToDisplayCharset(title).c_str());
  dialog->options |= of::kCentreX | of::kCentreY;
  TInputLine* from = DateLine(dialog, 2, "Od dnia:");
  TInputLine* to = DateLine(dialog, 4, "Do dnia:");
  dialog->Insert(new TStaticChar(TRectangle(1, 5, 30, 6), FrameChars[frame::kHLine]));
  TRadioButtons* radio = nullptr;
  if (order != nullptr) {
    // The order of the items defines the value returned through `order`, so swapping them would
    // change what callers get.
    radio = new TRadioButtons(TRectangle(16, 6, 29, 8), MakeStrItem("nazwy", MakeStrItem(ToDisplayCharset("obrotów"_cp852).c_str(), nullptr)));
    radio->value = *order;
    dialog->Insert(radio);
    dialog->Insert(new TLabel(TRectangle(2, 6, 15, 7), ToDisplayCharset("Sortuj według:"_cp852).c_str(), radio));
    dialog->Insert(new TStaticChar(TRectangle(1, 8, 30, 9), FrameChars[frame::kHLine]));
  }
  dialog->Insert(new TButton(TRectangle(5, buttons, 14, buttons + 2), "~O~K", cm::kOK, bf::kDefault));
  dialog->Insert(new TButton(TRectangle(15, buttons, 26, buttons + 2), ToDisplayCharset("Porzuć"_cp852).c_str(),
                             cm::kCancel, 0));
  Preset(from, FirstDayOfMonth());
  Preset(to, TodayText());
  dialog->FocusSubview(from);
  const std::uint16_t command = gDeskTop->RunModal(dialog);
  // The texts are copied before the dialog is disposed. With another command, `period` and `order`
  // stay as the caller passed them.
  if (command == cm::kOK) {
    period.from = from->text;
    period.to = to->text;
    if (radio != nullptr) *order = radio->value;
  }
  dialog->DisposeObject(dialog);
  return command;
}

}  // namespace krx
