// Opening stock (BO) of the active warehouse, unit u_bo_mag: the register
// " Magazyn - Bilas otwarcia " of its lines, one batch per goods with Nr 0
// and SP 1 under one header (PZH Nr 0, SP 1, "BO"), with adding, changing,
// a filter and a printout.
//
// While the window is open this station holds "LOCK TABLES Magazyn WRITE,
// PZH WRITE,PZ WRITE, Kategoria READ,StVAT READ,Opcje READ". Each add and
// each change is one unit the window commits, so a batch and its card's
// Stan change together or not at all; the header written at closing is a
// unit too. The menu's command 30024 calls EditOpeningStock.
#pragma once

#include <string>
#include <string_view>

namespace krx {

// The register's column header of list kind `kind` (0 code first, 1 group
// first, 2 name first; " " for any other), padded to 72 characters.
std::string OpeningStockHeader(unsigned kind, char separator);

// One register row of list kind `kind`; the name is cut to 27 characters.
std::string OpeningStockRow(unsigned kind, std::string_view code, std::string_view group, std::string_view name,
                            double quantity, double price, char separator);

// Whether an opening batch from which `issued` was already taken may hold
// `quantity`: never less than what was issued.
bool OpeningQuantityAllowed(double quantity, double issued);

// The register, run modally on the desktop; a lock not taken (reported)
// opens nothing.
void EditOpeningStock();

}  // namespace krx
