// The goods-received register " Ewidencja przyjęć " and the PZ printout,
// unit u_pzview. The register lists the PZ documents (SP 0) of the active
// warehouse within a date and number range, newest number first; either
// printout form previews or prints one of them. The save of goods received
// prints a new document through the same printout. F9 in the register
// opens the price change of the focused document.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/db/sql.h"

class TCollection;

namespace krx {

// The range asked before the register opens; empty texts bound nothing.
struct ReceiptRange {
  std::string date_from, date_to;      // screen form "YYYY.MM.DD"
  std::string number_from, number_to;  // digits
};

// The range dialog of the document registers (52x8, centred): two dates
// and, with `numbers`, two numbers; every field may stay empty. Nothing
// when cancelled.
std::optional<ReceiptRange> AskDocumentRange(const char* title, bool numbers);

// "WHERE Dost_ID=Dost.ID AND Filia_ID=<id> AND SP=0" and, in this order,
// one condition per bound given (both bounds inclusive).
SqlStatement ReceiptRegisterWhere(const SqlConnection& conn, long warehouse_id, const ReceiptRange& range);

// One row of the register: "%-5s %c %-10s %c %-20s %c%s%c %s" (number,
// date as stored, supplier's invoice number, "T" when Korekta begins with
// "T" else a blank, supplier's name). A longer number takes the blank
// before the bar, and ends in kCutMark where that is not enough.
std::string ReceiptRegisterRow(std::string_view number, std::string_view date, std::string_view invoice,
                               std::string_view korekta, std::string_view supplier, char separator);

// The register's rows for a WHERE text of ReceiptRegisterWhere, newest
// number first: one TLBItem each (row text, PZH.ID), at most
// TCollection::kMaxCount, owned by the caller; null when the query failed
// (reported).
TCollection* LoadReceiptRegisterRows(std::string_view where);

// What a PZ printout shows below the company header.
struct ReceiptPrintout {
  std::string number, invoice, date, korekta;  // PZH; date as stored
  std::string supplier, address, nip, regon;   // Dost
  std::string city, symbol, index;             // company and warehouse
  std::string user;                            // first name and surname
  struct Line {
    std::string name, sww, unit;
    double quantity = 0, price = 0;
  };
  std::vector<Line> lines;
  struct Correction {
    std::string date, invoice, name;
    double quantity = 0, price = 0;  // before the correction
  };
  std::vector<Correction> corrections;  // oldest first
};

// The printout's lines after the company header, in the display code page
// with the report manager's control words: quantities only, or with the
// net prices, values and their sum.
std::vector<std::string> ReceiptPrintoutLines(const ReceiptPrintout& p, bool with_prices);

// Reads what the printout of document `header_id` shows below the company
// header (the city is the header's): the header, the supplier, the
// batches and, for a corrected document, its correction history, plus the
// warehouse and user of the run state. False when a read failed (reported)
// or the header or the supplier is gone (the user was told).
bool ReadReceiptPrintout(long header_id, bool with_prices, ReceiptPrintout& p);

// Prints the new document `header_id` in the quantities-only form by the
// [PZ] print mode of the settings: 0 nothing, 1 on the default printer,
// 2 after the printer choice, 3 after "Drukować PZ ?" and the choice.
// Nothing for 0.
void PrintReceiptAfterSave(long header_id);

// The range dialog, then the register, run modally on the desktop.
void ShowPZRegister();

}  // namespace krx
