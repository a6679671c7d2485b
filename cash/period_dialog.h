// The period question of the cash reports and summaries: a start date
// preset to the first day of the current month and an end date preset to
// today, both required.
#pragma once
#include <cstdint>
#include <string>

namespace krx {

struct Period {
  std::string from, to;  // screen form "YYYY.MM.DD" as typed
};

// Runs the 30x8 dialog titled `title` (code page 852) on the desktop and
// returns its closing command; `period` is filled only on OK (52). With
// `order` the dialog is 30x11 and also asks "Sortuj według:" "nazwy" (0)
// or "obrotów" (1), preset and returned through `order`.
std::uint16_t AskPeriod(const char* title, Period& period, std::uint16_t* order = nullptr);

}  // namespace krx
