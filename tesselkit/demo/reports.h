#pragma once
// The "~R~aporty" menu of tkdemo: a demo report with a summed table and the
// sum in words, and the printer configuration. tkdemo puts the submenu
// after "~F~ormularze" and hands the commands 1200-1299 to
// RunReportsCommand.

#include <cstdint>

#include "tesselkit/menu.h"

namespace reports_cmd {
inline constexpr std::uint16_t kFirst = 1200;
inline constexpr std::uint16_t kReport = 1201;
inline constexpr std::uint16_t kPrinters = 1202;
inline constexpr std::uint16_t kLast = 1299;
}  // namespace reports_cmd

// The submenu entry, in front of next.
TMenuEntry* MakeReportsMenu(TMenuEntry* next);
// Runs a reports command; false for any other command. Reports read the
// printers from "./cfg" and write their page files under "$HOME/tmp".
bool RunReportsCommand(std::uint16_t command);
