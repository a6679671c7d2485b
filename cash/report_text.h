// Small pieces the cash reports and summaries share: texts in the display
// code page, printf-style lines, and rules and the vertical line of the
// display's frame characters.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>

#include "app/toolkit/toolkit_display.h"
#include "tesselkit/frame.h"

class TPrnMgr;

namespace krx::report_text {

// A code page 852 literal in the display's code page.
inline std::string D(std::string_view cp852) { return ToDisplayCharset(cp852); }

// One printf-style line (at most 511 characters).
template <class... Args>
std::string Format(const char* format, Args... args) {
  char line[512];
  std::snprintf(line, sizeof line, format, args...);
  return line;
}

inline char VLine() { return static_cast<char>(FrameChars[frame::kVLine]); }
// `width` frame characters of kind `frame_char` (frame::kHLine, kDHLine).
inline std::string Rule(int frame_char, int width) {
  return std::string(static_cast<std::size_t>(width), static_cast<char>(FrameChars[frame_char]));
}

// The three opening lines of the turnover and the sales summary: the
// title (code page 852) after "%CONDENSED_OFF", the period as typed, and
// the warehouse, after which condensed print starts.
void AddPeriodTitle(TPrnMgr* report, const char* title, const std::string& from, const std::string& to,
                    const std::string& warehouse_name, const std::string& warehouse_symbol, const std::string& index);

}  // namespace krx::report_text
