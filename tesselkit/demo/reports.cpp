/*
 * Builds a sample report or opens the printer configuration, depending on the menu command. Each
 * action creates its own TPrnMgr, uses it and disposes of it, so nothing is kept between commands.
 */
#include "tesselkit/demo/reports.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tesselkit/prnmgr.h"
#include "tesselkit/table.h"

namespace {

constexpr std::uint16_t kNoKey = 0xFFFF;
// The printers of the installation's working directory, as every program
// started from there reads them.
constexpr const char* kPrinterConfig = "./cfg";
constexpr int kDemoRows = 60;

std::string WorkDirectory() {
  // An unset and an empty HOME are treated alike: both give "./tmp".
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr && *home != '\0' ? home : ".") + "/tmp";
}

void OpenDemoReport() {
  auto* report = new TPrnMgr(kPrinterConfig, WorkDirectory().c_str());
  report->SetPageFooter("Strona %CURRPAGE z %TOTALPAGE");
  report->AddText("%BOLD_ON Raport demonstracyjny %BOLD_OFF");
  report->AddText(" ");

  // The column list is built from its tail, each new column going in front of the last. The table
  // therefore reads Lp., Nazwa, Kwota, and the amount is column 2 counting from 0, the one summed
  // below.
  TTableColumn* columns = NewTableColumn("Kwota", kCellDouble, 12, kAlignRight, nullptr);
  columns = NewTableColumn("Nazwa", kCellText, 20, kAlignLeft, columns);
  columns = NewTableColumn("Lp.", kCellLong, 4, kAlignRight, columns);
  auto* table = new TTable(columns, nullptr, nullptr);
  table->SetSumColumns({2});
  // The amounts are kept in grosze so the sum is exact.
  long sumGrosze = 0;
  for (int i = 1; i <= kDemoRows; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Pozycja %03d", i);
    // Row 1 is 1.25 and row 60 is 75.00; the total is 125 * 1830 = 228750 grosze, or 2287.50.
    const long grosze = i * 125L;
    sumGrosze += grosze;
    table->AddRow({i, name, grosze / 100.0});
  }
  report->AddTable(table);
  report->AddText(" ");
  report->AddAmountInWords(16, 100, sumGrosze / 100.0);
  report->ReportMenu("Raport demonstracyjny");
  report->DisposeObject(report);
}

void ConfigureDemoPrinters() {
  auto* manager = new TPrnMgr(kPrinterConfig, WorkDirectory().c_str());
  manager->ConfigurePrinters();
  manager->DisposeObject(manager);
}

}  // namespace

TMenuEntry* MakeReportsMenu(TMenuEntry* next) {
  return MakeSubMenu("~R~aporty", 0,
                     NewMenu(NewMenuItem("~R~aport...", nullptr, kNoKey, reports_cmd::kReport, 0,
                             NewMenuItem("~D~rukarki...", nullptr, kNoKey, reports_cmd::kPrinters, 0, nullptr))),
                     next);
}

bool RunReportsCommand(std::uint16_t command) {
  switch (command) {
    case reports_cmd::kReport: OpenDemoReport(); return true;
    case reports_cmd::kPrinters: ConfigureDemoPrinters(); return true;
    default: return false;
  }
}
