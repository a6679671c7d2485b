// The printed page of a cash or bank voucher, "Dowód wpłaty" (KP) or
// "Dowód wypłaty" (KW), composed from a stored voucher's values. The cash
// and bank report prints the same page for a row of its list.
#pragma once
#include <cstddef>
#include <string>

#include "app/toolkit/company_header.h"
#include "cash/voucher_kind.h"

class TPrnMgr;

namespace krx {

struct VoucherPage {
  VoucherTable table = VoucherTable::kKP;
  std::string date;          // as stored, "YYYY-MM-DD"
  long number = 0;
  std::string index;         // the document index
  std::string name;          // the counterparty's name
  std::size_t name_split = 0;  // a longer name takes two lines; 0: always one
  std::string description;
  double amount = 0;
  std::string document;      // the paid document's number as shown; empty for none
  std::string first_name, last_name;  // the user who prints
};

// Appends the whole page to `report`: the company header (read through
// `read`), place and date, title, counterparty, the description with the
// amount under "Winien" (KP) or "Ma" (KW), the reference to the paid
// document, the amount in words, the user and the signature block. Rules
// and the signature block use the display's frame characters, the words the
// display's code page.
void ComposeVoucherPage(TPrnMgr* report, const VoucherPage& page, const CompanySettingReader& read);

}  // namespace krx
