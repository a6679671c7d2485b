/*
 * Maps letter case, orders texts and translates Alt key codes by table lookup. The case functions
 * deal with ASCII first, then search the row that PolishRowFor picks for gEncoding, where a small
 * letter and its capital stand 9 places apart. PolishCompare walks two texts together and asks
 * CollationWeight about each pair of differing bytes. Case mapping and weights read gEncoding on
 * each call, so a change takes effect with the next character.
 */
#include "tesselkit/polish.h"

// Starts at 0, which PolishRowFor maps to the plain letters.
unsigned char gEncoding = 0;

const unsigned char kPolishLetters[4][kPolishLetterCount] = {
    {0x86, 0x8D, 0x91, 0x92, 0xA4, 0xA2, 0x9E, 0xA7, 0xA6,
     0x8F, 0x95, 0x90, 0x9C, 0xA5, 0xA3, 0x98, 0xA1, 0xA0},
    {0xA5, 0x86, 0xA9, 0x88, 0xE4, 0xA2, 0x98, 0xBE, 0xAB,
     0xA4, 0x8F, 0xA8, 0x9D, 0xE3, 0xE0, 0x97, 0xBD, 0x8D},
    {'a', 'c', 'e', 'l', 'n', 'o', 's', 'z', 'x', 'A', 'C', 'E', 'L', 'N', 'O', 'S', 'Z', 'X'},
    {0xB1, 0xE6, 0xEA, 0xB3, 0xF1, 0xF3, 0xB6, 0xBF, 0xBC,
     0xA1, 0xC6, 0xCA, 0xA3, 0xD1, 0xD3, 0xA6, 0xAF, 0xAC},
};

namespace {

// Weights of ą ć ę ł ń ó ś ż ź (and their capitals).
constexpr int kPolishWeights[kPolishSmallCount] = {131, 135, 139, 153, 157, 159, 167, 181, 182};

int FindInRow(const unsigned char* row, unsigned char ch, int from, int to) {
  for (int i = from; i < to; ++i) {
    if (row[i] == ch) return i;
  }
  return -1;
}

}  // namespace

int PolishRowFor(unsigned char encoding) {
  switch (encoding) {
    case encoding::kMazovia: return polish_row::kMazovia;
    case encoding::kLatin2: return polish_row::kLatin2;
    case encoding::kIso88592: return polish_row::kIso88592;
    default: return polish_row::kPlain;
  }
}

const unsigned char* PolishLetterRow(unsigned char encoding) {
  return kPolishLetters[PolishRowFor(encoding)];
}

unsigned char PolishUpper(unsigned char ch) {
  if (ch >= 'a' && ch <= 'z') return static_cast<unsigned char>(ch - 'a' + 'A');
  const int row = PolishRowFor(gEncoding);
  // The plain row holds just ASCII letters, which the test above has already dealt with.
  if (row == polish_row::kPlain) return ch;
  // Only the small half of the row is searched, so a Polish capital comes back unchanged.
  const int i = FindInRow(kPolishLetters[row], ch, 0, kPolishSmallCount);
  return i < 0 ? ch : kPolishLetters[row][i + kPolishSmallCount];
}

unsigned char PolishLower(unsigned char ch) {
  if (ch >= 'A' && ch <= 'Z') return static_cast<unsigned char>(ch - 'A' + 'a');
  const int row = PolishRowFor(gEncoding);
  if (row == polish_row::kPlain) return ch;
  const int i = FindInRow(kPolishLetters[row], ch, kPolishSmallCount, kPolishLetterCount);
  return i < 0 ? ch : kPolishLetters[row][i - kPolishSmallCount];
}

char* PolishUpperStr(const char* text, char* buffer) {
  if (buffer == nullptr) return nullptr;
  char* out = buffer;
  // Each byte is read before its place is written, so buffer may be text itself; it needs
  // strlen(text) + 1 bytes.
  for (; text && *text; ++text) *out++ = static_cast<char>(PolishUpper(static_cast<unsigned char>(*text)));
  *out = '\0';
  return buffer;
}

unsigned char UpperChar(unsigned char ch) { return PolishUpper(ch); }

const char* UpperString(const char* text) {
  static char buffer[256];
  std::size_t i = 0;
  // Stopping at 255 characters leaves the last byte for the terminator.
  for (; text && text[i] && i < sizeof buffer - 1; ++i) {
    buffer[i] = static_cast<char>(UpperChar(static_cast<unsigned char>(text[i])));
  }
  buffer[i] = '\0';
  return buffer;
}

int CollationWeight(unsigned char ch) {
  const unsigned char* row =
      kPolishLetters[gEncoding == encoding::kIso88592 ? polish_row::kIso88592 : polish_row::kLatin2];
  const int i = FindInRow(row, ch, 0, kPolishLetterCount);
  // The remainder folds a capital onto its small letter's weight. Doubling the ASCII values below
  // leaves gaps for these weights: A is 130, ą 131 and B 132.
  if (i >= 0) return kPolishWeights[i % kPolishSmallCount];
  // The C locale's toupper on the byte as a signed char: only a-z change,
  // and a high byte stays negative whatever the signedness of char.
  int value = static_cast<signed char>(ch);
  if (value >= 'a' && value <= 'z') value -= 'a' - 'A';
  return 2 * value;
}

int PolishCompare(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return 0;
  for (; *a; ++a, ++b) {
    // Everything so far matched and b ended first, so the longer text sorts after it: "abc"
    // against "ab" gives 1.
    if (*b == '\0') return 1;
    if (*a == *b) continue;
    const int wa = CollationWeight(static_cast<unsigned char>(*a));
    const int wb = CollationWeight(static_cast<unsigned char>(*b));
    // Equal weights, as for "a" and "A", go on to the next byte, so texts differing only in case
    // compare as 0.
    if (wa != wb) return wa > wb ? 1 : -1;
  }
  return *b ? -1 : 0;
}

namespace {

struct AltEntry {
  unsigned char letter;
  unsigned char scan;
};

constexpr AltEntry kAltLetters[] = {
    {'Q', 0x10}, {'W', 0x11}, {'E', 0x12}, {'R', 0x13}, {'T', 0x14}, {'Y', 0x15}, {'U', 0x16},
    {'I', 0x17}, {'O', 0x18}, {'P', 0x19}, {'A', 0x1E}, {'S', 0x1F}, {'D', 0x20}, {'F', 0x21},
    {'G', 0x22}, {'H', 0x23}, {'J', 0x24}, {'K', 0x25}, {'L', 0x26}, {'Z', 0x2C}, {'X', 0x2D},
    {'C', 0x2E}, {'V', 0x2F}, {'B', 0x30}, {'N', 0x31}, {'M', 0x32},
};

}  // namespace

unsigned char AltLetter(unsigned keyCode) {
  for (const AltEntry& entry : kAltLetters) {
    // The whole code is compared, so its low byte must be 0: 0x1000 gives Q, while 0x1071 matches
    // nothing.
    if (keyCode == static_cast<unsigned>(entry.scan) << 8) return entry.letter;
  }
  return 0;
}

// The table holds capitals, so a small letter is raised first: 'q' and 'Q' both give 0x1000.
unsigned AltCodeOf(unsigned char letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<unsigned char>(letter - 'a' + 'A');
  for (const AltEntry& entry : kAltLetters) {
    if (entry.letter == letter) return static_cast<unsigned>(entry.scan) << 8;
  }
  return 0;
}
