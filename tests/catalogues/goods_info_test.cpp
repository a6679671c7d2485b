// The goods information window's arithmetic and texts, without a terminal
// or a server.
#include "catalogues/goods_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <string>

#include "tesselkit/encoding.h"
#include "tesselkit/frame.h"
#include "tesselkit/literal.h"
#include "tesselkit/numtext.h"

namespace krx {
namespace {

// The texts under test depend on the global encoding and frame characters, so both are set before
// each test.
class GoodsInfoText : public ::testing::Test {
 protected:
  void SetUp() override {
    gEncoding = encoding::kLatin2;
    FillFrameChars(encoding::kLatin2, false);
  }
  void TearDown() override { gEncoding = saved_; }

  // "|" in an expected text stands for the display's vertical line.
  static std::string V(std::string text) {
    std::replace(text.begin(), text.end(), '|', static_cast<char>(FrameChars[frame::kVLine]));
    return text;
  }

  // Initialised when the fixture is constructed, before SetUp overwrites the global, so TearDown
  // can put back the encoding that was there before the test.
  unsigned char saved_ = gEncoding;
};

// Fills only the fields the texts are built from. The VAT rate is narrowed to one byte, so callers
// must stay within 0 to 255.
GoodsInfoCard Item(const char* code, const char* name, double stock, double price, int vat, double margin) {
  GoodsInfoCard item;
  item.id = 7;
  item.code = code;
  item.name = name;
  item.stock = stock;
  item.price = price;
  item.vat = static_cast<unsigned char>(vat);
  item.margin = margin;
  item.remarks = "---";
  return item;
}

// Batches at 10.00 and 14.00, VAT 22, margin 25, set price 100.00.
TEST_F(GoodsInfoText, PricesNetAndGrossWithAndWithoutDiscount) {
  struct Case {
    const char* what;
    const char* lowest;
    const char* highest;
    bool discountOn;
    int discount;
    // lowest, highest, middle, at the margin, set price: net and gross each
    const char* values[10];
    const char* discountText;
  };
  // The middle price is (10 + 14) / 2 = 12.00; a margin of 25 makes it 15.00 net and 18.30 gross
  // at 22% VAT. A 10% discount lowers only the two sale prices, 15.00 to 13.50 and 100.00 to
  // 90.00, and leaves the purchase prices alone. The first case passes a discount of 10 with the
  // switch off, to show that the number is then ignored and its slot stays blank.
  const Case cases[] = {
      {"no discount",
       "10.00",
       "14.00",
       false,
       10,
       {"10.00", "12.20", "14.00", "17.08", "12.00", "14.64", "15.00", "18.30", "100.00", "122.00"},
       "    "},
      {"10 % customer",
       "10.00",
       "14.00",
       true,
       10,
       {"10.00", "12.20", "14.00", "17.08", "12.00", "14.64", "13.50", "16.47", "90.00", "109.80"},
       " 10%"},
      {"Rabat without a customer",
       "10.00",
       "14.00",
       true,
       0,
       {"10.00", "12.20", "14.00", "17.08", "12.00", "14.64", "15.00", "18.30", "100.00", "122.00"},
       "  0%"},
      {"no batch (NULL)",
       nullptr,
       nullptr,
       false,
       0,
       {"0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "100.00", "122.00"},
       "    "},
  };
  const GoodsInfoCard item = Item("A1", "Wiertarka", 3, 100, 22, 25);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const GoodsInfoTexts t = GoodsInfoValues(item, PurchasePricesOf(c.lowest, c.highest), c.discountOn, c.discount);
    for (int i = 0; i < 10; ++i) {
      // Slots 4 to 13 hold the ten amounts, net in the even slots and gross in the odd ones, each
      // right-aligned in 12 cells.
      EXPECT_EQ(t[4 + i], std::string(12 - std::string(c.values[i]).size(), ' ') + c.values[i]) << "slot " << 4 + i;
    }
    EXPECT_EQ(t[14], c.discountText);
    EXPECT_EQ(t[0], "3.00        ");
    EXPECT_EQ(t[2], " 22%");
    EXPECT_EQ(t[3], " 25%   ");
  }
}

// The card's margin as stored, a sale below cost included, and the prices
// the sale would charge at it: batches at 10.00 and 14.00, VAT 22.
TEST_F(GoodsInfoText, TheStoredMarginAndThePricesTheSaleGivesAtIt) {
  struct Case {
    double margin;
    const char* slot;  // the margin slot, up to "cena ustal."
    const char* row;   // the margin column of list kind 3
    const char* net;   // the sale price at the margin, net and gross
    const char* gross;
  };
  // The slot has seven cells, sign and "%" included: "-99.99%" just fits, while 1234.56 would need
  // eight and becomes asterisks. The prices are still worked out from the real margin: at -20 the
  // middle price 12.00 gives 9.60, and 9.60 * 1.22 = 11.712 shows as 11.71. At -99.99 the price is
  // 0.0012, which rounds to 0.00.
  const Case cases[] = {
      {25, " 25%   ", " 25%", "15.00", "18.30"},
      {0, "  0%   ", "  0%", "12.00", "14.64"},
      {-20, " -20%  ", "-20%", "9.60", "11.71"},
      {-100, " -100% ", "-100%", "0.00", "0.00"},
      {12.5, " 12.5% ", "12.5%", "13.50", "16.47"},
      {-99.99, "-99.99%", "-99.99%", "0.00", "0.00"},
      {256, " 256%  ", "256%", "42.72", "52.12"},
      {999999, "999999%", "999999%", "120011.88", "146414.49"},
      // Past the slot: a mark, never another figure.
      {1000000, "******%", "******%", "120012.00", "146414.64"},
      {1234.56, "******%", "******%", "160.15", "195.38"},
  };
  const PurchasePrices prices = PurchasePricesOf("10.00", "14.00");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.margin);
    const GoodsInfoCard item = Item("A1", "X", 3, 100, 22, c.margin);
    const GoodsInfoTexts t = GoodsInfoValues(item, prices, false, 0);
    EXPECT_EQ(t[3], c.slot);
    // Name, code and price with their bars take the row's first 65 cells.
    EXPECT_EQ(GoodsInfoRow(item, 3).substr(65), c.row);
    // The expected figures go through AmountText as well, so this compares the amounts; other
    // tests check the alignment itself.
    EXPECT_EQ(t[10], AmountText(TextToDouble(c.net), 12));
    EXPECT_EQ(t[11], AmountText(TextToDouble(c.gross), 12));
  }
}

TEST_F(GoodsInfoText, CalculatorAndPercentColumns) {
  EXPECT_EQ(AmountText(MarginPrice(100, 20), 12), "      120.00");
  EXPECT_EQ(AmountText(GrossOf(MarginPrice(100, 20), 7), 12), "      128.40");
  EXPECT_EQ(AmountText(MarginPrice(0, 500), 12), "        0.00");
  // The largest price a card holds, and its gross, are wider than a slot.
  EXPECT_EQ(AmountText(999999999.99, 12), "999999999.99");
  // The amount needs 13 characters in a slot of 12, so the whole slot turns to asterisks instead
  // of losing a digit. The 12-character amounts before and after it, the negative one with its
  // sign, still fit.
  EXPECT_EQ(AmountText(9999999999.99, 12), "************");
  EXPECT_EQ(AmountText(GrossOf(9999999999.99, 23), 12, true), "************");
  EXPECT_EQ(AmountText(-99999999.99, 12), "-99999999.99");

  // Whole percents: the fraction dropped, clamped rather than wrapped.
  const std::pair<const char*, int> percents[] = {{"22.00", 22},        {"7.5", 7}, {"255", 255}, {"256", 255},
                                                  {"99999999999", 255}, {"-1", 0},  {"", 0},      {nullptr, 0}};
  // A null pointer must not be streamed as a C string, hence the "NULL" label for that case.
  for (const auto& [text, want] : percents) EXPECT_EQ(WholePercent(text), want) << (text ? text : "NULL");
}

TEST_F(GoodsInfoText, AmountsKeepThePointInAPolishLocale) {
  // Copied at once, because a later setlocale call may overwrite the string that the pointer
  // refers to.
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  if (std::setlocale(LC_NUMERIC, "pl_PL.utf8") == nullptr) GTEST_SKIP() << "no pl_PL.utf8 locale";
  // Both texts are made under the Polish locale but checked only after the old one is back, so a
  // failed check cannot leave the comma locale to later tests.
  const std::string net = AmountText(1234.5, 12), left = AmountText(0.5, 12, true);
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(net, "     1234.50");
  EXPECT_EQ(left, "0.50        ");
}

TEST_F(GoodsInfoText, ListHeadersAndRowsOfEveryKind) {
  const GoodsInfoCard withStock = Item("A001", "Młotek"_cp852, 5.5, 12.5, 22, 25);
  const GoodsInfoCard noStock = Item("B2", "Gwoździe"_cp852, 0, 1234.567, 7, 44);
  const std::string ilosc = "Ilość"_cp852, marza = "Marża"_cp852;
  const std::string mlotek = "Młotek"_cp852, gwozdzie = "Gwoździe"_cp852;
  // Pads by bytes, which are cells here since CP852 has one byte per letter. A text already n
  // bytes long or longer comes back uncut.
  auto pad = [](std::string s, std::size_t n) { return s.size() < n ? s.append(n - s.size(), ' ') : s; };

  struct Case {
    unsigned kind;
    std::string header;
    std::string row, rowNoStock;
  };
  // Zero stock shows as "<brak>" where a quantity would stand, and 1234.567 is rounded to 1234.57.
  // The "~" marks around the hot letter count as bytes in the padded headers. Kind 4 stands for an
  // unknown kind: a blank header and a row of one blank.
  const Case cases[] = {
      {0, V(pad("~K~od          |Nazwa                                |     " + ilosc + "|        Cena ", 77)),
       V("A001         |" + pad(mlotek, 37) + "|      5.50|       12.50"),
       V("B2           |" + pad(gwozdzie, 37) + "|    <brak>|     1234.57")},
      {1, V(pad("~N~azwa" + std::string(35, ' ') + "|     " + ilosc + "|        Cena ", 77)),
       V(pad(mlotek, 40) + "|      5.50|       12.50"), V(pad(gwozdzie, 40) + "|    <brak>|     1234.57")},
      {2, V(pad("~N~azwa" + std::string(35, ' ') + "|        Cena ", 77)), V(pad(mlotek, 40) + "|       12.50"),
       V(pad(gwozdzie, 40) + "|     1234.57")},
      {3, V(pad("~N~azwa" + std::string(32, ' ') + "|Kod          |        Cena|" + marza + "[%] ", 77)),
       V(pad(mlotek, 37) + "|A001         |       12.50| 25%"),
       V(pad(gwozdzie, 37) + "|B2           |     1234.57| 44%")},
      {4, std::string(77, ' '), " ", " "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(GoodsInfoHeader(c.kind), c.header);
    EXPECT_EQ(GoodsInfoRow(withStock, c.kind), c.row);
    EXPECT_EQ(GoodsInfoRow(noStock, c.kind), c.rowNoStock);
  }
  // The search text follows the list's first column: the code for kind 0, the name for kind 3.
  EXPECT_EQ(GoodsInfoSearchText(withStock, 0), "A001");
  EXPECT_EQ(GoodsInfoSearchText(withStock, 3), mlotek);
}

TEST_F(GoodsInfoText, ValueSlotsKeepTheirBoxes) {
  // Negative stock and a remark of 60 characters test the limits of the boxes; the remark is cut
  // to 40.
  GoodsInfoCard item = Item("A1", "X", -2, 0, 0, 0);
  item.remarks = std::string(60, 'u');
  const GoodsInfoTexts t = GoodsInfoValues(item, PurchasePricesOf("1", "2"), false, 0);
  EXPECT_EQ(t[0], "-2.00       ");
  EXPECT_EQ(t[1], std::string(40, 'u'));  // a longer remark would break the frame
  const GoodsInfoTexts empty = EmptyGoodsInfoValues();
  for (int i = 0; i < kInfoSlots; ++i) {
    EXPECT_EQ(empty[i].find_first_not_of(' '), std::string::npos);
    // Blank and filled values need equal widths in every slot, so that painting the blank set
    // covers whatever a previous card left there.
    EXPECT_EQ(empty[i].size(), t[i].size()) << "slot " << i;
  }
}

TEST_F(GoodsInfoText, FrameRowsMeetAtTheirColumns) {
  const auto rows = GoodsInfoFrameRows();
  // The first five rows span both boxes, columns 0 to 77; the last three belong to the left box
  // alone and end at its side in column 48.
  const std::size_t lengths[] = {78, 78, 78, 78, 78, 49, 49, 49};
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].size(), lengths[i]) << "row " << 14 + i;
  const char v = static_cast<char>(FrameChars[frame::kVLine]);
  // The two boxes' sides line up on every row.
  for (int i : {1, 2}) {
    EXPECT_EQ(rows[i][0], v);
    EXPECT_EQ(rows[i][48], v);
    EXPECT_EQ(rows[i][49], v);
    EXPECT_EQ(rows[i][77], v);
  }
  // The left box closes on this row while the right one goes on, so a corner in column 48 stands
  // beside a side in column 49.
  EXPECT_EQ(rows[3][49], v);
  EXPECT_EQ(rows[3][48], static_cast<char>(FrameChars[frame::kBottomRight]));
  EXPECT_EQ(rows[0].substr(2, 12), " INFORMACJA ");
  EXPECT_EQ(rows[0].substr(51, 7), " ZAKUP ");
  EXPECT_EQ(rows[0].substr(60, 5), "netto");
  EXPECT_EQ(rows[0].substr(71, 6), "brutto");
  EXPECT_EQ(rows[1].substr(22, 10), "STAWKA VAT");
  EXPECT_EQ(rows[1].substr(50, 3), "min");
  EXPECT_EQ(rows[4].substr(2, 10), " SPRZEDAŻ "_cp852);
  EXPECT_EQ(rows[5].substr(6, 12), "       marża"_cp852);
  for (int i : {5, 6, 7}) EXPECT_EQ(rows[i][48], v);
}

}  // namespace
}  // namespace krx
