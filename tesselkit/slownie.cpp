/*
 * Spells money amounts in Polish words and breaks long texts into printout lines. Tables built at
 * compile time hold the same 58 words in each supported encoding, and the constructor picks one of
 * them for the object. Convert formats the amount as digits, spells the whole part from the
 * highest group of three down, adds the currency word and then spells the hundredths. Words are
 * reached by index, so the order of the word list and the index constants must change together.
 */
#include "tesselkit/slownie.h"

#include <array>
#include <cstdio>

#include "tesselkit/encoding.h"
#include "tesselkit/literal.h"
#include "tesselkit/money.h"

namespace {

constexpr int kWordCount = 58;
constexpr int kTeens = 10;          // 10-19
// Each base is lowered so that a digit can be added as it stands: tens digit 2 gives 18 + 2 = 20,
// hundreds digit 1 gives 27 + 1 = 28.
constexpr int kTens = 20 - 2;       // tens 2-9 at 20-27
constexpr int kHundreds = 28 - 1;   // hundreds 1-9 at 28-36
constexpr int kGroups = 37 - 3;     // group k (1-5) at 37 + 3(k-1), three forms each
constexpr int kZloty = 52;          // złoty, złote, złotych
constexpr int kGrosz = 55;          // grosz, grosze, groszy

using WordTable = std::array<const char*, kWordCount>;

// The texts are template arguments, so each is converted during compilation and the tables cost no
// work at run time.
template <literal_detail::Utf8Text... T>
struct Words {
  static constexpr WordTable Cp852() { return {operator""_cp852<T>()...}; }
  static constexpr WordTable Iso88592() { return {operator""_iso88592<T>()...}; }
  static constexpr WordTable Mazovia() { return {operator""_mazovia<T>()...}; }
};

using PolishWords = Words<
    "zero", "jeden", "dwa", "trzy", "cztery", "pięć", "sześć", "siedem", "osiem", "dziewięć",
    "dziesięć", "jedenaście", "dwanaście", "trzynaście", "czternaście", "piętnaście", "szesnaście",
    "siedemnaście", "osiemnaście", "dziewiętnaście",
    "dwadzieścia", "trzydzieści", "czterdzieści", "pięćdziesiąt", "sześćdziesiąt", "siedemdziesiąt",
    "osiemdziesiąt", "dziewięćdziesiąt",
    "sto", "dwieście", "trzysta", "czterysta", "pięćset", "sześćset", "siedemset", "osiemset",
    "dziewięćset",
    "tysiąc", "tysiące", "tysięcy", "milion", "miliony", "milionów", "miliard", "miliardy",
    "miliardów", "bilion", "biliony", "bilionów", "trylion", "tryliony", "trylionów",
    "złoty", "złote", "złotych", "grosz", "grosze", "groszy">;

constexpr WordTable kCp852 = PolishWords::Cp852();
constexpr WordTable kIso88592 = PolishWords::Iso88592();

// The Mazovia table writes 500 with a plain "e", as the fiscal-era printouts
// always did.
constexpr WordTable MazoviaTable() {
  WordTable table = PolishWords::Mazovia();
  table[kHundreds + 5] = "piećset"_mazovia;
  return table;
}
constexpr WordTable kMazovia = MazoviaTable();

constexpr WordTable BlankTable() {
  WordTable table{};
  for (auto& word : table) word = "";
  return table;
}
constexpr WordTable kBlank = BlankTable();

// Form 1 for one, form 2 for two to four, form 3 for five and more.
int FormOfDigit(int digit) {
  if (digit == 1) return 1;
  if (digit >= 2 && digit <= 4) return 2;
  return 3;
}

}  // namespace

// The encoding is read once, here: a later change of gEncoding does not reach an existing object.
// The tables are static, so words_ owns nothing.
TSlownie::TSlownie() {
  switch (gEncoding) {
    case encoding::kMazovia: words_ = kMazovia.data(); break;
    case encoding::kLatin2: words_ = kCp852.data(); break;
    case encoding::kIso88592: words_ = kIso88592.data(); break;
    default: words_ = kBlank.data(); break;
  }
}

void TSlownie::Append(int word) {
  text_ += words_[word];
  text_ += ' ';
}

// Spells a leading group of a single digit, the one place where a group word can take form 1:
// "1000" reaches index 34 + 3 + 1 - 1 = 37, "tysiąc". A leading 0 adds nothing.
void TSlownie::SpellDigit(int digit, int group) {
  if (digit == 0) return;
  Append(digit);
  if (group > 0) Append(kGroups + 3 * group + FormOfDigit(digit) - 1);
}

// Form 1 does not occur here: 21 thousand is "dwadzieścia jeden tysięcy", form 3. The hundreds
// digit is passed only to tell 000 from 100, as the caller has already appended its word.
void TSlownie::SpellPair(int tens, int units, int hundreds, int group) {
  int form = 3;
  if (tens == 1) {
    Append(kTeens + units);
  } else {
    if (tens >= 2) Append(kTens + tens);
    if (units != 0) Append(units);
    if (units >= 2 && units <= 4) form = 2;
    // A group of three zeros says nothing, not even its group word.
    if (tens == 0 && units == 0 && hundreds == 0) form = 0;
  }
  if (group > 0 && form != 0) Append(kGroups + 3 * group + form - 1);
}

void TSlownie::SpellNumber(std::string_view digits) {
  const int count = static_cast<int>(digits.size());
  // For "1234" group starts at 1: the lone "1" is spelled with it, and the loop lowers it to 0 for
  // "234". For "123456" it starts at 2, no short group leads, and the loop spells "123" with group
  // 1.
  int group = count / 3;
  std::size_t pos = 0;
  auto digit = [&](std::size_t at) { return digits[at] - '0'; };
  if (count % 3 == 1) {
    SpellDigit(digit(0), group);
    pos = 1;
  } else if (count % 3 == 2) {
    SpellPair(digit(0), digit(1), 0, group);
    pos = 2;
  }
  while (group-- > 0) {
    const int hundreds = digit(pos);
    if (hundreds != 0) Append(kHundreds + hundreds);
    SpellPair(digit(pos + 1), digit(pos + 2), hundreds, group);
    pos += 3;
  }
}

const char* TSlownie::Convert(double amount) {
  text_.clear();
  // The negated comparison also catches NaN, which compares false with everything. The upper limit
  // keeps the whole part to 18 digits, so group never passes 5, the last one with words in the
  // table.
  if (!(amount >= 0) || amount >= 1e18) return text_.c_str();
  const std::string number = Fixed2(amount);
  const std::string_view all(number);
  const std::string_view whole = all.substr(0, all.size() - 3);
  const std::string_view hundredths = all.substr(all.size() - 2);

  SpellNumber(whole);

  // The last two digits choose the form: 102 gives v = 2 and "złote", 112 gives v = 12 and
  // "złotych", 122 gives v = 22 and "złote" again.
  const std::string_view lastTwo = whole.size() >= 2 ? whole.substr(whole.size() - 2) : whole;
  int v = 0;
  for (char c : lastTwo) v = v * 10 + (c - '0');
  int currency = kZloty + 2;
  // Only exactly one takes the singular: 101 is "sto jeden złotych".
  if (whole == "1") {
    currency = kZloty;
  } else if (v >= 2 && v <= 4) {
    currency = kZloty + 1;
  } else if (v > 21 && v % 10 >= 2 && v % 10 <= 4) {
    currency = kZloty + 1;
  }
  text_ += words_[currency];
  text_ += "   ";

  const int h = (hundredths[0] - '0') * 10 + (hundredths[1] - '0');
  if (h == 0) return text_.c_str();
  SpellPair(hundredths[0] - '0', hundredths[1] - '0', 0, 0);
  if (h <= 21) {
    text_ += ' ';
    // The 5 stands for all of 5 to 21, teens included, which share the form "groszy".
    text_ += words_[kGrosz + FormOfDigit(h <= 4 ? h : 5) - 1];
  } else {
    text_ += words_[kGrosz + (h % 10 >= 2 && h % 10 <= 4 ? 1 : 2)];
    text_ += "   ";
  }
  return text_.c_str();
}

std::vector<std::string> WrapWords(std::string_view words, int indent, int width) {
  const std::string margin(indent > 0 ? static_cast<std::size_t>(indent) : 0, ' ');
  std::vector<std::string> lines;
  std::string line = margin;
  int count = 0;
  for (std::size_t i = 0; i < words.size(); ++i) {
    line += words[i];
    ++count;
    // The blank itself is counted but the indent is not: with width 10, ten letters and a blank
    // make 11 and end the line.
    if (count > width && words[i] == ' ') {
      while (i + 1 < words.size() && words[i + 1] == ' ') ++i;
      lines.push_back(line);
      line = margin;
      count = 0;
    }
  }
  lines.push_back(line);
  return lines;
}
