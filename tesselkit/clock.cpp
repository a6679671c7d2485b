/*
 * Formats the local date and time and shows them in a modal window of large digits or as small
 * text written straight to the terminal. The window keeps the time text it last showed, compares
 * it with the clock on each event and redraws the digits that differ. Its idle step asks to be
 * woken just after the next second. Each text function reuses its own static buffer, so a caller
 * that needs the text later must copy it, as the window does.
 */
#include "tesselkit/clock.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "tesselkit/application.h"
#include "tesselkit/keys.h"
#include "tesselkit/statictext.h"
#include "tesselkit/terminal.h"

namespace {

constexpr unsigned char kBlock = 219;
constexpr unsigned char kDoubleLine = 205;

constexpr unsigned char kMasks[13][5] = {
    {7, 5, 5, 5, 7}, {1, 3, 5, 1, 1}, {7, 1, 3, 4, 7}, {7, 1, 3, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
    {0, 2, 0, 2, 0}, {0, 0, 0, 0, 2}, {0, 0, 0, 0, 0},
};

std::tm Now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

bool gClockOpen = false;

// Milliseconds to the next second of the wall clock, a little past it so
// that the time text has turned when the loop wakes.
int MsToNextSecond() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // At 250 ms into a second this gives 1000 - 250 + 2 = 752. The result runs from 3 to 1002, so
  // the wait is never zero.
  return static_cast<int>(1000 - now.tv_nsec / 1000000) + 2;
}

// The digit value of a character of the date or time text.
unsigned char DigitOf(char ch) {
  if (ch == '.') return TDigit::kPoint;
  if (ch == ':') return TDigit::kColon;
  return ch >= '0' && ch <= '9' ? static_cast<unsigned char>(ch - '0') : TDigit::kEmpty;
}

}  // namespace

const char* TodayText() {
  static char buffer[48];
  const std::tm t = Now();
  std::snprintf(buffer, sizeof buffer, "%04d.%02d.%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
  return buffer;
}

const char* TimeText() {
  static char buffer[48];
  const std::tm t = Now();
  std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
  return buffer;
}

int CurrentHour() { return Now().tm_hour; }
int CurrentMinute() { return Now().tm_min; }

// Values above 12 fall back to the empty character, which keeps the index inside the table.
const unsigned char* DigitMasks(unsigned char value) { return kMasks[value < 13 ? value : TDigit::kEmpty]; }

void TDigit::DrawView() {
  const unsigned char* masks = DigitMasks(value);
  for (int row = 0; row < 5; ++row) {
    for (int column = 0; column < 3; ++column) {
      // 4 >> column gives 4, 2 and 1 for columns 0 to 2, so a row mask of 5 marks the two outer
      // columns.
      const bool stroke = (masks[row] & (4 >> column)) != 0;
      PutChars(bounds.a.x + column, bounds.a.y + row, stroke ? ' ' : kBlock, 1, 1);
    }
  }
}

void TDigit::SetDigitChar(char ch, bool redraw) {
  const int v = ch - '0';
  // ':' follows '9' in ASCII, so it gives 10, which is kColon. '.' gives -2 and ends up empty,
  // unlike in DigitOf, which maps it to kPoint.
  value = v >= 0 && v <= 12 ? static_cast<unsigned char>(v) : kEmpty;
  if (!redraw) return;
  DrawView();
  if (gScreen != nullptr) gScreen->FlushView(this);
}

void TDigit::SetDigit(unsigned char newValue, bool redraw) {
  const unsigned char v = newValue < 13 ? newValue : kEmpty;
  // The comparison has to come before the store; afterwards the two would always be equal and no
  // digit would be redrawn.
  const bool changed = v != value;
  value = v;
  if (!redraw || !changed) return;
  DrawView();
  if (gScreen != nullptr) gScreen->FlushView(this);
}

TDATIDial::TDATIDial(TRectangle rect, const char* text) : TDialog(rect, text) {
  options |= of::kCentreX | of::kCentreY;
  const char* today = TodayText();
  for (int p = 0; p < 10; ++p) {
    // Each character takes three columns and a gap of one, so the tenth starts at column 39 and
    // ends before 42, inside the 44-column window.
    date[p] = new TDigit(TRectangle(3 + 4 * p, 2, 6 + 4 * p, 7));
    date[p]->SetDigit(DigitOf(today[p]), false);
    Insert(date[p]);
  }
  Insert(new TStaticChar(TRectangle(1, 8, 44, 9), kDoubleLine));
  std::snprintf(shownTime, sizeof shownTime, "%s", TimeText());
  for (int p = 0; p < 8; ++p) {
    time[p] = new TDigit(TRectangle(7 + 4 * p, 10, 10 + 4 * p, 15));
    time[p]->SetDigit(DigitOf(shownTime[p]), false);
    Insert(time[p]);
  }
}

void TDATIDial::HandleEvent(TEventRecord* event) {
  // The base class sees every key as Esc, so its own Esc handling does the closing.
  if (event->kind == evkind::kKey) event->info = key::kEsc;
  TDialog::HandleEvent(event);
  const char* now = TimeText();
  if (std::strcmp(now, shownTime) == 0) return;
  std::snprintf(shownTime, sizeof shownTime, "%s", now);
  for (int p = 0; p < 8; ++p) {
    // Positions 2 and 5 of "HH:MM:SS" are the colons, which stay as the constructor set them.
    if (p != 2 && p != 5) time[p]->SetDigit(DigitOf(shownTime[p]), true);
  }
}

void TDATIDial::Idle() {
  TDialog::Idle();
  WakeIdleWithin(MsToNextSecond());
}

void ShowClock() {
  if (gClockOpen || gDeskTop == nullptr) return;
  gClockOpen = true;
  TDATIDial* dialog = new TDATIDial(TRectangle(0, 0, 44, 16), "");
  gDeskTop->RunModal(dialog);
  dialog->DisposeObject(dialog);
  // The flag drops only after the dialog is disposed of, so two clock windows never overlap.
  gClockOpen = false;
}

TCzas::TCzas(TRectangle rect) : TView(rect) {
  PutTerminalString(60, 0, TimeText());
  RefreshTerminal();
}

void TCzas::Tick() {
  // The count goes up before the test, so the first redraw comes on call 100; until then the
  // constructor's time text stands.
  if (++calls % 100 != 0) return;
  char text[32];
  std::snprintf(text, sizeof text, "%s %s", TodayText(), TimeText());
  SetTerminalAttr(1);
  PutTerminalString(60, 0, text);
  // Writing the text moved the terminal cursor, so it goes back to where the shadow screen has it,
  // or to 0,0 without a screen.
  const TPoint cursor = gScreen ? gScreen->GetCursor() : TPoint{};
  MoveTerminalCursor(cursor.x, cursor.y);
  RefreshTerminal();
}
