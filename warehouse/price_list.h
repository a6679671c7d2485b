// The price list (unit u_cennik): the register of the net sale prices of
// the active warehouse's goods, with the price and margin change, the
// automatic prices from the purchase batches, the printout and the HTML
// export of the goods in stock.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "warehouse/export_file.h"
#include "warehouse/report_common.h"

class TPrnMgr;

namespace krx {

// The list's column header for list kind `kind` (0 by code, 1 by group,
// 2 by name; any other a blank), padded to 72 characters.
std::string PriceListHeader(unsigned kind, char separator);

// One list line: the name cut to 32 characters; a blank for another kind.
std::string PriceListRow(unsigned kind, std::string_view code, std::string_view group, std::string_view name,
                         double price, char separator);

// (MIN + MAX) / 2 of the purchase prices of the goods' batches in the
// warehouse: those not wholly issued while `stock` is not 0, all of them
// otherwise. 0 when there is no batch or the statement failed (not shown).
double AveragePurchasePrice(double stock, long goods_id, long warehouse_id);

struct AutoPriceCount {
  int filled = 0;   // prices written
  int missing = 0;  // cards without a purchase price to start from
};

// Sets the price of every card in `goods` whose price is 0 to the mean
// purchase price plus its margin, rounded to grosze. Cards with a price,
// and cards whose read fails, are skipped without a message or a count.
AutoPriceCount FillMissingPrices(const std::vector<long>& goods, long warehouse_id);

// A text from the database made safe between HTML tags: "&", "<", ">" and
// "'" become entities, every other byte stays as stored.
std::string HtmlText(std::string_view text);

// The printout's lines: header, title and the table of the goods in stock.
// False when the goods statement failed (reported): nothing to offer.
bool BuildPriceListReport(TPrnMgr* report, const WarehouseContext& ctx);

// The HTML page of the goods in stock into `file`, in UTF-8 whatever the
// display code page. False when the goods statement failed (reported): the
// lines before it stay in the file.
bool WritePriceListHtml(ExportFile& file, const WarehouseContext& ctx);

// Menu command 30054: the register " Cennik sprzedaży towarów ".
void ShowPriceList();

}  // namespace krx
