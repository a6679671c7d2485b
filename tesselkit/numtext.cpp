/*
 * Converts between numbers and their text form, with or without thousands separators. The plain
 * readers go through strtol, strtod or strtof; the integer ones then clamp to their type, except
 * that TextToByte wraps negative values. The separated readers share ReadSeparated, which strips
 * the separators before parsing and returns a status apart from the value. The writers print the
 * number first and pass that text to SeparateThousands.
 */
#include "tesselkit/numtext.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "tesselkit/money.h"

namespace {

// strtol clamps to LONG_MIN/LONG_MAX on overflow, where sscanf's "%d" and
// friends would be undefined.
long ReadLong(const char* text) {
  if (text == nullptr) return 0;
  return std::strtol(text, nullptr, 10);
}

long ClampLong(long value, long low, long high) {
  if (value < low) return low;
  if (value > high) return high;
  return value;
}

bool OnlyBlanks(const char* text) {
  for (; *text != '\0'; ++text) {
    if (*text != ' ' && *text != '\t' && *text != '\n' && *text != '\r' && *text != '\v' &&
        *text != '\f') {
      return false;
    }
  }
  return true;
}

// Shared shape of the separated readers: strip, then parse with `parse`,
// which gives the end of what it read.
template <typename T, typename Parse>
int ReadSeparated(const char* text, T& result, Parse parse) {
  // Blanks are tested first because the parsers treat blank and non-numeric text alike, while
  // callers get -1 for one and 0 for the other.
  if (text == nullptr || OnlyBlanks(text)) return -1;
  const std::string plain = StripSeparators(text);
  char* end = nullptr;
  const T value = parse(plain.c_str(), &end);
  // An end that has not moved means no number was read, so result keeps its old value.
  if (end == plain.c_str()) return 0;
  result = value;
  return 1;
}

// Measures with a first snprintf, then prints into a string of exactly that length; the extra byte
// in the second call is for the terminator, which the string already has room for.
template <typename... Args>
std::string Format(const char* format, Args... args) {
  const int length = std::snprintf(nullptr, 0, format, args...);
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length), '\0');
  std::snprintf(text.data(), text.size() + 1, format, args...);
  return text;
}

}  // namespace

int TextToInt(const char* text) { return static_cast<int>(ClampLong(ReadLong(text), INT_MIN, INT_MAX)); }

long TextToLong(const char* text) { return ReadLong(text); }

// Negative numbers become 0 and "70000" becomes 65535 instead of wrapping.
unsigned short TextToUShort(const char* text) {
  return static_cast<unsigned short>(ClampLong(ReadLong(text), 0, USHRT_MAX));
}

double TextToDouble(const char* text) {
  if (text == nullptr) return 0.0;
  return std::strtod(text, nullptr);
}

float TextToFloat(const char* text) {
  if (text == nullptr) return 0.0f;
  return std::strtof(text, nullptr);
}

unsigned char TextToByte(const char* text) {
  const int value = TextToInt(text);
  if (value > 255) return 255;
  // "-300" gives 212 here, the low byte of the int.
  return static_cast<unsigned char>(static_cast<unsigned>(value) & 0xFFu);
}

std::string SeparateThousands(std::string_view number) {
  if (number.size() <= 3) return std::string(number);
  std::size_t wholeEnd = number.find('.');
  if (wholeEnd == std::string_view::npos) wholeEnd = number.size();

  std::string out;
  out.reserve(number.size() + number.size() / 3 + 1);
  std::size_t pos = 0;
  if (number[0] == '-') {
    out += '-';
    pos = 1;
  }
  if (pos < wholeEnd) {
    // The first digit goes out before the loop, so no separator can lead the number: "-123456"
    // becomes "-123`456".
    out += number[pos++];
    for (; pos < wholeEnd; ++pos) {
      // Counts the digits from this one to the point: in "1234567.89" that is 6 at the "2" and 3
      // at the "5", and both get a separator in front.
      if ((wholeEnd - pos) % 3 == 0) out += kThousandsSeparator;
      out += number[pos];
    }
  }
  out.append(number.substr(wholeEnd));
  return out;
}

std::string StripSeparators(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c != kThousandsSeparator) out += c;
  }
  return out;
}

// Without decimals the value is rounded, so 1234567.8 gives "1`234`568".
std::string DoubleToSeparated(double value, bool decimals) {
  return SeparateThousands(decimals ? Fixed2(value) : Format("%.0lf", value));
}

std::string FloatToSeparated(float value, bool decimals) {
  return SeparateThousands(decimals ? Fixed2(value) : Format("%.0f", static_cast<double>(value)));
}

std::string LongToSeparated(long value) { return SeparateThousands(Format("%ld", value)); }

int SeparatedToDouble(const char* text, double& result) {
  return ReadSeparated(text, result, [](const char* s, char** end) { return std::strtod(s, end); });
}

int SeparatedToFloat(const char* text, float& result) {
  return ReadSeparated(text, result, [](const char* s, char** end) { return std::strtof(s, end); });
}

int SeparatedToLong(const char* text, long& result) {
  return ReadSeparated(text, result, [](const char* s, char** end) { return std::strtol(s, end, 10); });
}
