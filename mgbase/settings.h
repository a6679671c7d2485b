// The settings file of krx-mg, "$HOME/bin/krx-mg.cfg": print modes, the
// default printer, fiscal printing and the sales and display options.
//
// A missing file or key is no error: every setting then takes its default
// (0, printer 1, fiscal printing off). The option dialogs write the file;
// this unit only reads it.
#pragma once

#include <array>
#include <string>

namespace krx {

// Document kinds in the order of the print modes.
enum class PrintedDocument { kInvoice, kGoodsIssue, kCashReceipt, kTransfer, kGoodsReceived, kCashPayment };

struct PrintSettings {
  // 0 do not print, 1 default printer, 2 let the user choose, 3 ask;
  // indexed by PrintedDocument.
  std::array<unsigned char, 6> print_modes{};
  unsigned char default_printer = 1;  // 1 to 5
  bool fiscal = false;

  unsigned char mode(PrintedDocument doc) const { return print_modes[static_cast<int>(doc)]; }
};

struct SalesOptions {
  unsigned char brutto = 0;  // goods list shows gross prices
  unsigned char ceny = 0;    // default basis of the sale price, 0 to 3
  unsigned char zaokr = 0;   // default price rounding, 0 to 2
  unsigned char rabat = 0;   // customer's discount applied by default
  unsigned char kody = 0;    // invoices print the goods code
  unsigned char stmin = 0;   // warn about stock below the minimum
  unsigned char mono = 0;    // monochrome palette (from the next start)
};

// "$HOME/bin/krx-mg.cfg".
std::string SettingsFilePath();

PrintSettings ReadPrintSettings(const std::string& path);
SalesOptions ReadSalesOptions(const std::string& path);

}  // namespace krx
