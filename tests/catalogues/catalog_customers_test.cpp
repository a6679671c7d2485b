/*
 * Checks the text lines of the customer, supplier and goods lists, without a server or a desktop.
 * A list kind selects the order and width of the columns; the header and the row functions must
 * agree on both, or titles would stand over the wrong data. Headers are padded to 72 characters,
 * while rows end with their last column. An unknown kind gives a blank header and an empty row.
 * The discount is checked twice, as the list shows it and as a sale may apply it.
 */
#include <gtest/gtest.h>

#include <string>

#include "catalogues/customers.h"
#include "catalogues/goods_list.h"

namespace krx {
namespace {

// '|' stands for the frame's vertical line, which the registers pass in.
constexpr char kSep = '|';

// Fills with blanks up to the width, so "KOD" at 10 gets 7. Longer text is returned uncut; without
// the comparison the unsigned subtraction would wrap to a huge count.
std::string Pad(const std::string& text, std::size_t width) {
  return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

constexpr Counterparty kC = Counterparty::kCustomer;
constexpr Counterparty kS = Counterparty::kSupplier;

TEST(CounterpartyHeaderTest, EveryKindOfBothRegisters) {
  struct Case {
    Counterparty who;
    unsigned kind;
    std::string text;
  } const cases[] = {
      {kC, 0, Pad("Nazwa", 40) + " | " + Pad("NIP", 13) + " | Widoczny"},
      {kC, 1, Pad("KOD", 10) + " | " + Pad("Nazwa", 40) + " | NIP"},
      {kC, 2, Pad("NIP", 20) + " | " + Pad("Nazwa", 40) + " | Upust"},
      {kS, 0, Pad("Nazwa", 40) + "|" + Pad("NIP", 13) + "|Widoczny"},
      {kS, 1, Pad("KOD", 10) + "|" + Pad("Nazwa", 40) + "|NIP"},
      {kS, 2, Pad("NIP", 13) + "|" + Pad("Nazwa", 40) + "|Tel."},
      {kC, 3, ""},
      {kS, 9, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.who == kC ? "customers" : "suppliers") << " kind " << c.kind);
    const std::string header = CounterpartyHeader(c.who, c.kind, kSep);
    // For example, customer kind 0 takes 40 + 3 + 13 + 3 + 8 = 67 characters and gets 5 blanks.
    // Customers have blanks around the separator, suppliers do not.
    EXPECT_EQ(header, Pad(c.text, 72));
  }
}

TEST(CounterpartyRowTest, EveryKindCutsAndPadsAsItsRegisterDoes) {
  const std::string longName = "Przedsiebiorstwo Handlowo-Uslugowe Kowalski i Synowie";  // 53
  const std::string name40 = longName.substr(0, 40);
  const std::string longNip = "PL 123-456-78-90 ab";  // 19, cut to 13 where its column is 13
  // The fields are name, NIP, visibility, a fourth text and the code. The fourth is the discount
  // for a customer and the telephone for a supplier.
  const CounterpartyRow customer{longName, longNip, "T", "7.50", "K001"};
  const CounterpartyRow supplier{"Dostawca", longNip, "N", "22 123 45 67", "D7"};
  // The NIP is cut differently by kind: customer kinds 1 and 2 show all 19 characters, the others
  // cut it to 13.
  struct Case {
    Counterparty who;
    unsigned kind;
    CounterpartyRow row;
    std::string text;
  } const cases[] = {
      {kC, 0, customer, name40 + " | PL 123-456-78 | T"},
      {kC, 1, customer, Pad("K001", 10) + " | " + name40 + " | " + longNip},
      {kC, 2, customer, Pad(longNip, 20) + " | " + name40 + " | 7%"},
      {kS, 0, supplier, Pad("Dostawca", 40) + "|PL 123-456-78|N"},
      {kS, 1, supplier, Pad("D7", 10) + "|" + Pad("Dostawca", 40) + "|PL 123-456-78"},
      {kS, 2, supplier, "PL 123-456-78|" + Pad("Dostawca", 40) + "|22 123 45 67"},
      // Short texts are padded to their columns; an empty NIP too.
      {kC, 0, {"Jan", "", "N", "0.00", ""}, Pad("Jan", 40) + " | " + Pad("", 13) + " | N"},
      {kC, 3, customer, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.who == kC ? "customers" : "suppliers") << " kind " << c.kind);
    // The last column is not padded, unlike in the header, so a row ends with its text.
    EXPECT_EQ(CounterpartyRowText(c.who, c.kind, c.row, kSep), c.text);
  }
}

TEST(CounterpartyRowTest, DiscountIsAWholePercentHeldWithinSixteenBits) {
  // The fraction is dropped, not rounded: 99.99 shows as 99%. Negative, empty and unreadable texts
  // give 0, and 70000 stops at 65535. Values over 100 are still shown; refusing them is left to
  // CustomerDiscountUsable.
  struct Case {
    const char* stored;
    const char* shown;
  } const cases[] = {
      {"7.50", "7%"},     {"0.00", "0%"},         {"99.99", "99%"},      {"255.00", "255%"},
      {"", "0%"},         {"-5.00", "0%"},        {"65535.00", "65535%"}, {"70000.00", "65535%"},
      {"abc", "0%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    const std::string row = CounterpartyRowText(kC, 2, {"A", "1", "T", c.stored, "K"}, kSep);
    EXPECT_EQ(row, Pad("1", 20) + " | " + Pad("A", 40) + " | " + c.shown);
  }
}

TEST(CustomerDiscountTest, OnlyADiscountFromNoneToAllIsApplied) {
  // Without a desktop the refusal's message is not shown.
  for (double percent : {0.0, 7.5, 100.0}) EXPECT_TRUE(CustomerDiscountUsable("A", percent)) << percent;
  // The limits 0 and 100 belong to the usable range; the nearest hundredth outside either of them
  // is refused.
  for (double percent : {-0.01, -5.0, 100.01, 150.0}) EXPECT_FALSE(CustomerDiscountUsable("A", percent)) << percent;
}

TEST(GoodsListTest, HeaderAndRowOfEveryKind) {
  // The fields are code, group and name; the kinds just change their order.
  const GoodsRow row{"5901234123457", "Napoje", "Woda mineralna 1,5 l"};
  struct Case {
    unsigned kind;
    std::string header, text;
  } const cases[] = {
      {0, Pad("KOD", 13) + " | " + Pad("Grupa", 10) + " | " + Pad("Nazwa", 40),
       "5901234123457 | " + Pad("Napoje", 10) + " | " + Pad("Woda mineralna 1,5 l", 40)},
      {1, Pad("Grupa", 10) + " | " + Pad("KOD", 13) + " | " + Pad("Nazwa", 40),
       Pad("Napoje", 10) + " | 5901234123457 | " + Pad("Woda mineralna 1,5 l", 40)},
      {2, Pad("Nazwa", 40) + " | " + Pad("Grupa", 10) + " | " + Pad("KOD", 13),
       Pad("Woda mineralna 1,5 l", 40) + " | " + Pad("Napoje", 10) + " | 5901234123457"},
      {3, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // The three columns with their separators take 13 + 3 + 10 + 3 + 40 = 69 characters in every
    // kind, padded here to 72. A row stays at 69, since its last column is filled to full width.
    EXPECT_EQ(GoodsHeader(c.kind, kSep), Pad(c.header, 72));
    EXPECT_EQ(GoodsRowText(c.kind, row, kSep), c.text);
  }
}

TEST(GoodsListTest, LongTextsAreCutToTheirColumns) {
  const std::string code(20, '7'), group(30, 'G'), name(60, 'N');
  // The last column is cut as well, so no text can make a row longer than 69.
  EXPECT_EQ(GoodsRowText(0, {code, group, name}, kSep),
            std::string(13, '7') + " | " + std::string(10, 'G') + " | " + std::string(40, 'N'));
}

}  // namespace
}  // namespace krx
