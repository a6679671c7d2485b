#include "tesselkit/money.h"

#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

// The magnitude in hundredths, as a signed count.
std::int64_t ToCents(std::uint32_t whole, std::uint8_t hundredths, std::uint8_t sign) {
  const std::int64_t magnitude = static_cast<std::int64_t>(whole) * 100 + hundredths;
  return sign == 1 ? -magnitude : magnitude;
}

}  // namespace

void TKwota::SplitDouble(double x, std::uint32_t& whole, std::uint8_t& hundredths,
                         std::uint8_t& sign) {
  sign = x < 0 ? 1 : 0;
  char text[400];
  std::snprintf(text, sizeof text, "%.2lf", x < 0 ? -x : x);
  // strtoul instead of atol: a magnitude past the supported range must not
  // be undefined behaviour, only a wrong figure.
  const unsigned long units = std::strtoul(text, nullptr, 10);
  whole = units > std::numeric_limits<std::uint32_t>::max()
              ? std::numeric_limits<std::uint32_t>::max()
              : static_cast<std::uint32_t>(units);
  std::size_t length = 0;
  while (text[length] != '\0') ++length;
  hundredths = length >= 2 ? static_cast<std::uint8_t>(std::atoi(text + length - 2) % 100) : 0;
  if (whole == 0 && hundredths == 0) sign = 0;
}

void TKwota::Set(double x) { SplitDouble(x, whole_, hundredths_, sign_); }

TKwota TKwota::operator=(double x) {
  Set(x);
  return *this;
}

TKwota TKwota::operator=(std::uint32_t x) {
  Set(static_cast<double>(x));
  return *this;
}

double TKwota::ToDouble() const { return std::strtod(ToText(), nullptr); }

const char* TKwota::ToText() const {
  static char text[32];
  std::snprintf(text, sizeof text, sign_ == 1 ? "-%ld.%02d" : "%ld.%02d", static_cast<long>(whole_),
                static_cast<int>(hundredths_));
  return text;
}

void TKwota::GetParts(std::uint32_t& whole, std::uint8_t& hundredths, std::uint8_t& sign) const {
  whole = whole_;
  hundredths = hundredths_;
  sign = sign_;
}

// Adding signed counts of hundredths gives the same parts as subtracting the
// smaller magnitude from the larger with a borrow, and a carry past 99
// hundredths, digit by digit.
void TKwota::AddParts(std::uint32_t whole, std::uint8_t hundredths, std::uint8_t sign) {
  const std::int64_t sum = ToCents(whole_, hundredths_, sign_) + ToCents(whole, hundredths, sign);
  const std::int64_t magnitude = sum < 0 ? -sum : sum;
  whole_ = static_cast<std::uint32_t>(magnitude / 100);
  hundredths_ = static_cast<std::uint8_t>(magnitude % 100);
  sign_ = sum < 0 ? 1 : 0;
}

void TKwota::SubtractParts(std::uint32_t whole, std::uint8_t hundredths, std::uint8_t sign) {
  AddParts(whole, hundredths, sign == 1 ? 0 : 1);
}

void TKwota::Add(double x) {
  std::uint32_t whole = 0;
  std::uint8_t hundredths = 0;
  std::uint8_t sign = 0;
  SplitDouble(x, whole, hundredths, sign);
  AddParts(whole, hundredths, sign);
}

void TKwota::Subtract(double x) { Add(-x); }

TKwota TKwota::operator+=(double x) {
  Add(x);
  return *this;
}

TKwota TKwota::operator+=(std::uint32_t x) {
  Add(static_cast<double>(x));
  return *this;
}

TKwota TKwota::operator+=(const TKwota& other) {
  AddParts(other.whole_, other.hundredths_, other.sign_);
  return *this;
}

TKwota TKwota::operator+(const TKwota& other) const {
  TKwota result = *this;
  result += other;
  return result;
}

TKwota TKwota::operator-(const TKwota& other) const {
  TKwota result = *this;
  result.SubtractParts(other.whole_, other.hundredths_, other.sign_);
  return result;
}

bool TKwota::operator==(const TKwota& other) const {
  return whole_ == other.whole_ && hundredths_ == other.hundredths_ && sign_ == other.sign_;
}

bool TKwota::operator<(const TKwota& other) const {
  if (sign_ != other.sign_) return sign_ == 1;
  const bool smallerMagnitude =
      whole_ != other.whole_ ? whole_ < other.whole_ : hundredths_ < other.hundredths_;
  const bool largerMagnitude =
      whole_ != other.whole_ ? whole_ > other.whole_ : hundredths_ > other.hundredths_;
  return sign_ == 1 ? largerMagnitude : smallerMagnitude;
}

bool TKwota::operator>(const TKwota& other) const { return other < *this; }
