// The small pieces the sales windows share: the frame's lines, texts for
// the display, and redrawing a view at once.
#pragma once

#include <string>

#include "tesselkit/inputline.h"
#include "tesselkit/statictext.h"

namespace krx {

// The current frame set's single vertical line.
char VLine();
// A single (or, with `twice`, double) horizontal line from x1 to x2 on row y.
TStaticChar* HLine(int x1, int y, int x2, bool twice);
// A code page 852 text in the display's code page.
std::string D(const char* cp852);
// One number through a printf format ("%.2lf" and the like).
std::string Format(const char* format, double value);
// Puts `text` into an input line (cut to its length) and shows it.
void SetLineText(TInputLine* line, const std::string& text);
// The run's active warehouse (0 before one is chosen).
long ActiveWarehouseId();

}  // namespace krx
