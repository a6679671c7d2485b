/*
 * Replaces Polish letters by plain ones through a table lookup and orders two characters by their
 * collation weights.
 */
#include "tesselkit/polish_text.h"

#include "tesselkit/polish.h"

unsigned char StripDiacritics(unsigned char ch) {
  if (ch <= 125) return ch;
  const int row = PolishRowFor(gEncoding);
  if (row == polish_row::kPlain) return ch;
  const unsigned char* letters = kPolishLetters[row];
  for (int i = 0; i < kPolishLetterCount; ++i) {
    // Rows run in parallel: index i is the same letter in both.
    if (letters[i] == ch) return kPolishLetters[polish_row::kPlain][i];
  }
  return ch;
}

int PolishCompareChar(unsigned char a, unsigned char b) {
  if (a == b) return 0;
  const int wa = CollationWeight(a);
  const int wb = CollationWeight(b);
  if (wa == wb) return 0;
  return wa > wb ? 1 : -1;
}
