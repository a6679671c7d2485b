// The first number of a document series that has none yet.
#pragma once
#include <string_view>

namespace krx {

// The dialog " Numeracja początkowa " for the document kind `kind` (code
// page 852): a number from 1 to 9999, "1" offered. The number typed on OK;
// 1 when the dialog is cancelled or no desktop is there to show it.
long AskFirstNumber(std::string_view kind);

}  // namespace krx
