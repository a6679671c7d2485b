// The printed goods-issue note (WZ) of a sale, an invoice's or a
// receipt's: the goods that left the warehouse, in quantities only, or
// with the batches' purchase prices, or with the sale prices.
#pragma once

#include <string>
#include <vector>

#include "sales/invoice_printout.h"

namespace krx {

enum class IssueVariant { kQuantities = 0, kPurchasePrices = 1, kSalePrices = 2 };

struct GoodsIssuePrintout {
  std::vector<std::string> buyer;  // the lines between the two rules
  std::string city, date;          // date as stored
  std::string number;              // the note's "N/SYM/IDX"
  std::string document;            // "Nr faktury: ..." or "Nr paragonu: ..."
  std::string user;                // first name and surname
  struct Line {
    std::string name, sww, unit, batch;
    double quantity = 0, price = 0;
  };
  std::vector<Line> lines;
};

// The note's lines after the company header, in the display code page
// with the report manager's control words; variants 1 and 2 end the table
// with "RAZEM:" and the sum of the unrounded values.
std::vector<std::string> GoodsIssueLines(const GoodsIssuePrintout& p, IssueVariant variant);

// Reads the note's own lines (its Nr, Filia_ID and SP), with the batch's
// purchase price or the sale price and the batch label in variants 1 and
// 2. False when the query failed (reported at `unit`).
bool ReadGoodsIssueLines(const IssueNote& note, IssueVariant variant, const char* unit,
                         std::vector<GoodsIssuePrintout::Line>& lines);

}  // namespace krx
