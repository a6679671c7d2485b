#include "warehouse/report_common.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "mgbase/tconf.h"
#include "tesselkit/frame.h"
#include "tesselkit/numtext.h"

namespace krx {

WarehouseContext ActiveWarehouse() {
  WarehouseContext ctx;
  if (gConf == nullptr) return ctx;
  ctx.id = gConf->warehouse_id;
  ctx.name = gConf->warehouse_name;
  ctx.symbol = gConf->warehouse_symbol;
  ctx.index = gConf->document_index;
  ctx.temp_dir = gConf->temp_dir;
  ctx.first_name = gConf->first_name;
  ctx.last_name = gConf->last_name;
  return ctx;
}

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string out;
  if (length > 0) {
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, again);
    out.assign(buffer.data(), static_cast<std::size_t>(length));
  }
  va_end(again);
  return out;
}

std::string FrameRule(int index, int count) {
  return std::string(static_cast<std::size_t>(count), static_cast<char>(FrameChars[index]));
}

char FrameBar() { return static_cast<char>(FrameChars[frame::kVLine]); }

double ColumnDouble(const SqlResult& row, unsigned column) { return TextToDouble(row.CStr(column)); }

}  // namespace krx
