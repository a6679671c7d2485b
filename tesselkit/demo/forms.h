#pragma once
// The "~F~ormularze" menu of tkdemo: a form with every kind of input
// control, and an amount spelled in words. tkdemo puts the submenu after
// "~A~waria" and hands the commands 1100-1199 to RunFormsCommand.

#include <cstdint>

#include "tesselkit/menu.h"

namespace forms_cmd {
inline constexpr std::uint16_t kFirst = 1100;
inline constexpr std::uint16_t kForm = 1101;
inline constexpr std::uint16_t kSlownie = 1102;
inline constexpr std::uint16_t kLast = 1199;
}  // namespace forms_cmd

// The submenu entry, in front of next.
TMenuEntry* MakeFormsMenu(TMenuEntry* next);
// Runs the dialog of a forms command on the desktop; false for any other
// command. When recordPath is given, each dialog appends one line with its
// end command and data there as it closes.
bool RunFormsCommand(std::uint16_t command, const char* recordPath);
