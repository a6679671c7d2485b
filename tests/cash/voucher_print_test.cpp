// What a voucher run prints, and the voucher page as golden files: KP and
// KW, with and without a paid document, in both display code pages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "cash/voucher_page.h"
#include "cash/vouchers.h"
#include "tesselkit/encoding.h"
#include "tesselkit/frame.h"
#include "tesselkit/literal.h"
#include "tesselkit/prnmgr.h"
#include "tests/support/scratch.h"

namespace krx {
namespace {

TEST(VoucherPrintDecision, RunKindTableAndModeGiveTheStep) {
  using S = PrintStep;
  // Indexed by the print mode, 0 to 4: the step a run takes if it prints at all.
  const S by_mode[5] = {S::kNone, S::kDefaultPrinter, S::kChoosePrinter, S::kAskThenChoose, S::kComposeOnly};
  struct Case {
    VoucherTable table;
    VoucherRun run;
    bool cash;
    bool prints;
  };
  const Case cases[] = {
      {VoucherTable::kKP, VoucherRun::kMenu, true, true},
      {VoucherTable::kKP, VoucherRun::kMenu, false, false},
      {VoucherTable::kKW, VoucherRun::kMenu, true, true},
      {VoucherTable::kKW, VoucherRun::kMenu, false, false},
      {VoucherTable::kKP, VoucherRun::kForDocument, true, true},
      {VoucherTable::kKP, VoucherRun::kForDocument, false, true},  // a bank transfer for an invoice
      {VoucherTable::kKW, VoucherRun::kForDocument, true, true},
      {VoucherTable::kKW, VoucherRun::kForDocument, false, false},
  };
  // Runs every case through all five modes. Cash vouchers follow the mode; a bank voucher does so
  // just as a KP made for a document. Where nothing is printed the answer must be kNone in each
  // mode, even in mode 4, which otherwise still composes the page.
  for (const Case& c : cases) {
    for (int mode = 0; mode <= 4; ++mode) {
      SCOPED_TRACE(::testing::Message() << (c.table == VoucherTable::kKP ? "KP" : "KW") << " run "
                                        << static_cast<int>(c.run) << " cash " << c.cash << " mode " << mode);
      EXPECT_EQ(DecidePrint(c.table, c.run, c.cash, mode), c.prints ? by_mode[mode] : S::kNone);
    }
  }
}

const std::string kGolden = KRX_CASH_GOLDEN_DIR;

// Reads in binary, so that pages and golden files are compared byte for byte, line ends included.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The golden file's contents; with KRX_UPDATE_GOLDEN set it is written
// from `actual` first.
std::string Golden(const std::string& name, const std::string& actual) {
  // The stream is a temporary that is closed at the end of this statement, so the file is complete
  // before it is read back. In this mode the comparison matches whatever was composed, so changed
  // golden files have to be looked at by eye. Setting the variable to an empty value is enough to
  // switch it on.
  if (std::getenv("KRX_UPDATE_GOLDEN")) std::ofstream(kGolden + "/" + name, std::ios::binary) << actual;
  return ReadAll(kGolden + "/" + name);
}

// Runs each page once per display code page. The parameter is put into the global gEncoding, and
// TearDown restores both it and the frame table for the tests that follow.
class VoucherPageTest : public ::testing::TestWithParam<unsigned char> {
 protected:
  void SetUp() override {
    saved_ = gEncoding;
    gEncoding = GetParam();
    FillFrameChars(gEncoding, false);
  }
  void TearDown() override {
    gEncoding = saved_;
    FillFrameChars(gEncoding, false);
  }

  // The page as the report writes it, control words shown as <B> </B>
  // <F1> </F1>.
  std::string Compose(const VoucherPage& page) {
    auto* report = new TPrnMgr("./cfg", dir_.path().c_str());
    report->Settings().codes[0] = {'<', 'B', '>'};
    report->Settings().codes[1] = {'<', '/', 'B', '>'};
    report->Settings().codes[12] = {'<', 'F', '1', '>'};
    report->Settings().codes[13] = {'<', '/', 'F', '1', '>'};
    const std::map<std::string, std::string> company = {{"F_Nazwa_k", "Hurtownia \"Kram\" s.c."},
                                                        {"F_A_Kod", "00-950"},
                                                        {"F_A_Miasto", "Warszawa"},
                                                        {"F_A_Ulica", "Prosta 1"},
                                                        {"F_NIP", "526-000-00-00"}};
    // The lookup uses at(), which throws for a key that is not in the map. If the page comes to
    // ask for another company field, the test fails until an entry is added above.
    ComposeVoucherPage(report, page, [&](const char* key) -> std::optional<std::string> {
      return company.at(key);
    });
    const std::string file = (dir_.path() / "page.txt").string();
    EXPECT_TRUE(report->WriteFile(file.c_str()));
    // The file is already written at this point; the report must not be touched after it is
    // disposed of.
    report->DisposeObject(report);
    return ReadAll(file);
  }

  // Keeps one golden file per code page, for example kp_invoice.852 and kp_invoice.iso.
  std::string Suffix() const { return GetParam() == encoding::kIso88592 ? ".iso" : ".852"; }

 private:
  unsigned char saved_ = 0;
  TempDir dir_;
};

// The texts carry double quotes, an apostrophe, a backslash and Polish letters, so that a change
// in how such characters reach the page shows in the golden files. The same texts serve both code
// pages.
VoucherPage Page(VoucherTable table, std::string document) {
  VoucherPage page;
  page.table = table;
  page.date = "2026-02-12";
  page.number = 17;
  page.index = "IDX2026";
  page.name = "Sklep \"Pod Lipą\" O'Neil \\ spółka"_cp852;
  page.description = "Wpłata za Fa VAT 5/M1/IDX2026 'zaliczka'"_cp852;
  page.amount = 1234.5;
  page.document = std::move(document);
  page.first_name = "Jan";
  page.last_name = "Kowalski";
  return page;
}

// An empty document number stands for a voucher that pays no invoice. The two forms have golden
// files of their own, as the page may differ in more than the number.
TEST_P(VoucherPageTest, KpWithAndWithoutAnInvoice) {
  const std::string with = Compose(Page(VoucherTable::kKP, "5/M1/IDX2026"));
  EXPECT_EQ(with, Golden("kp_invoice" + Suffix(), with));
  const std::string without = Compose(Page(VoucherTable::kKP, ""));
  EXPECT_EQ(without, Golden("kp_plain" + Suffix(), without));
}

TEST_P(VoucherPageTest, KwWithAndWithoutAPurchase) {
  const std::string with = Compose(Page(VoucherTable::kKW, "FV 12/2026"));
  EXPECT_EQ(with, Golden("kw_purchase" + Suffix(), with));
  const std::string without = Compose(Page(VoucherTable::kKW, ""));
  EXPECT_EQ(without, Golden("kw_plain" + Suffix(), without));
}

INSTANTIATE_TEST_SUITE_P(DisplayCodePages, VoucherPageTest,
                         ::testing::Values(encoding::kLatin2, encoding::kIso88592),
                         [](const ::testing::TestParamInfo<unsigned char>& info) {
                           // Test names may hold just letters, digits and underscores and must be
                           // unique within the suite, hence no hyphens or dots here.
                           return std::string(info.param == encoding::kIso88592 ? "Iso88592" : "Cp852");
                         });

}  // namespace
}  // namespace krx
