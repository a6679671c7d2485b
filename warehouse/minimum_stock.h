// The goods below their minimum stock (unit u_stmin): the register of the
// active warehouse's cards whose stock is below Stan_Min, its printout with
// the missing quantities and its tab-separated export.
#pragma once

#include <string>
#include <string_view>

#include "warehouse/export_file.h"
#include "warehouse/report_common.h"

class TPrnMgr;

namespace krx {

// The list's header (padded to 72) and lines by list kind (0 by code,
// 1 by group, 2 by name); the name cut to 32 characters.
std::string MinimumStockHeader(unsigned kind, char separator);
std::string MinimumStockRow(unsigned kind, std::string_view code, std::string_view group, std::string_view name,
                            double stock, char separator);

// The printout's title and table. False when the statement failed
// (reported): no report menu.
bool BuildMinimumStockReport(TPrnMgr* report, const WarehouseContext& ctx);

// The export's lines into `file`. False when the statement failed
// (reported): the file keeps the title and the empty line.
bool WriteMinimumStockExport(ExportFile& file, const WarehouseContext& ctx);

// Menu command 30059: the register " Przekroczone stany minimalne ".
void ShowMinimumStock();

}  // namespace krx
