/*
 * Checks Polish case mapping, collation and Alt key letters byte by byte. The global gEncoding
 * decides which bytes count as Polish letters, so the tests set it through EncodingScope before
 * calling anything that depends on it. PolishLetterRow supplies the letters from which the
 * expected case pairs are built, and the rows themselves are compared with literals in each code
 * page.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tesselkit/literal.h"
#include "tesselkit/polish.h"

namespace {

struct EncodingScope {
  // The destructor sets 0 and does not bring back an earlier value, so scopes should not be
  // nested. Tests may assign gEncoding directly within a scope.
  explicit EncodingScope(unsigned char e) { gEncoding = e; }
  ~EncodingScope() { gEncoding = 0; }
};

}  // namespace

TEST(PolishCase, UpperCharAgreesWithPolishUpperForEveryByte) {
  for (unsigned char mode : {1, 2, 4, 10}) {
    EncodingScope scope(mode);
    for (int b = 0; b < 256; ++b) {
      const auto ch = static_cast<unsigned char>(b);
      ASSERT_EQ(UpperChar(ch), PolishUpper(ch)) << "mode " << int(mode) << " byte " << b;
    }
  }
}

TEST(PolishCase, MapsExactlyTheLettersOfTheRow) {
  // Expected: a-z to A-Z, the nine small letters of the row to capitals,
  // every other byte unchanged (and the reverse for PolishLower).
  for (unsigned char mode : {1, 2, 4, 10}) {
    EncodingScope scope(mode);
    // A row holds nine small letters and then their capitals in the same order, so the partner of
    // row[i] is row[i + 9].
    const unsigned char* row = PolishLetterRow(mode);
    for (int b = 0; b < 256; ++b) {
      const auto ch = static_cast<unsigned char>(b);
      unsigned char upper = ch;
      unsigned char lower = ch;
      if (ch >= 'a' && ch <= 'z') upper = static_cast<unsigned char>(ch - 32);
      if (ch >= 'A' && ch <= 'Z') lower = static_cast<unsigned char>(ch + 32);
      // Encoding 10 still gets a row from PolishLetterRow, but its high bytes must stay as they
      // are.
      if (mode != 10 && ch >= 0x80) {
        for (int i = 0; i < 9; ++i) {
          if (row[i] == ch) upper = row[i + 9];
          if (row[i + 9] == ch) lower = row[i];
        }
      }
      ASSERT_EQ(PolishUpper(ch), upper) << "mode " << int(mode) << " byte " << b;
      ASSERT_EQ(PolishLower(ch), lower) << "mode " << int(mode) << " byte " << b;
    }
  }
  EncodingScope latin2(2);
  EXPECT_EQ(UpperChar(0x88), 0x9D);  // ł
  EXPECT_EQ(PolishUpper(0xBE), 0xBD);  // ż
  gEncoding = 4;
  EXPECT_EQ(UpperChar(0xB3), 0xA3);
  gEncoding = 10;
  EXPECT_EQ(PolishUpper(0xBE), 0xBE);
}

TEST(PolishCase, LetterRows) {
  EXPECT_EQ(PolishLetterRow(1), kPolishLetters[0]);
  EXPECT_EQ(PolishLetterRow(2), kPolishLetters[1]);
  EXPECT_EQ(PolishLetterRow(4), kPolishLetters[3]);
  for (unsigned char other : {0, 3, 10, 11, 12, 255}) EXPECT_EQ(PolishLetterRow(other), kPolishLetters[2]);
  // The rows hold the letters of their code pages.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(kPolishLetters[1]), 18), "ąćęłńóśżźĄĆĘŁŃÓŚŻŹ"_cp852);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(kPolishLetters[3]), 18), "ąćęłńóśżźĄĆĘŁŃÓŚŻŹ"_iso88592);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(kPolishLetters[0]), 18), "ąćęłńóśżźĄĆĘŁŃÓŚŻŹ"_mazovia);
}

TEST(PolishCase, UpperStringCutsAt255) {
  EncodingScope scope(2);
  EXPECT_STREQ(UpperString("zażółć"_cp852), "ZAŻÓŁĆ"_cp852);
  EXPECT_STREQ(UpperString(nullptr), "");
  std::string longText(400, 'a');
  const char* upper = UpperString(longText.c_str());
  // Of the 400 letters 255 are kept, so index 254 is the last one.
  EXPECT_EQ(std::strlen(upper), 255u);
  EXPECT_EQ(upper[254], 'A');
  char buffer[8];
  EXPECT_STREQ(PolishUpperStr("ąb"_cp852, buffer), "ĄB"_cp852);
}

TEST(PolishCollation, Pairs) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  for (unsigned char mode : {2, 4}) {
    EncodingScope scope(mode);
    // The same words must compare alike in both encodings, so each pair is picked as bytes of the
    // current one.
    auto text = [mode](const char* cp852, const char* iso) { return mode == 4 ? iso : cp852; };
    const Case cases[] = {
        {text("Lublin"_cp852, "Lublin"_iso88592), text("Łódź"_cp852, "Łódź"_iso88592), -1},
        {text("Łomża"_cp852, "Łomża"_iso88592), text("Łódź"_cp852, "Łódź"_iso88592), -1},
        {text("Żak"_cp852, "Żak"_iso88592), text("Źle"_cp852, "Źle"_iso88592), -1},
        {text("ąb"_cp852, "ąb"_iso88592), text("Ąb"_cp852, "Ąb"_iso88592), 0},
        {text("b"_cp852, "b"_iso88592), text("ą"_cp852, "ą"_iso88592), 1},
        {"abc", "ABC", 0},
        {"ab", "abc", -1},
        {"abc", "ab", 1},
        {"", "", 0},
        {nullptr, "x", 0},
        {"x", nullptr, 0},
        // A non-Polish high byte weighs as a negative number: before ASCII.
        {"\xFF", "a", -1},
        {"a", "\x80", 1},
    };
    for (const Case& c : cases) {
      // A null on either side gives 0, so a result of 0 alone does not prove equal texts.
      EXPECT_EQ(PolishCompare(c.a, c.b), c.expected)
          << "mode " << int(mode) << ": " << (c.a ? c.a : "null") << " / " << (c.b ? c.b : "null");
    }
  }
}

TEST(PolishCollation, Weights) {
  EncodingScope scope(2);
  // A plain letter weighs twice the code of its capital: 'A' is 65, hence 130 for both cases. The
  // odd weights between are free for Polish letters: 'L' would be 152 and Ł is 153.
  EXPECT_EQ(CollationWeight('A'), 130);
  EXPECT_EQ(CollationWeight('a'), 130);
  EXPECT_EQ(CollationWeight(0xA5), 131);  // ą
  EXPECT_EQ(CollationWeight(0x9D), 153);  // Ł
  EXPECT_EQ(CollationWeight(0x8D), 182);  // Ź
  // Taken as a signed byte 0xFF is -1, and doubled -2, below every ASCII character.
  EXPECT_EQ(CollationWeight(0xFF), -2);
  // The ISO-8859-2 ą is just another high byte outside encoding 4.
  EXPECT_EQ(CollationWeight(0xB1), 2 * static_cast<signed char>(0xB1));
  gEncoding = 4;
  EXPECT_EQ(CollationWeight(0xB1), 131);
  // Mazovia texts are weighed by the code page 852 bytes.
  gEncoding = 1;
  EXPECT_EQ(CollationWeight(0xA5), 131);
}

TEST(AltLetters, Table) {
  EXPECT_EQ(AltLetter(0x2D00), 'X');
  EXPECT_EQ(AltLetter(0x1000), 'Q');
  EXPECT_EQ(AltLetter(0x3200), 'M');
  // An Alt code has a zero low byte, so this is no Alt-X.
  EXPECT_EQ(AltLetter(0x2D01), 0);
  EXPECT_EQ(AltLetter(0x3300), 0);
  for (char letter = 'A'; letter <= 'Z'; ++letter) EXPECT_EQ(AltLetter(AltCodeOf(letter)), letter);
}
