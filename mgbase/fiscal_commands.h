#pragma once
// The user's fiscal printer commands from the menus "Raporty fiskalne" and
// "Drukarka fiskalna". `printer` is null when fiscal printing is off; then
// every command does nothing at all.

#include <cstdint>

#include "fiscal/fiscal_printer.h"

// 31000 register state, 31001/31002 shift report zeroing/reading, 31003
// daily report, 31004 set the clock (after asking), 31005 reset a stuck
// transaction, 31006 show the clock. The driver's cashier becomes
// `cashier` (the user's `Kasjer`) first. A failure ends with an
// information box after the driver's own error window, if any; false then
// (and for any other command).
bool RunFiscalCommand(TFiskalnaDrukarka* printer, std::uint16_t command, const char* cashier);

// 31007: the " Raport okresowy " dialog; on OK the periodic report of the
// chosen kind with the driver's current cashier.
void PrintFiscalPeriodReport(TFiskalnaDrukarka* printer);

// 31008: the VAT letters as read at start-up; the printer is not asked.
void ShowFiscalVatRates(const TFiskalnaDrukarka* printer);
