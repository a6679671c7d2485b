// The invoice printout's pieces without a server: the money of the table
// (the same as the stored Brutto), the VAT slots, the buyer's split name,
// the due date, the note over the summary and the frame bytes of both
// display modes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sales/invoice_printout.h"
#include "tesselkit/encoding.h"
#include "tesselkit/frame.h"

namespace krx {
namespace {

class InvoicePrintoutTest : public ::testing::Test {
 protected:
  void SetUp() override { Mode(encoding::kLatin2); }
  void TearDown() override {
    gEncoding = 0;
    FillFrameChars(encoding::kLatin2, false);
  }
  static void Mode(unsigned char encoding) {
    gEncoding = encoding;
    FillFrameChars(encoding, false);
  }
};

InvoiceItem Item(const char* name, double quantity, double net, double percent, const char* rate,
                 const char* code = "") {
  InvoiceItem item;
  item.name = name;
  item.quantity = quantity;
  item.unit_net = net;
  item.vat_percent = percent;
  item.vat_name = rate;
  item.code = code;
  item.unit = "szt";
  return item;
}

// The totals row's net, VAT and gross fields, by position.
std::string Field(const std::string& row, std::size_t from, std::size_t width) { return row.substr(from, width); }

TEST_F(InvoicePrintoutTest, TotalsFollowTheSalesMoneyFunction) {
  struct Case {
    std::vector<InvoiceItem> goods;
    const char* net;
    const char* vat;
    const char* gross;
  };
  const Case cases[] = {
      // Unit gross 17.568 rounds to 17.57 before it is multiplied.
      {{Item("Kawa", 3, 14.40, 22, "22%")}, "      43.20", "       9.51", "      52.71"},
      // 9.99 less 10 % is stored as 8.99: unit gross 10.97.
      {{Item("Herbata", 100, 8.99, 22, "22%")}, "     899.00", "     198.00", "    1097.00"},
      {{Item("A", 3, 10, 23, "23%"), Item("B", 1, 0.333, 23, "23%")}, "      30.33", "       6.98", "      37.31"},
  };
  for (const Case& c : cases) {
    const InvoiceTable t = BuildInvoiceTable(c.goods, {}, {}, false);
    const std::string totals = InvoiceTotalsRow(t.net, t.vat, t.gross);
    EXPECT_EQ(Field(totals, 93, 11), c.net);
    EXPECT_EQ(Field(totals, 111, 11), c.vat);
    EXPECT_EQ(Field(totals, 123, 11), c.gross);
    const std::string gross(c.gross);
    EXPECT_EQ(AmountDueLine(t.gross), "Do zap\x88" "aty: %BOLD_ON" + gross.substr(gross.find_first_not_of(' ')) +
                                          " z\x88%BOLD_OFF%CONDENSED_ON ");
  }
}

TEST_F(InvoicePrintoutTest, GoodsThenServicesWithCodesAndOneNumbering) {
  const InvoiceTable t = BuildInvoiceTable({Item("Kawa", 2, 10, 23, "23%", "K-1"), Item("Cukier", 1, 3, 8, "8%", "C-2")},
                                           {Item("Transport", 1, 50, 23, "23%")}, {}, true);
  ASSERT_EQ(t.rows.size(), 5u);
  EXPECT_EQ(t.rows[0], "\xB3  1\xB3Kawa                                    \xB3              \xB3    2.00\xB3"
                       "       szt\xB3      10.00\xB3      20.00\xB3  23%\xB3       4.60\xB3      24.60\xB3");
  EXPECT_EQ(t.rows[1].substr(0, 14), "\xB3   \xB3K-1      ");
  EXPECT_EQ(t.rows[1].size(), 135u);
  EXPECT_EQ(t.rows[2].substr(0, 4), "\xB3  2");
  EXPECT_EQ(t.rows[4].substr(0, 14), "\xB3  3\xB3Transport");
  ASSERT_EQ(t.slots.slots().size(), 2u);
  EXPECT_EQ(t.slots.slots()[0].name, "23%");
  EXPECT_DOUBLE_EQ(t.slots.slots()[0].net, 70);
}

TEST_F(InvoicePrintoutTest, SingleEntryPrintsOneRowAfterTheCodes) {
  SingleEntry single{"Materialy biurowe", "22.22", "kpl", 2};
  InvoiceTable t = BuildInvoiceTable({Item("A", 3, 10, 23, "23%", "A1"), Item("B", 1, 4, 23, "23%", "B1")}, {},
                                     single, true);
  ASSERT_EQ(t.rows.size(), 3u);
  EXPECT_EQ(t.rows[0].substr(0, 8), "\xB3   \xB3" "A1 ");
  EXPECT_EQ(t.rows[2], "\xB3  1\xB3Materialy biurowe                       \xB3         22.22\xB3    2.00\xB3"
                       "       kpl\xB3      17.00\xB3      34.00\xB3     \xB3       7.82\xB3      41.82\xB3");
  // A quantity of 0 prints a price of 0.00, never "inf".
  single.quantity = 0;
  t = BuildInvoiceTable({Item("A", 3, 10, 23, "23%")}, {}, single, false);
  ASSERT_EQ(t.rows.size(), 1u);
  EXPECT_EQ(t.rows[0].substr(81, 12), "       0.00\xB3");
}

TEST_F(InvoicePrintoutTest, TenSlotsAndTheEleventhRateOnlyInTheTotals) {
  std::vector<InvoiceItem> goods;
  for (int i = 0; i < 11; ++i) goods.push_back(Item("X", 1, 10, i, ("R" + std::to_string(i)).c_str()));
  goods.push_back(Item("Y", 1, 10, 1, "R1"));
  const InvoiceTable t = BuildInvoiceTable(goods, {}, {}, false);
  ASSERT_EQ(t.slots.slots().size(), 10u);
  EXPECT_EQ(t.slots.slots()[9].name, "R9");
  EXPECT_DOUBLE_EQ(t.slots.slots()[1].net, 20);
  EXPECT_DOUBLE_EQ(t.net, 120);
  const std::vector<std::string> summary = VatSummaryLines(t.slots.slots(), "", "");
  EXPECT_EQ(summary.size(), 12u);
}

TEST_F(InvoicePrintoutTest, NoteOverTheFirstSummaryRowStopsBeforeItsFrame) {
  const std::vector<VatSlot> slots = {{"22%", 10, 2.2, 12.2}, {"7%", 1, 0.07, 1.07}};
  const std::vector<std::string> plain = VatSummaryLines(slots, "Paragon KRX000007", "");
  ASSERT_EQ(plain.size(), 4u);
  EXPECT_EQ(plain[0].substr(0, 20), "  Paragon KRX000007 ");
  EXPECT_EQ(plain[0].substr(92), "\xC3\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC4\xC4\xC5"
                                 "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
                                 "\xC4\xC4\xC4\xB4");
  const std::string note(120, 'n');
  const std::vector<std::string> noted = VatSummaryLines(slots, "", note);
  EXPECT_EQ(noted[1].substr(0, 2), "  ");
  EXPECT_EQ(noted[1].substr(2, 90), std::string(90, 'n'));
  EXPECT_EQ(noted[1].substr(92), plain[1].substr(92));
  EXPECT_EQ(noted[2], plain[2]);
  EXPECT_EQ(VatSummaryLines(slots, "", "Dziekujemy")[1].substr(0, 14), "  Dziekujemy  ");
}

TEST_F(InvoicePrintoutTest, ClosingRuleBytesFollowTheDisplayMode) {
  struct Case {
    unsigned char encoding;
    unsigned char corner, bottom, cross, right;
  };
  for (const Case c : {Case{encoding::kLatin2, 192, 193, 197, 180}, Case{encoding::kIso88592, 131, 139, 143, 141}}) {
    Mode(c.encoding);
    const std::string rule = InvoiceClosingRule();
    ASSERT_EQ(rule.size(), 135u);
    for (std::size_t i = 0; i < rule.size(); ++i) {
      unsigned char expected = FrameChars[frame::kHLine];
      if (i == 0) expected = c.corner;
      if (i == 4 || i == 45 || i == 60 || i == 69 || i == 80) expected = c.bottom;
      if (i == 92 || i == 104 || i == 110 || i == 122) expected = c.cross;
      if (i == 134) expected = c.right;
      EXPECT_EQ(static_cast<unsigned char>(rule[i]), expected) << int(c.encoding) << " at " << i;
    }
    EXPECT_EQ(InvoiceTableHead()[1].size(), 135u);
  }
}

TEST_F(InvoicePrintoutTest, BuyerNameOverSixtyCharactersGoesOnTwoBoldLines) {
  const std::string name60(60, 'a');
  EXPECT_EQ(BuyerLines({name60, "ul. A", "1", "2"})[0], "  ODBIORCA: %BOLD_ON" + name60 + "%BOLD_OFF");
  EXPECT_EQ(BuyerLines({name60, "ul. A", "1", "2"})[1], "              Adres: ul. A");
  const std::vector<std::string> lines = BuyerLines({name60 + "b\"'\\", "", "1", "2"});
  EXPECT_EQ(lines[0], "  ODBIORCA: %BOLD_ON" + name60 + "%BOLD_OFF");
  EXPECT_EQ(lines[1], "            %BOLD_ONb\"'\\%BOLD_OFF");
  EXPECT_EQ(lines[3], "                NIP: 1   REGON: 2");
}

TEST_F(InvoicePrintoutTest, DueDateAndDateLines) {
  EXPECT_EQ(DueText("2004-05-12", 14), "2004.05.26 (14 dni)");
  EXPECT_EQ(DueText("2004-12-25", 7), "2005.01.01 (7 dni)");
  EXPECT_EQ(DueText("2004-05-12", 0), "2004.05.12");
  const std::vector<std::string> lines = InvoiceDateLines("2004-05-12", "2004-05-13", "przelew", 14);
  EXPECT_EQ(lines[0], "  Data sprzeda\xBE" "y: 2004-05-12            Spos\xA2" "b zap\x88" "aty: przelew");
  EXPECT_EQ(lines[1], "Data wystawienia: 2004-05-13            Termin zap\x88" "aty: 2004.05.26 (14 dni)");
}

TEST_F(InvoicePrintoutTest, SellerLinesLeaveOutMissingKeys) {
  Seller s;
  s.name = "Firma";
  s.postcode = "00-950";
  s.city = "Warszawa";
  s.street = "Prosta 1";
  s.regon = "0123";
  s.bank_account = "11 2222";
  EXPECT_EQ(SellerLines(s, false),
            (std::vector<std::string>{"%CONDENSED_OFFSPRZEDAWCA: %BOLD_ONFirma%BOLD_OFF",
                                      "            Adres: 00-950 Warszawa ul. Prosta 1", "   REGON: 0123",
                                      "                   11 2222"}));
  s.nip = "525";
  s.street.reset();
  EXPECT_EQ(SellerLines(s, false)[1], "              NIP: 525   REGON: 0123");
  EXPECT_EQ(SellerLines(s, true)[1], "              NIP: 525");
  EXPECT_EQ(SellerLines(s, true)[2], "            REGON: 0123");
}

TEST_F(InvoicePrintoutTest, TitleAndPolishLettersInTheIsoMode) {
  EXPECT_EQ(InvoiceTitleLine("FAKTURA VAT", "7/M1/IDX"),
            "    %FONT1_ONFAKTURA VAT nr 7/M1/IDX%FONT1_OFF  ORYGINA\x9D / KOPIA");
  Mode(encoding::kIso88592);
  EXPECT_EQ(InvoiceTitleLine("FAKTURA VAT", "7/M1/IDX"),
            "    %FONT1_ONFAKTURA VAT nr 7/M1/IDX%FONT1_OFF  ORYGINA\xA3 / KOPIA");
}

}  // namespace
}  // namespace krx
