// The marks of the rights window: which items the granted numbers mark,
// what the buttons and Space change, and the rows in both frame sets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "admin/user_rights.h"
#include "tesselkit/encoding.h"
#include "tesselkit/frame.h"
#include "tesselkit/literal.h"

namespace krx {
namespace {

// Two headings, a right that two rows carry (1) and one of its own each.
std::vector<AccItem> Menu() {
  return {{0, 0, "Sprzedaż"}, {1, 1, "Faktura"}, {1, 72, "Gwarancje"},
          {1, 1, "Faktura bis"}, {0, 0, "Magazyn"}, {2, 7, "PZ"}};
}

std::vector<bool> Marks(const std::vector<AccItem>& items) {
  std::vector<bool> marks;
  for (const AccItem& item : items) marks.push_back(item.marked);
  return marks;
}

TEST(UserRightsTest, GrantedNumbersMarkTheFirstItemThatCarriesThem) {
  struct Case {
    std::vector<long> granted;
    std::vector<bool> marks;
  };
  const Case cases[] = {
      {{}, {false, false, false, false, false, false}},
      {{1, 7}, {false, true, false, false, false, true}},
      {{1, 1}, {false, true, false, false, false, false}},  // a second row marks nothing more
      {{0}, {true, false, false, false, false, false}},     // a heading's number marks the first heading
      {{99, 72}, {false, false, true, false, false, false}},  // a number of no row is dropped
  };
  for (const Case& c : cases) {
    std::vector<AccItem> items = Menu();
    MarkGranted(items, c.granted);
    EXPECT_EQ(Marks(items), c.marks) << ::testing::PrintToString(c.granted);
  }
}

TEST(UserRightsTest, HeadingsNeverChange) {
  std::vector<AccItem> items = Menu();
  MarkGranted(items, {0});
  SetAllRights(items, true);
  EXPECT_EQ(Marks(items), (std::vector<bool>{true, true, true, true, false, true}));
  SetAllRights(items, false);
  EXPECT_EQ(Marks(items), (std::vector<bool>{true, false, false, false, false, false}));
  for (std::size_t index : {0, 4, 5, 6, 99}) ToggleRight(items, index);
  EXPECT_EQ(Marks(items), (std::vector<bool>{true, false, false, false, false, true}));
  ToggleRight(items, 5);
  EXPECT_EQ(Marks(items), (std::vector<bool>{true, false, false, false, false, false}));
}

TEST(UserRightsTest, RowsInBothFrameSets) {
  const AccItem heading{0, 0, "Sprzedaż"_cp852};
  const AccItem marked{1, 1, "Faktura", true};
  const AccItem blank{1, 72, "Gwarancje"};
  // Code page 852's box characters, and the private codes that the
  // line-drawing set of an ISO-8859-2 display turns into lines.
  for (unsigned char encoding : {encoding::kLatin2, encoding::kIso88592}) {
    const unsigned char* set = FrameSetFor(encoding);
    const char corner = static_cast<char>(set[frame::kBottomLeft - 1]);
    const char line = static_cast<char>(set[frame::kHLine - 1]);
    if (encoding == encoding::kLatin2) {
      EXPECT_EQ(corner, '\xC0');
      EXPECT_EQ(line, '\xC4');
    }
    const std::string lead = std::string(1, corner) + line;
    const auto text = [&](const AccItem& item) { return AccItemText(item, corner, line); };
    EXPECT_EQ(text(heading), "[Sprzedaż]"_cp852);
    EXPECT_EQ(text(marked), lead + "[x]" + line + " Faktura");
    EXPECT_EQ(text(blank), lead + "[ ]" + line + " Gwarancje");
  }
}

}  // namespace
}  // namespace krx
