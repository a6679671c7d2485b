#pragma once
// Amounts in Polish words, as invoices and cash vouchers state the amount to
// pay: "jeden tysiąc dwieście trzydzieści cztery złote   pięćdziesiąt sześć
// groszy   ". Group and currency words take the grammatical form that the
// number before them asks for.

#include <string>
#include <string_view>
#include <vector>

class TSlownie {
 public:
  // The words are taken in the bytes of the current display encoding
  // (Mazovia, code page 852 or ISO-8859-2); any other encoding has no
  // Polish words and gives blanks only.
  TSlownie();

  // The amount in words. Every number and group word is followed by one
  // blank, the currency word by three; whole grosze are spelled after it.
  // An amount that is negative, not a number, or 10^18 or more gives an
  // empty text. The result lives until the next Convert or the object's end.
  const char* Convert(double amount);

 private:
  void Append(int word);
  void SpellDigit(int digit, int group);
  void SpellPair(int tens, int units, int hundreds, int group);
  void SpellNumber(std::string_view digits);

  const char* const* words_;
  std::string text_;
};

// Breaks words for a printout: each line starts with `indent` blanks, and a
// line ends at the first blank after more than `width` characters of words
// (that blank kept, the blanks after it dropped), so a line may run past the
// width by the rest of one word. What is left after the last break is the
// last line, even when it holds only the indent.
std::vector<std::string> WrapWords(std::string_view words, int indent, int width);
