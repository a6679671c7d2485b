/*
 * Shows a "please wait" box, with or without a progress bar, while the program is busy and reads
 * no events. There is one box at a time, held in globals: OpenBusyBox builds it, SetBusyProgress
 * moves its bar and CloseBusyBox removes it and puts the cursor back. Calls do not nest: a second
 * open is ignored, and the first close removes the box. Each step flushes the screen itself.
 */
#include "tesselkit/busybox.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "tesselkit/application.h"
#include "tesselkit/encoding.h"
#include "tesselkit/literal.h"
#include "tesselkit/statictext.h"
#include "tesselkit/window.h"

namespace {

constexpr unsigned char kBarStart = 222;
constexpr unsigned char kShade = 177;
// Longer texts do not fit the box's 29 columns.
constexpr std::size_t kCutFrom = 33;
constexpr std::size_t kCutTo = 31;

TDialog* gBusyBox = nullptr;
TWidokProcent* gBusyBar = nullptr;
TPoint gBusyCursor;

const char* OperationText() {
  switch (gEncoding) {
    case encoding::kMazovia: return "^cTrwa wewnętrzna operacja."_mazovia;
    case encoding::kLatin2: return "^cTrwa wewnętrzna operacja."_cp852;
    case encoding::kIso88592: return "^cTrwa wewnętrzna operacja."_iso88592;
    case encoding::kEnglish:
    case encoding::kEnglish2: return "^cInternal operation.";
    case encoding::kGerman: return "^cInnercommputer Operation.";
    default: return "";
  }
}

const char* WaitText() {
  switch (gEncoding) {
    case encoding::kMazovia: return "^cProszę czekać..."_mazovia;
    case encoding::kLatin2: return "^cProszę czekać..."_cp852;
    case encoding::kIso88592: return "^cProszę czekać..."_iso88592;
    case encoding::kEnglish:
    case encoding::kEnglish2: return "^cPlease wait...";
    case encoding::kGerman: return "^cBitte warten...";
    default: return "";
  }
}

const char* BusyTitle() {
  switch (gEncoding) {
    case encoding::kMazovia:
    case encoding::kLatin2:
    case encoding::kIso88592: return " Informacja ";
    case encoding::kEnglish:
    case encoding::kEnglish2:
    case encoding::kGerman: return " Information ";
    default: return nullptr;
  }
}

}  // namespace

// No owner is set yet, so this first Update only fills the text and draws nothing.
TWidokProcent::TWidokProcent(TRectangle rect) : TView(rect) { Update(100, 0); }

void TWidokProcent::DrawView() { PutText(bounds.a.x, bounds.a.y, text, 1); }

void TWidokProcent::Update(long total, long done) {
  if (total <= 0) {
    total = 1;
    done = 1;
  }
  // Keeping done between 0 and total keeps the count of cleared cells between 0 and kBarCells.
  if (done > total) done = total;
  if (done < 0) done = 0;
  const long percent = (done * 100 + 1) / total;
  const bool plain = gEncoding == encoding::kIso88592;
  int length = std::snprintf(text, sizeof text, " %3ld%%", percent);
  if (length < 0) length = 0;
  // The text is the number, one marker, the cells and a closing zero. A number of up to three
  // digits takes 5 characters, so text needs at least kBarCells + 7 bytes.
  const int bar = length + 1;
  text[length] = static_cast<char>(plain ? ' ' : kBarStart);
  for (int k = 0; k < kBarCells; ++k) text[bar + k] = static_cast<char>(plain ? '-' : kShade);
  text[bar + kBarCells] = '\0';
  // The division rounds down, so the last cell is cleared only when done reaches total.
  const long blanks = done * kBarCells / total;
  for (long k = 1; k <= blanks && k <= kBarCells; ++k) text[bar + k - 1] = ' ';
  if (owner == nullptr || gScreen == nullptr) return;
  DrawView();
  gScreen->FlushView(this);
}

void OpenBusyBox(int withBar, const char* text) {
  if (gBusyBox != nullptr || gDeskTop == nullptr) return;
  gBusyCursor = gScreen ? gScreen->GetCursor() : TPoint{};
  TDialog* box = new TDialog(TRectangle(0, 0, 30, 6), BusyTitle());
  box->options |= of::kCentreX | of::kCentreY;
  // The caller's text is cut in a copy: callers pass literals.
  std::string shown = OperationText();
  if (text != nullptr) {
    const std::size_t length = std::strlen(text);
    shown = "^c";
    // A text of 32 characters passes whole; one of 33 keeps its first 31.
    shown.append(text, length >= kCutFrom ? kCutTo : length);
  }
  box->Insert(new TStaticText(TRectangle(1, 2, 29, 3), shown.c_str()));
  box->Insert(new TStaticText(TRectangle(1, 5, 29, 6), WaitText()));
  // Only the value 1 makes a bar. Without it gBusyBar stays null and SetBusyProgress does nothing.
  if (withBar == 1) {
    gBusyBar = new TWidokProcent(TRectangle(2, 4, 29, 5));
    box->Insert(gBusyBar);
  }
  gDeskTop->MoveByOrigin(&box->bounds, 1);
  gDeskTop->Insert(box);
  gBusyBox = box;
  gDeskTop->DrawAll();
  if (gScreen != nullptr) gScreen->FlushAll();
}

void SetBusyProgress(long total, long done) {
  if (gBusyBox == nullptr || gBusyBar == nullptr) return;
  gBusyBar->Update(total, done);
}

void CloseBusyBox() {
  if (gBusyBox == nullptr) return;
  TDialog* box = gBusyBox;
  // Both globals are cleared before the box goes, so nothing that runs during the removal can
  // reach the box or its bar.
  gBusyBox = nullptr;
  gBusyBar = nullptr;
  if (gDeskTop != nullptr) gDeskTop->Remove(box);
  box->DisposeObject(box);
  if (gDeskTop != nullptr) gDeskTop->DrawAll();
  if (gScreen == nullptr) return;
  // The cursor is put back after the desktop is redrawn, so the redraw cannot move it away again.
  gScreen->SetCursor(gBusyCursor.x, gBusyCursor.y);
  gScreen->FlushAll();
}

bool BusyBoxIsOpen() { return gBusyBox != nullptr; }
