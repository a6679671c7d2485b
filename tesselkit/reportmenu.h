#pragma once
// The " Raport " menu of every printout: the report's title over three
// buttons, "~P~rzegladanie" (52), "~W~ydruk" (51) and "~Z~amknij" (53).

#include <cstdint>

#include "tesselkit/window.h"

// The 51x7 dialog, centred, with the title (at most 45 characters are
// shown) on row 2 and the preview button focused. The caller runs and
// disposes of it.
TDialog* MakeReportMenu(const char* title);

// Runs the dialog on the desktop once and returns its end command; 53
// without a desktop.
std::uint16_t RunReportMenuDialog(const char* title);
