/*
 * Composes the voucher page from top to bottom, one appended line after another, so the order of
 * the calls is the order on paper. Fixed wording that differs between KP and KW comes mostly from
 * the VoucherKind, the values from the VoucherPage; the only thing read from elsewhere is the
 * company data, through the caller's reader.
 */
#include "cash/voucher_page.h"

#include <cstdio>
#include <string>

#include "app/toolkit/toolkit_display.h"
#include "tesselkit/frame.h"
#include "tesselkit/literal.h"
#include "tesselkit/prnmgr.h"

namespace krx {

namespace {

constexpr int kPageWidth = 80;

std::string Rule(int frame_char) { return std::string(kPageWidth, static_cast<char>(FrameChars[frame_char])); }

void Add(TPrnMgr* report, const std::string& line) { report->AddText(line.c_str()); }

template <class... Args>
std::string Format(const char* format, Args... args) {
  // A formatted line longer than 511 bytes is cut, not overrun.
  char line[512];
  std::snprintf(line, sizeof line, format, args...);
  return line;
}

// The signature block's rule segments drawn with the display's horizontal
// line: "-" in the template stands for it.
std::string SignatureRules() {
  std::string line = " ------------ ------------- ---------------       -------- ------------";
  for (char& c : line)
    if (c == '-') c = static_cast<char>(FrameChars[frame::kHLine]);
  return line;
}

}  // namespace

void ComposeVoucherPage(TPrnMgr* report, const VoucherPage& page, const CompanySettingReader& read) {
  const VoucherKind& kind = KindOf(page.table);
  const bool kp = page.table == VoucherTable::kKP;
  std::string city;
  // Must precede the place and date line, because the header fills in `city`.
  PrintCompanyHeader(report, &city, read);
  Add(report, Rule(frame::kHLine));
  Add(report, Format("%63s, dnia %s", city.c_str(), page.date.c_str()));
  Add(report, Format(kind.page_title, ToDisplayCharset(kind.page_name).c_str(), page.number, page.index.c_str()));
  Add(report, Rule(frame::kHLine));
  Add(report, kind.page_party);
  // The cut is made by bytes, not at a word: with a split of 40, a name of 55 gives lines of 40
  // and 15, and one of exactly 40 stays whole.
  if (page.name_split != 0 && page.name.size() > page.name_split) {
    Add(report, Format("%10s%s", "", page.name.substr(0, page.name_split).c_str()));
    Add(report, Format("%10s%s", "", page.name.substr(page.name_split).c_str()));
  } else {
    Add(report, Format("%10s%s", "", page.name.c_str()));
  }
  Add(report, Format("%-54s %12s %12s", "za co", "Winien", "Ma"));
  Add(report, Rule(frame::kDHLine));
  Add(report, page.description.empty() ? " " : page.description);
  Add(report, Rule(frame::kHLine));
  // A KP amount takes characters 56 to 67, under "Winien"; for KW twelve more blanks and a
  // separator move it to 69 to 80, under "Ma". The bold marks lie outside the padded number, so
  // they do not disturb its width.
  Add(report, kp ? Format("%54s %%BOLD_ON%12.2lf%%BOLD_OFF", "", page.amount)
                 : Format("%54s %12s %%BOLD_ON%12.2lf%%BOLD_OFF", "", "", page.amount));
  Add(report, Rule(frame::kHLine));
  Add(report, page.document.empty() ? " " : " Dotyczy faktury: " + page.document);
  Add(report, " ");
  report->AddAmountInWords(3, 100, page.amount);
  Add(report, " ");
  Add(report, " ");
  Add(report, " " + page.first_name);
  Add(report, " " + page.last_name);
  Add(report, SignatureRules());
  Add(report, ToDisplayCharset("   Wystawił     Sprawdził     Zatwierdził           Data     Otrzymał"_cp852));
}

}  // namespace krx
