/*
 * Builds the report menu as a dialog and runs it once, handing the pressed button's command back
 * to the caller, who decides whether to show the menu again.
 */
#include "tesselkit/reportmenu.h"

#include <string>

#include "tesselkit/application.h"
#include "tesselkit/button.h"
#include "tesselkit/frame.h"
#include "tesselkit/statictext.h"

namespace {
constexpr int kWidth = 51;
constexpr std::size_t kTitleLength = 45;
}  // namespace

TDialog* MakeReportMenu(const char* title) {
  auto* dialog = new TDialog(TRectangle(0, 0, kWidth, 7), " Raport ");
  dialog->options |= of::kCentreX | of::kCentreY;
  const std::string shown = std::string(title ? title : "").substr(0, kTitleLength);
  const int length = static_cast<int>(shown.size());
  // Centres the title: 13 characters start at column (48 - 13) / 2 + 2 = 19, and the longest, 45,
  // at column 3, still inside the frame.
  const int column = (48 - length) / 2 + 2;
  if (length > 0) {
    dialog->Insert(new TStaticText(TRectangle(column, 2, column + length, 3), shown.c_str()));
  }
  dialog->Insert(new TStaticChar(TRectangle(1, 3, kWidth, 4), FrameChars[frame::kHLine]));
  auto* preview = new TButton(TRectangle(2, 5, 18, 7), "~P~rzegladanie", 52, 0);
  dialog->Insert(preview);
  dialog->Insert(new TButton(TRectangle(19, 5, 31, 7), "~W~ydruk", 51, 0));
  dialog->Insert(new TButton(TRectangle(34, 5, 47, 7), "~Z~amknij", 53, 0));
  dialog->FocusSubview(preview);
  return dialog;
}

std::uint16_t RunReportMenuDialog(const char* title) {
  // The same command as the close button, so a caller's menu loop ends.
  if (gDeskTop == nullptr) return 53;
  TDialog* dialog = MakeReportMenu(title);
  const std::uint16_t command = gDeskTop->RunModal(dialog);
  dialog->DisposeObject(dialog);
  return command;
}
