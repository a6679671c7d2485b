// The invoice import (menu command 30003): the sales invoices (Fakt) and
// goods-received documents (PZH) of a period and of the active warehouse
// booked into the ledger, skipping what the ledger already holds, so that
// it can be run again. A failed statement is shown under "u_import".
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/db/sql.h"

namespace krx::ledger {

// What one import covers.
struct ImportScope {
  std::string from, to;  // SQL dates, both included
  long warehouse_id = 0;
  std::string warehouse_symbol, document_index;
};

enum class InvoiceKind { kSales, kPurchases };

// Books the invoices of one kind: reads them (no lock), then under one
// transaction guard holding the book (Kpir) checks the book and sends the
// entries as multi-row INSERTs (MultiRowInserts) within the server's packet
// size, which is read first. The number of entries added; nothing when a
// statement failed (reported once, rolled back, so none of this run's
// entries of the kind stay).
std::optional<int> BookInvoices(SqlConnection& db, InvoiceKind kind, const ImportScope& scope);

// The statements that send `rows` (each an escaped, parenthesised value
// list) after `head` ("INSERT INTO T (a,b) VALUES "), rows joined by ","
// in their order, as few as keep each statement within `limit` bytes; a
// row too long for that on its own goes alone (and the send refuses it).
std::vector<std::string> MultiRowInserts(std::string_view head, const std::vector<std::string>& rows,
                                         std::size_t limit);

// Asks for the period and the kinds, then books the sales before the
// purchases, each with its summary or its failure notice.
void ImportInvoices(long warehouse_id, const std::string& warehouse_symbol, const std::string& document_index);

}  // namespace krx::ledger
