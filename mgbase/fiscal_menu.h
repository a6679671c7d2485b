#pragma once
// The fiscal printer's part of the program's start-up, end and menu: the
// probe after the warehouse choice, the extra receipt lines, and the
// goodbye to the printer server at the end of the run.

#include "app/db/sql.h"
#include "fiscal/fiscal_printer.h"

// The program's driver while fiscal printing is on (made at start-up, kept
// to the end of the run even when the setting is switched off meanwhile);
// null otherwise. Every fiscal operation of the program goes through it.
extern TFiskalnaDrukarka* gFiscalPrinter;

// Loads the options eLine1-eLine3 into the driver's extra receipt lines
// (recoded for the printer, at most 40 characters). A failed query has been
// reported by the SQL layer; a missing row or an empty value leaves its
// line unset, without a message.
void SendReceiptHeader(TFiskalnaDrukarka& printer, krx::SqlConnection& db = krx::ProgramConnection());

// The start-up probe: connect, the register number, the VAT rates, then
// disconnect whatever happened. The first failing step says so in an
// information box, then the error box asks the user to switch the printer
// on, and the answer is false: the program ends. On success the extra
// receipt lines are loaded.
bool ProbeFiscalPrinter(TFiskalnaDrukarka& printer, krx::SqlConnection& db = krx::ProgramConnection());

// At the end of the run: connect and "/DISCON"; nothing when no server answers.
void CloseFiscalServer(TFiskalnaDrukarka& printer);
