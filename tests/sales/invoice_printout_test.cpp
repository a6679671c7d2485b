// The invoice printout's pieces without a server: the money of the table
// by the invoice's reckoning (the same as the stored Brutto), the VAT
// slots, the buyer's split name, the due date, the note over the summary
// and the frame bytes of both display modes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sales/invoice_printout.h"
#include "tesselkit/encoding.h"
#include "tesselkit/frame.h"

namespace krx {
namespace {

// Builds invoice tables, summaries and heading lines from items in memory and compares them with
// literal text, by column or byte for byte. BuildInvoiceTable yields the rows, the net, VAT and
// gross sums and the rate slots; the sums go on to InvoiceTotalsRow and AmountDueLine, the slots
// to VatSummaryLines. Figures cuts a finished 135-column row back into its money. The output
// depends on the globals gEncoding and FrameChars, so Mode must run before a line is built, and
// TearDown resets both so that no mode leaks into the next test.
class InvoicePrintoutTest : public ::testing::Test {
 protected:
  void SetUp() override { Mode(encoding::kLatin2); }
  void TearDown() override {
    gEncoding = 0;
    FillFrameChars(encoding::kLatin2, false);
  }
  // Letters follow gEncoding and frame pieces follow FrameChars, so the two are changed together;
  // changing one alone would mix two code pages in a row.
  static void Mode(unsigned char encoding) {
    gEncoding = encoding;
    FillFrameChars(encoding, false);
  }
};

// One rate (StVAT.ID) per percent here, unless given.
InvoiceItem Item(const char* name, double quantity, double net, double percent, const char* rate,
                 const char* code = "", long rate_id = 0) {
  InvoiceItem item;
  item.name = name;
  item.quantity = quantity;
  item.unit_net = net;
  item.vat_percent = percent;
  item.vat_name = rate;
  // 23 % becomes rate 2301 and 0 % becomes 1, so equal percents share a rate. The added 1 keeps a
  // derived rate from being 0, which here means not given.
  item.rate = rate_id != 0 ? rate_id : static_cast<long>(percent * 100) + 1;
  item.code = code;
  item.unit = "szt";
  return item;
}

constexpr Reckoning kNet = Reckoning::kPerRateNet;
// This rule rounds the unit gross before multiplying: 32.50 x 1.23 = 39.975 becomes 39.98, twice
// that is 79.96, and the VAT is the remainder, 14.96. kNet taxes the sum instead: 65.00 x 0.23 =
// 14.95.
constexpr Reckoning kBefore = Reckoning::kStoredBefore;

// The totals row's net, VAT and gross fields, by position.
std::string Field(const std::string& row, std::size_t from, std::size_t width) { return row.substr(from, width); }

// The text needs at least one character that is not a blank; with none, substr gets npos and
// throws.
std::string Trimmed(const std::string& text) { return text.substr(text.find_first_not_of(' ')); }

// A summary row's or the totals row's net, rate, VAT and gross.
std::string Figures(const std::string& row) {
  // Money fields are 11 wide and the rate 5, each followed by one frame byte, hence the starts 93,
  // 105, 111 and 123. The rate is left untrimmed because it may be blank, as in a single-entry
  // row.
  return Trimmed(Field(row, 93, 11)) + " /" + Field(row, 105, 5) + " / " + Trimmed(Field(row, 111, 11)) + " / " +
         Trimmed(Field(row, 123, 11));
}

TEST_F(InvoicePrintoutTest, TotalsSummaryAndAmountDueAreTheMoneyPerRate) {
  struct Case {
    Reckoning reckoning;
    std::vector<InvoiceItem> goods, services;
    std::string totals;
    std::vector<std::string> summary;
  };
  const Case cases[] = {
      {kNet, {Item("Kawa", 2, 32.50, 23, "23%")}, {}, "65.00 /  -   / 14.95 / 79.95",
       {"65.00 /  23% / 14.95 / 79.95"}},
      // Stored before: the Brutto stored (and perhaps paid) comes back.
      {kBefore, {Item("Kawa", 2, 32.50, 23, "23%")}, {}, "65.00 /  -   / 14.96 / 79.96",
       {"65.00 /  23% / 14.96 / 79.96"}},
      {kNet, {Item("Kawa", 3, 14.40, 22, "22%")}, {}, "43.20 /  -   / 9.50 / 52.70",
       {"43.20 /  22% / 9.50 / 52.70"}},
      // Unit gross 17.568 rounded to 17.57 before it was multiplied.
      {kBefore, {Item("Kawa", 3, 14.40, 22, "22%")}, {}, "43.20 /  -   / 9.51 / 52.71",
       {"43.20 /  22% / 9.51 / 52.71"}},
      {kNet, {Item("Herbata", 1000, 0.99, 23, "23%")}, {}, "990.00 /  -   / 227.70 / 1217.70",
       {"990.00 /  23% / 227.70 / 1217.70"}},
      // Mixed rates, a service among them: each rate's VAT on its net sum.
      {kNet,
       {Item("A", 3, 10.01, 23, "23%"), Item("C", 7, 4.33, 23, "23%")},
       {Item("Transport", 5, 2.15, 8, "8%")},
       "71.09 /  -   / 14.74 / 85.83",
       {"60.34 /  23% / 13.88 / 74.22", "10.75 /   8% / 0.86 / 11.61"}},
      {kNet, {Item("Chleb", 4, 9.99, 0, "0%")}, {}, "39.96 /  -   / 0.00 / 39.96", {"39.96 /   0% / 0.00 / 39.96"}},
      // Two rates of one printed name: one slot that sums the two rates'
      // figures (0.0046 rounds to 0.00 in each).
      {kNet,
       {Item("A", 1, 0.02, 23, "23%", "", 1), Item("B", 1, 0.02, 23, "23%", "", 9)},
       {},
       "0.04 /  -   / 0.00 / 0.04",
       {"0.04 /  23% / 0.00 / 0.04"}},
  };
  for (const Case& c : cases) {
    // Names the failing case by its totals, since the checks below share one loop.
    SCOPED_TRACE(c.totals);
    const InvoiceTable t = BuildInvoiceTable(c.goods, c.services, {}, false, c.reckoning);
    EXPECT_EQ(Figures(InvoiceTotalsRow(t.net, t.vat, t.gross)), c.totals);
    const std::vector<std::string> summary = VatSummaryLines(t.slots.slots(), "", "");
    // The summary has one line before the slots' rows and one after them, so slot i is found at i
    // + 1.
    ASSERT_EQ(summary.size(), c.summary.size() + 2);
    for (std::size_t i = 0; i < c.summary.size(); ++i) EXPECT_EQ(Figures(summary[i + 1]), c.summary[i]);
    // The gross is what follows the last blank of the expected totals, so the amount due is held
    // to the same figure.
    const std::string gross = c.totals.substr(c.totals.rfind(' ') + 1);
    // The literal is split after \x88 because the following "a" is a hex digit and would be read
    // as part of the escape.
    EXPECT_EQ(AmountDueLine(t.gross), "Do zap\x88" "aty: %BOLD_ON" + gross + " z\x88%BOLD_OFF%CONDENSED_ON ");
  }
}

TEST_F(InvoicePrintoutTest, ALineShowsTheRateOfItsOwnNet) {
  const InvoiceTable t = BuildInvoiceTable({Item("A", 3, 10.01, 23, "23%"), Item("C", 7, 4.33, 23, "23%")},
                                           {Item("Transport", 5, 2.15, 8, "8%")}, {}, false, kNet);
  ASSERT_EQ(t.rows.size(), 3u);
  // A line's VAT is rounded by itself and added to its net: 30.03 + 6.91 = 36.94.
  EXPECT_EQ(Figures(t.rows[0]), "30.03 /  23% / 6.91 / 36.94");  // 6.9069
  EXPECT_EQ(Figures(t.rows[1]), "30.31 /  23% / 6.97 / 37.28");  // 6.9713
  EXPECT_EQ(Figures(t.rows[2]), "10.75 /   8% / 0.86 / 11.61");
  // An invoice stored before prints each line as it was stored.
  const InvoiceTable before = BuildInvoiceTable({Item("Kawa", 2, 32.50, 23, "23%")}, {}, {}, false, kBefore);
  EXPECT_EQ(Figures(before.rows[0]), "65.00 /  23% / 14.96 / 79.96");
}

TEST_F(InvoicePrintoutTest, GoodsThenServicesWithCodesAndOneNumbering) {
  const InvoiceTable t = BuildInvoiceTable({Item("Kawa", 2, 10, 23, "23%", "K-1"), Item("Cukier", 1, 3, 8, "8%", "C-2")},
                                           {Item("Transport", 1, 50, 23, "23%")}, {}, true, kNet);
  // Two goods take an item row and a code row each, and the service takes one row without a code:
  // five in all.
  ASSERT_EQ(t.rows.size(), 5u);
  EXPECT_EQ(t.rows[0], "\xB3  1\xB3Kawa                                    \xB3              \xB3    2.00\xB3"
                       "       szt\xB3      10.00\xB3      20.00\xB3  23%\xB3       4.60\xB3      24.60\xB3");
  EXPECT_EQ(t.rows[1].substr(0, 14), "\xB3   \xB3K-1      ");
  EXPECT_EQ(t.rows[1].size(), 135u);
  EXPECT_EQ(t.rows[2].substr(0, 4), "\xB3  2");
  // The number counts items, not rows: code rows leave the cell blank, and the service carries on
  // from the goods with 3.
  EXPECT_EQ(t.rows[4].substr(0, 14), "\xB3  3\xB3Transport");
  ASSERT_EQ(t.slots.slots().size(), 2u);
  EXPECT_EQ(t.slots.slots()[0].name, "23%");
  // Goods and services share the slot of their rate: 2 x 10 for Kawa and 50 for Transport.
  EXPECT_DOUBLE_EQ(t.slots.slots()[0].net, 70);
}

TEST_F(InvoicePrintoutTest, SingleEntryPrintsOneRowAfterTheCodes) {
  SingleEntry single{"Materialy biurowe", "22.22", "kpl", 2};
  InvoiceTable t = BuildInvoiceTable({Item("A", 3, 10, 23, "23%", "A1"), Item("B", 1, 4, 23, "23%", "B1")}, {},
                                     single, true, kNet);
  // With a single entry the goods keep their code rows but lose their own item rows: two code
  // rows, then the entry.
  ASSERT_EQ(t.rows.size(), 3u);
  EXPECT_EQ(t.rows[0].substr(0, 8), "\xB3   \xB3" "A1 ");
  // The price is worked back from the goods' net: 3 x 10 + 4 = 34.00, divided by the entry's
  // quantity 2, gives 17.00. The rate cell stays blank.
  EXPECT_EQ(t.rows[2], "\xB3  1\xB3Materialy biurowe                       \xB3         22.22\xB3    2.00\xB3"
                       "       kpl\xB3      17.00\xB3      34.00\xB3     \xB3       7.82\xB3      41.82\xB3");
  // The goods' money is reckoned together: the rate of their net sum, or
  // for an invoice stored before, its rule.
  for (const auto& [reckoning, vat_gross] : {std::pair{kNet, "14.95 / 79.95"}, std::pair{kBefore, "14.96 / 79.96"}}) {
    // Two goods tell the rules apart: taxed singly, 7.475 rounds to 7.48 twice and gives 14.96, so
    // 14.95 can come only from taxing the joint 65.00.
    t = BuildInvoiceTable({Item("A", 1, 32.50, 23, "23%"), Item("B", 1, 32.50, 23, "23%")}, {}, single, false,
                          reckoning);
    ASSERT_EQ(t.rows.size(), 1u);
    EXPECT_EQ(Figures(t.rows[0]), std::string("65.00 /      / ") + vat_gross);
    EXPECT_EQ(Figures(InvoiceTotalsRow(t.net, t.vat, t.gross)), std::string("65.00 /  -   / ") + vat_gross);
  }
  // A quantity of 0 prints a price of 0.00, never "inf".
  single.quantity = 0;
  t = BuildInvoiceTable({Item("A", 3, 10, 23, "23%")}, {}, single, false, kNet);
  ASSERT_EQ(t.rows.size(), 1u);
  // Columns 81 to 91 hold the price and 92 its closing frame piece.
  EXPECT_EQ(t.rows[0].substr(81, 12), "       0.00\xB3");
}

TEST_F(InvoicePrintoutTest, TenSlotsAndTheEleventhRateOnlyInTheTotals) {
  std::vector<InvoiceItem> goods;
  for (int i = 0; i < 11; ++i) goods.push_back(Item("X", 1, 10, i, ("R" + std::to_string(i)).c_str()));
  // R1 comes back when the ten slots are already full: it must join its existing slot, not be
  // dropped like R10.
  goods.push_back(Item("Y", 1, 10, 1, "R1"));
  const InvoiceTable t = BuildInvoiceTable(goods, {}, {}, false, kNet);
  ASSERT_EQ(t.slots.slots().size(), 10u);
  EXPECT_EQ(t.slots.slots()[9].name, "R9");
  EXPECT_DOUBLE_EQ(t.slots.slots()[1].net, 20);
  // Twelve items of 10 each, R10's included, although the slots together hold just 110.
  EXPECT_DOUBLE_EQ(t.net, 120);
  const std::vector<std::string> summary = VatSummaryLines(t.slots.slots(), "", "");
  EXPECT_EQ(summary.size(), 12u);
}

TEST_F(InvoicePrintoutTest, NoteOverTheFirstSummaryRowStopsBeforeItsFrame) {
  const std::vector<VatSlot> slots = {{"22%", 10, 2.2, 12.2}, {"7%", 1, 0.07, 1.07}};
  const std::vector<std::string> plain = VatSummaryLines(slots, "Paragon KRX000007", "");
  ASSERT_EQ(plain.size(), 4u);
  EXPECT_EQ(plain[0].substr(0, 20), "  Paragon KRX000007 ");
  // From column 92 on the rule is all frame: runs of 11, 5, 11 and 11 line pieces under the net,
  // rate, VAT and gross columns.
  EXPECT_EQ(plain[0].substr(92), "\xC3\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC4\xC4\xC5"
                                 "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
                                 "\xC4\xC4\xC4\xB4");
  const std::string note(120, 'n');
  const std::vector<std::string> noted = VatSummaryLines(slots, "", note);
  EXPECT_EQ(noted[1].substr(0, 2), "  ");
  // The note starts at column 2 and is cut to 90 characters, so it ends at 91, just before the
  // frame at 92.
  EXPECT_EQ(noted[1].substr(2, 90), std::string(90, 'n'));
  EXPECT_EQ(noted[1].substr(92), plain[1].substr(92));
  EXPECT_EQ(noted[2], plain[2]);
  // A short note is followed by blanks, which keeps the frame columns in place.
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
      // Read after Mode, so the line piece is that of the mode under test; the checks below
      // replace it where a column edge falls.
      unsigned char expected = FrameChars[frame::kHLine];
      if (i == 0) expected = c.corner;
      // The five columns on the left end at this rule and get bottom pieces, while the money
      // columns from 92 run on into the totals and get crosses.
      if (i == 4 || i == 45 || i == 60 || i == 69 || i == 80) expected = c.bottom;
      if (i == 92 || i == 104 || i == 110 || i == 122) expected = c.cross;
      if (i == 134) expected = c.right;
      // Plain char may be signed, and then 192 would compare as a negative number.
      EXPECT_EQ(static_cast<unsigned char>(rule[i]), expected) << int(c.encoding) << " at " << i;
    }
    EXPECT_EQ(InvoiceTableHead()[1].size(), 135u);
  }
}

TEST_F(InvoicePrintoutTest, BuyerNameOverSixtyCharactersGoesOnTwoBoldLines) {
  const std::string name60(60, 'a');
  EXPECT_EQ(BuyerLines({name60, "ul. A", "1", "2"})[0], "  ODBIORCA: %BOLD_ON" + name60 + "%BOLD_OFF");
  EXPECT_EQ(BuyerLines({name60, "ul. A", "1", "2"})[1], "              Adres: ul. A");
  // The 61st character starts a second line, indented by 12 to stand under the name. It pushes the
  // address to index 2 and the NIP line to 3. Quotes and the backslash print as they are.
  const std::vector<std::string> lines = BuyerLines({name60 + "b\"'\\", "", "1", "2"});
  EXPECT_EQ(lines[0], "  ODBIORCA: %BOLD_ON" + name60 + "%BOLD_OFF");
  EXPECT_EQ(lines[1], "            %BOLD_ONb\"'\\%BOLD_OFF");
  EXPECT_EQ(lines[3], "                NIP: 1   REGON: 2");
}

TEST_F(InvoicePrintoutTest, DueDateAndDateLines) {
  EXPECT_EQ(DueText("2004-05-12", 14), "2004.05.26 (14 dni)");
  // The days are counted over the month and the year: 25 December plus 7 is 1 January.
  EXPECT_EQ(DueText("2004-12-25", 7), "2005.01.01 (7 dni)");
  // With no days to wait, the bracketed count is left out.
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
  // Comparing the whole list also shows that the unset NIP leaves no empty line or label behind.
  EXPECT_EQ(SellerLines(s, false),
            (std::vector<std::string>{"%CONDENSED_OFFSPRZEDAWCA: %BOLD_ONFirma%BOLD_OFF",
                                      "            Adres: 00-950 Warszawa ul. Prosta 1", "   REGON: 0123",
                                      "                   11 2222"}));
  s.nip = "525";
  // Without a street the whole address line goes, though postcode and city are still set, so the
  // NIP line moves up to index 1.
  s.street.reset();
  EXPECT_EQ(SellerLines(s, false)[1], "              NIP: 525   REGON: 0123");
  // The flag moves REGON from the NIP line to a line of its own.
  EXPECT_EQ(SellerLines(s, true)[1], "              NIP: 525");
  EXPECT_EQ(SellerLines(s, true)[2], "            REGON: 0123");
}

TEST_F(InvoicePrintoutTest, TitleAndPolishLettersInTheIsoMode) {
  EXPECT_EQ(InvoiceTitleLine("FAKTURA VAT", "7/M1/IDX"),
            "    %FONT1_ONFAKTURA VAT nr 7/M1/IDX%FONT1_OFF  ORYGINA\x9D / KOPIA");
  // The letter is encoded when the line is built, so the mode must change before the call: the
  // same Polish capital is \x9D in the first mode and \xA3 in this one.
  Mode(encoding::kIso88592);
  EXPECT_EQ(InvoiceTitleLine("FAKTURA VAT", "7/M1/IDX"),
            "    %FONT1_ONFAKTURA VAT nr 7/M1/IDX%FONT1_OFF  ORYGINA\xA3 / KOPIA");
}

}  // namespace
}  // namespace krx
