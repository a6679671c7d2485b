// Warranty cards, unit u_gwar: a serial number and a warranty period for
// each issued line (WZ) of a customer's goods-issue note, kept in
// Gwarancja (one row per line: WZ_ID is a unique key), and the card of a
// whole note. Menu command 30058.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/db/sql.h"
#include "warehouse/receipt_register.h"

namespace krx {

// One issued line of a note; serial and period are "" when none.
struct WarrantyItem {
  long line_id = 0;  // WZ.ID
  std::string name;
  std::string serial;
  std::string period;
};

// "WHERE WZH.Odb_ID=Odb.ID AND WZH.Filia_ID=<w> AND WZH.SP=0" and, in this
// order, one condition per bound given (both inclusive).
SqlStatement WarrantyNotesWhere(const SqlConnection& conn, long warehouse_id, const ReceiptRange& range);

// A row of the details list: "%-15s %c %-10s %c %s" (name cut to 15,
// period to 11).
std::string WarrantyItemText(const WarrantyItem& item, char vline);

// The note's lines with their warranty data, in WZ.ID order, in one
// query; nothing when it failed (reported).
std::optional<std::vector<WarrantyItem>> LoadWarrantyItems(long note_number, long warehouse_id);

// Writes a row for every line (" " for an empty text) under the lock of
// Gwarancja: all of them or, when a statement fails, none.
bool StoreWarranty(long note_number, const std::vector<WarrantyItem>& items);

// What the card prints below the company header.
struct WarrantyCard {
  long number = 0;
  std::string symbol, index, date, customer;
  std::vector<WarrantyItem> items;
};
std::vector<std::string> WarrantyCardLines(const WarrantyCard& card);

// The menu's opener: the range, then " Ewidencja gwarancji ".
void ShowWarranties();

}  // namespace krx
