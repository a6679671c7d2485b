/*
 * Writes the shared opening lines of the period reports, with the title in normal print and
 * condensed print switched on only at the end of the warehouse line.
 */
#include "cash/report_text.h"

#include "tesselkit/prnmgr.h"

namespace krx::report_text {

void AddPeriodTitle(TPrnMgr* report, const char* title, const std::string& from, const std::string& to,
                    const std::string& warehouse_name, const std::string& warehouse_symbol, const std::string& index) {
  report->AddText(D(std::string("%CONDENSED_OFF") + title).c_str());
  report->AddText(("          okres: " + from + " - " + to).c_str());
  report->AddText(
      ("        magazyn: " + warehouse_name + " (" + warehouse_symbol + ") / " + index + "%CONDENSED_ON").c_str());
}

}  // namespace krx::report_text
