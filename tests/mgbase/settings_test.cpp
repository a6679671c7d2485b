/*
 * Checks how the print and sales settings are read from the configuration file, which each test
 * writes as text in a temporary directory. Both readers take the path and return a filled
 * structure, so a missing file, section or key, or a damaged value, shows up as a default and not
 * as an error.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "mgbase/settings.h"
#include "tests/support/scratch.h"

namespace krx {
namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { path_ = (dir_.path() / "krx-mg.cfg").string(); }
  // Opening with "w" empties the file first, so a case never sees the settings of the one before.
  void WriteFile(const std::string& text) {
    std::FILE* f = std::fopen(path_.c_str(), "w");
    std::fputs(text.c_str(), f);
    std::fclose(f);
  }

  TempDir dir_;
  std::string path_;
};

TEST_F(SettingsTest, MissingFileGivesTheDefaults) {
  const PrintSettings p = ReadPrintSettings(path_);
  for (unsigned char m : p.print_modes) EXPECT_EQ(m, 0);
  // The default printer is 1 and not 0, unlike the other numbers.
  EXPECT_EQ(p.default_printer, 1);
  EXPECT_FALSE(p.fiscal);
  const SalesOptions o = ReadSalesOptions(path_);
  EXPECT_EQ(o.brutto + o.ceny + o.zaokr + o.rabat + o.kody + o.stmin + o.mono, 0);
}

TEST_F(SettingsTest, ValuesAreReadFromTheirSections) {
  // Digits count up to the first other character: 2abc reads as 2 and "3 trzecia" as 3, while x
  // has none and gives 0.
  WriteFile(
      "[FAVAT]\npmode=1\n[WZ]\npmode=2\n[KP]\npmode=3\n[MM]\npmode=x\n[PZ]\npmode=2abc\n[KW]\n"
      "[DEFPRN]\nselect=3 trzecia\n[FISKALNA]\nselect=1\n"
      "[SPRZEDAZ]\nbrutto=1\nceny=3\nzaokr=2\nrabat=1\nkody=1\nstmin=1\n[APLIKACJA]\nmono=1\n");
  const PrintSettings p = ReadPrintSettings(path_);
  EXPECT_EQ(p.mode(PrintedDocument::kInvoice), 1);
  EXPECT_EQ(p.mode(PrintedDocument::kGoodsIssue), 2);
  EXPECT_EQ(p.mode(PrintedDocument::kCashReceipt), 3);
  EXPECT_EQ(p.mode(PrintedDocument::kTransfer), 0) << "damaged value";
  EXPECT_EQ(p.mode(PrintedDocument::kGoodsReceived), 2);
  EXPECT_EQ(p.mode(PrintedDocument::kCashPayment), 0) << "missing key";
  EXPECT_EQ(p.default_printer, 3);
  EXPECT_TRUE(p.fiscal);
  const SalesOptions o = ReadSalesOptions(path_);
  EXPECT_EQ(o.brutto, 1);
  EXPECT_EQ(o.ceny, 3);
  EXPECT_EQ(o.zaokr, 2);
  EXPECT_EQ(o.rabat, 1);
  EXPECT_EQ(o.kody, 1);
  EXPECT_EQ(o.stmin, 1);
  EXPECT_EQ(o.mono, 1);
}

TEST_F(SettingsTest, PrinterAndFiscalEdgeCases) {
  struct Case {
    const char* defprn;
    const char* fiskalna;
    int printer;
    bool fiscal;
  };
  // Printers 1 to 5 are accepted; 0, 6, 9 and a text without a leading digit fall back to 1, and
  // so does " 2 druga" because of its blank. The fiscal switch is read as a number and is on only
  // for 1: 01, 1x and " 1" pass, while 2, -1 and 65537 don't, though the low 16 bits of 65537 are
  // 1.
  const Case cases[] = {
      {"", "", 1, false},          {"5 piata", "2", 5, false},  {"x", "01", 1, true},
      {"0 zero", "1x", 1, true},   {"6", " 1", 1, true},        {"9 dziewiata", "-1", 1, false},
      {" 2 druga", "65537", 1, false},
  };
  for (const Case& c : cases) {
    WriteFile(std::string("[DEFPRN]\nselect=") + c.defprn + "\n[FISKALNA]\nselect=" + c.fiskalna + "\n");
    const PrintSettings p = ReadPrintSettings(path_);
    EXPECT_EQ(p.default_printer, c.printer) << c.defprn;
    EXPECT_EQ(p.fiscal, c.fiscal) << c.fiskalna;
  }
}

}  // namespace
}  // namespace krx
