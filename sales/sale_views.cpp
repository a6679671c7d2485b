/*
 * Wraps toolkit calls for drawing lines, converting and formatting text, and filling input lines,
 * and reads the active warehouse from the global configuration.
 */
#include "sales/sale_views.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/toolkit/toolkit_display.h"
#include "mgbase/tconf.h"
#include "tesselkit/frame.h"
#include "tesselkit/screen.h"

namespace krx {

char VLine() { return static_cast<char>(FrameChars[frame::kVLine]); }

TStaticChar* HLine(int x1, int y, int x2, bool twice) {
  return new TStaticChar(TRectangle(x1, y, x2, y + 1), FrameChars[twice ? frame::kDHLine : frame::kHLine]);
}

std::string D(const char* cp852) { return ToDisplayCharset(cp852); }

std::string Format(const char* format, double value) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

void SetLineText(TInputLine* line, const std::string& text) {
  // One byte longer than the line and zero-filled, so the text stays terminated even when cut:
  // with maxLen 5, "abcdefg" is passed on as "abcde" and a zero.
  std::vector<char> buffer(line->maxLen + 1u, '\0');
  std::memcpy(buffer.data(), text.data(), std::min<std::size_t>(text.size(), line->maxLen));
  line->SetData(buffer.data(), __FILE__, __LINE__);
  DrawViewNow(line);
}

long ActiveWarehouseId() { return gConf != nullptr ? gConf->warehouse_id : 0; }

}  // namespace krx
