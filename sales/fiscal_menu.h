#pragma once
// The fiscal printer's part of the program's start-up and menu: for now the
// extra receipt lines loaded from the company's options after the probe.

#include "app/sql.h"
#include "sales/fiscal_printer.h"

// Loads the options eLine1-eLine3 into the driver's extra receipt lines
// (recoded for the printer, at most 40 characters). A failed query has been
// reported by the SQL layer; a missing row or an empty value leaves its
// line unset, without a message.
void SendReceiptHeader(TFiskalnaDrukarka& printer, krx::SqlConnection& db = krx::ProgramConnection());
