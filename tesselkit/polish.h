#pragma once
// Polish letters in the three 8-bit code pages: case mapping, the Polish
// alphabetical order, and the letters behind Alt key codes. Everything
// reads the display encoding byte (tesselkit/encoding.h).

#include <cstddef>

#include "tesselkit/encoding.h"

// The eighteen letters ą ć ę ł ń ó ś ż ź Ą Ć Ę Ł Ń Ó Ś Ż Ź, one row per code
// page: 0 Mazovia, 1 code page 852, 2 plain letters (a c e l n o s z x,
// ż shown as z and ź as x), 3 ISO-8859-2.
inline constexpr int kPolishLetterCount = 18;
inline constexpr int kPolishSmallCount = 9;
extern const unsigned char kPolishLetters[4][kPolishLetterCount];

namespace polish_row {
constexpr int kMazovia = 0;
constexpr int kLatin2 = 1;
constexpr int kPlain = 2;
constexpr int kIso88592 = 3;
}  // namespace polish_row

// The row for an encoding: 1 Mazovia, 2 code page 852, 4 ISO-8859-2, any
// other value the plain letters.
int PolishRowFor(unsigned char encoding);
const unsigned char* PolishLetterRow(unsigned char encoding);

// a-z to A-Z; a small Polish letter of the current row to its capital
// (never in the plain row); everything else unchanged.
unsigned char PolishUpper(unsigned char ch);
unsigned char PolishLower(unsigned char ch);
// PolishUpper over text into buffer, ending it with a zero byte. A null
// text gives an empty buffer.
char* PolishUpperStr(const char* text, char* buffer);

// The same mapping as PolishUpper, for list search and collation callers.
unsigned char UpperChar(unsigned char ch);
// UpperChar over at most 255 characters into one static 256-byte buffer,
// overwritten by the next call; a null text gives "".
const char* UpperString(const char* text);

// The collation weight of a byte: Polish letters right after their base
// letter (ISO-8859-2 bytes in encoding 4, code page 852 bytes otherwise),
// case ignored, every other byte twice its upper-cased value as a signed
// byte, so non-Polish high bytes sort before ASCII.
int CollationWeight(unsigned char ch);
// -1, 0 or 1 in Polish alphabetical order, case ignored; 0 when either
// text is null.
int PolishCompare(const char* a, const char* b);

// The capital letter of an Alt+letter key code (scan code times 256), 0
// for any other code.
unsigned char AltLetter(unsigned keyCode);
// The Alt key code of a letter, 0 when the letter has none.
unsigned AltCodeOf(unsigned char letter);
