/*
 * Copies the warehouse and user out of gConf into a plain value for the reports, and turns frame
 * characters and column texts into what they print and sum.
 */
#include "warehouse/report_common.h"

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

std::string FrameRule(int index, int count) {
  // count must not be negative: the cast to an unsigned size would ask for an enormous string.
  return std::string(static_cast<std::size_t>(count), static_cast<char>(FrameChars[index]));
}

char FrameBar() { return static_cast<char>(FrameChars[frame::kVLine]); }

double ColumnDouble(const SqlResult& row, unsigned column) { return TextToDouble(row.CStr(column)); }

}  // namespace krx
