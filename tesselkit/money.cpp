#include "tesselkit/money.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

// Fifteen significant digits: every decimal of that many digits survives
// the trip into a double and back, so these are the digits it stands for.
constexpr int kSignificant = 15;

// `larger` less `smaller`, each as whole units and hundredths below 100,
// with a borrow from the whole units when the hundredths need one.
void SubtractMagnitude(std::uint64_t larger_whole, std::uint8_t larger_hundredths, std::uint64_t smaller_whole,
                       std::uint8_t smaller_hundredths, std::uint64_t& whole, std::uint8_t& hundredths) {
  const bool borrow = larger_hundredths < smaller_hundredths;
  whole = larger_whole - smaller_whole - (borrow ? 1 : 0);
  hundredths = static_cast<std::uint8_t>(larger_hundredths + (borrow ? 100 : 0) - smaller_hundredths);
}

}  // namespace

long long Cents(double value) {
  if (!std::isfinite(value) || value == 0) return 0;
  // d.dddddddddddddde[+-]x: the magnitude is m * 10^(x - 14), so its
  // hundredths are m * 10^(x - 12).
  // to_chars: the point is "." whatever the locale.
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text - 1, std::fabs(value), std::chars_format::scientific,
                                 kSignificant - 1)
                       .ptr;
  *end = '\0';
  long long mantissa = 0;
  const char* p = text;
  for (; *p != 'e'; ++p) {
    if (*p != '.') mantissa = mantissa * 10 + (*p - '0');
  }
  const int shift = std::atoi(p + 1) - (kSignificant - 3);
  long long cents = 0;
  if (shift >= 0) {
    // Beyond any amount the programs hold; kept finite rather than exact.
    cents = mantissa;
    for (int i = 0; i < shift && cents < std::numeric_limits<long long>::max() / 10; ++i) cents *= 10;
  } else if (shift > -19) {
    long long divisor = 1;
    for (int i = 0; i < -shift; ++i) divisor *= 10;
    cents = mantissa / divisor;
    if (mantissa % divisor * 2 >= divisor) ++cents;
  }
  return value < 0 ? -cents : cents;
}

double Round2(double value) { return static_cast<double>(Cents(value)) / 100; }

std::string Fixed2(double value) {
  char text[400];
  // From 10^12 on the fifteen digits hold no hundredths to round; the
  // C library writes any magnitude.
  if (!(std::fabs(value) < 1e12)) {
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
    return ec == std::errc() ? std::string(text, end) : std::string("0.00");
  }
  const long long cents = Cents(value);
  const long long magnitude = cents < 0 ? -cents : cents;
  std::snprintf(text, sizeof text, "%s%lld.%02lld", cents < 0 ? "-" : "", magnitude / 100, magnitude % 100);
  return text;
}

void TKwota::SplitDouble(double x, std::uint64_t& whole, std::uint8_t& hundredths,
                         std::uint8_t& sign) {
  const long long cents = Cents(x);
  // Cents stays within the range of long long, so its magnitude does too.
  const unsigned long long magnitude = cents < 0 ? -static_cast<unsigned long long>(cents) : cents;
  whole = magnitude / 100;
  hundredths = static_cast<std::uint8_t>(magnitude % 100);
  sign = cents < 0 ? 1 : 0;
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
  std::snprintf(text, sizeof text, sign_ == 1 ? "-%llu.%02d" : "%llu.%02d", static_cast<unsigned long long>(whole_),
                static_cast<int>(hundredths_));
  return text;
}

void TKwota::GetParts(std::uint64_t& whole, std::uint8_t& hundredths, std::uint8_t& sign) const {
  whole = whole_;
  hundredths = hundredths_;
  sign = sign_;
}

// On the parts, as on paper: equal signs add with a carry past 99
// hundredths, different ones take the smaller magnitude from the larger
// with a borrow. The whole units never become a count of hundredths, so
// the sum is exact as far as they reach.
void TKwota::AddParts(std::uint64_t whole, std::uint8_t hundredths, std::uint8_t sign) {
  const std::uint8_t added_sign = sign == 1 ? 1 : 0;
  whole += hundredths / 100;
  hundredths = static_cast<std::uint8_t>(hundredths % 100);
  if (added_sign == sign_) {
    const unsigned sum = hundredths_ + hundredths;
    whole_ += whole + sum / 100;
    hundredths_ = static_cast<std::uint8_t>(sum % 100);
  } else if (whole_ > whole || (whole_ == whole && hundredths_ >= hundredths)) {
    SubtractMagnitude(whole_, hundredths_, whole, hundredths, whole_, hundredths_);
  } else {
    SubtractMagnitude(whole, hundredths, whole_, hundredths_, whole_, hundredths_);
    sign_ = added_sign;
  }
  if (whole_ == 0 && hundredths_ == 0) sign_ = 0;
}

void TKwota::SubtractParts(std::uint64_t whole, std::uint8_t hundredths, std::uint8_t sign) {
  AddParts(whole, hundredths, sign == 1 ? 0 : 1);
}

void TKwota::Add(double x) {
  std::uint64_t whole = 0;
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
