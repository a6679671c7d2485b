#pragma once
// Numbers held as text: the settings, option values and field contents that
// every program reads back as numbers, and the thousands separator that
// number fields and report cells show between groups of three digits.
//
// Every reader takes a text that may be null, empty, blank or as long as it
// likes. Leading blanks are skipped and reading stops at the first character
// that does not fit, so "12abc" reads as 12; a text that does not begin with
// a number reads as 0, so a missing or damaged setting counts as 0. A number
// too large for the result type is clamped to the type's limit instead of
// being undefined.

#include <string>
#include <string_view>

// The thousands separator of number fields and printouts.
inline constexpr char kThousandsSeparator = '`';

int TextToInt(const char* text);
long TextToLong(const char* text);
unsigned short TextToUShort(const char* text);
double TextToDouble(const char* text);
float TextToFloat(const char* text);
// Read as an int: above 255 gives 255, anything else its low eight bits
// (so "-1" gives 255).
unsigned char TextToByte(const char* text);

// "1234567.89" -> "1`234`567.89": a separator before every group of three
// digits of the whole part; the minus is no digit, the decimals stay as
// they are, and a text of at most three characters is returned unchanged.
std::string SeparateThousands(std::string_view number);
// The text without its separators.
std::string StripSeparators(std::string_view text);
// The value printed with two decimals (decimals set) or none, then separated.
std::string DoubleToSeparated(double value, bool decimals);
std::string FloatToSeparated(float value, bool decimals);
std::string LongToSeparated(long value);

// A separated text read back as a number. The result is 1 when a number was
// read into `result`, 0 when the text does not begin with one and -1 when it
// holds nothing but blanks (or is null); `result` is left alone unless 1.
int SeparatedToDouble(const char* text, double& result);
int SeparatedToFloat(const char* text, float& result);
int SeparatedToLong(const char* text, long& result);
