#pragma once
// The library's date and time texts, the large-digit date-and-time window
// and a clock written straight to the terminal's top row.

#include <cstdint>

#include "tesselkit/window.h"

// Today's date (local time) as "YYYY.MM.DD" in a static buffer.
const char* TodayText();
// The time as "HH:MM:SS" in a static buffer.
const char* TimeText();
int CurrentHour();
int CurrentMinute();

// One large character, 3 columns by 5 rows of full blocks with the
// strokes left blank: 0-9, 10 a colon, 11 a point, 12 empty.
class TDigit : public TView {
 public:
  static constexpr unsigned char kColon = 10;
  static constexpr unsigned char kPoint = 11;
  static constexpr unsigned char kEmpty = 12;
  unsigned char value = kEmpty;

  explicit TDigit(TRectangle rect) : TView(rect) {}
  void DrawView() override;
  // value = ch - '0' when that is 0-12, else empty; drawn and copied when
  // redraw is set.
  void SetDigitChar(char ch, bool redraw);
  // value itself below 13, else empty; redrawn only when it changed.
  void SetDigit(unsigned char newValue, bool redraw);
};

// The three-bit row masks of a large character (bit value 4 the left
// column): five rows per value.
const unsigned char* DigitMasks(unsigned char value);

// The date-and-time window: the date fixed at opening, the time digits
// following the clock. Any key closes it.
class TDATIDial : public TDialog {
 public:
  TDigit* date[10] = {};
  TDigit* time[8] = {};
  char shownTime[9] = {};

  TDATIDial(TRectangle rect, const char* title);
  void HandleEvent(TEventRecord* event) override;
  // Asks the idle wait to end at the next second, when the time turns.
  void Idle() override;
};

// Runs the date-and-time window modally on the desktop; a second call
// while it runs does nothing.
void ShowClock();

// A clock at column 60 of row 0, written past the shadow screen: the next
// copy of that area to the terminal overwrites it.
class TCzas : public TView {
 public:
  unsigned long calls = 0;
  explicit TCzas(TRectangle rect);
  // Every 100th call shows the date and time.
  void Tick();
};
