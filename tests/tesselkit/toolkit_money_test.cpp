#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tesselkit/money.h"

namespace {

TKwota Of(double x) {
  TKwota k;
  k.Set(x);
  return k;
}

// Half a grosz goes away from zero on the decimal value, whichever side of
// it the double lies; everything else rounds to the nearest grosz.
TEST(MoneyRounding, HalfAGroszGoesAwayFromZero) {
  const struct {
    double value;
    long long cents;
    const char* text;
  } cases[] = {
      {55.965, 5597, "55.97"},
      {45.50 * 1.23, 5597, "55.97"},  // computed: 55.964999999999996
      {45.50 * 1.23 * 2, 11193, "111.93"},
      {0.125, 13, "0.13"},
      {10.005, 1001, "10.01"},
      {-0.125, -13, "-0.13"},
      {-55.965, -5597, "-55.97"},
      {2.675, 268, "2.68"},
      {1.005, 101, "1.01"},
      {0.005, 1, "0.01"},
      {0.0049999, 0, "0.00"},
      {-0.004, 0, "0.00"},  // never "-0.00"
      {0.1 + 0.2, 30, "0.30"},
      {39.05, 3905, "39.05"},
      {14.40 * 1.22, 1757, "17.57"},  // a unit's gross, 17.568
      {17.57 * 3, 5271, "52.71"},     // three of them: 52.709999...
      {12.345, 1235, "12.35"},
      {12.3449999, 1234, "12.34"},
      {2147483647.995, 214748364800, "2147483648.00"},
      {1e-9, 0, "0.00"},
      {0.0, 0, "0.00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cents(c.value), c.cents) << c.text;
    EXPECT_EQ(Fixed2(c.value), c.text);
    char printed[32];
    std::snprintf(printed, sizeof printed, "%.2lf", Round2(c.value));
    EXPECT_STREQ(printed, c.text);
  }
}

TEST(TKwota, AddsWithoutDrift) {
  const struct {
    double a, b;
    const char* sum;
  } cases[] = {
      {12.50, 7.75, "20.25"}, {5.20, -7.30, "-2.10"}, {-5.20, 7.30, "2.10"},
      {3.05, -1.10, "1.95"},  {0.60, 0.70, "1.30"},   {-0.60, -0.70, "-1.30"},
      {0.99, 0.01, "1.00"},   {-3.00, 1.01, "-1.99"}, {5.00, -5.00, "0.00"},
      {-5.00, 5.00, "0.00"},  {0.0, 0.0, "0.00"},     {2147483647.50, 0.49, "2147483647.99"},
  };
  for (const auto& c : cases) {
    TKwota k = Of(c.a);
    k += c.b;
    EXPECT_STREQ(k.ToText(), c.sum) << c.a << " + " << c.b;
  }
}

TEST(TKwota, TenThousandCentsSumExactly) {
  TKwota sum;
  double drifting = 0;
  for (int i = 0; i < 10000; ++i) {
    sum += 0.01;
    drifting += 0.01;
  }
  EXPECT_STREQ(sum.ToText(), "100.00");
  EXPECT_EQ(sum.ToDouble(), 100.0);
  EXPECT_NE(drifting, 100.0);
}

TEST(TKwota, ZeroNeverCarriesAMinus) {
  TKwota k = Of(5.00);
  k += -5.00;
  EXPECT_EQ(k, TKwota());
  EXPECT_STREQ(k.ToText(), "0.00");

  // Rounded away to nothing after the sign was seen.
  k = -0.004;
  EXPECT_STREQ(k.ToText(), "0.00");
  EXPECT_EQ(k, TKwota());

  TKwota a = Of(-1.25);
  EXPECT_STREQ((a - Of(-1.25)).ToText(), "0.00");
  EXPECT_FALSE(Of(-0.001) < TKwota());
}

TEST(TKwota, ConvertsAndSplits) {
  TKwota k;
  EXPECT_EQ(k.ToDouble(), 0.0);
  EXPECT_STREQ(k.ToText(), "0.00");

  std::uint64_t whole = 0;
  std::uint8_t hundredths = 0, sign = 0;
  TKwota::SplitDouble(-1234.567, whole, hundredths, sign);
  EXPECT_EQ(whole, 1234u);
  EXPECT_EQ(hundredths, 57);
  EXPECT_EQ(sign, 1);

  // Half a grosz up, though 2.675 is held as 2.67499999...
  EXPECT_STREQ(Of(2.675).ToText(), "2.68");

  k = static_cast<std::uint32_t>(42);
  EXPECT_STREQ(k.ToText(), "42.00");
  k += static_cast<std::uint32_t>(8);
  EXPECT_DOUBLE_EQ(k.ToDouble(), 50.0);
  k.Subtract(50.5);
  EXPECT_STREQ(k.ToText(), "-0.50");
  k.GetParts(whole, hundredths, sign);
  EXPECT_EQ(whole, 0u);
  EXPECT_EQ(hundredths, 50);
  EXPECT_EQ(sign, 1);

  k.SubtractParts(1, 50, 1);
  EXPECT_STREQ(k.ToText(), "1.00");
  EXPECT_STREQ((Of(10.10) + Of(-0.20)).ToText(), "9.90");
  EXPECT_STREQ((Of(10.10) - Of(-0.20)).ToText(), "10.30");
}

// A single amount column holds up to 9999999999.99, so a report's sums
// pass 2^31 and 2^32 whole units; they stay exact, in both directions.
TEST(TKwota, LargeSumsStayExact) {
  const struct {
    std::vector<double> terms;
    const char* sum;
  } cases[] = {
      {{2147483647.99, 0.01}, "2147483648.00"},
      {{2147483647.50, 2147483647.50}, "4294967295.00"},
      {{4294967295.99, 0.01}, "4294967296.00"},
      {{9999999999.99, 9999999999.99}, "19999999999.98"},
      {{-9999999999.99, -9999999999.99, -0.04}, "-20000000000.02"},
      {{9999999999.99, 9999999999.99, -9999999999.99}, "9999999999.99"},
      {{9999999999.99, 9999999999.99, -20000000000.00}, "-0.02"},
      {{-4294967296.00, 4294967296.01}, "0.01"},
      {{5000000000.10, -5000000000.20}, "-0.10"},
      {{12345678901.25, -2345678901.50}, "9999999999.75"},  // a borrow from the whole units
      {{-9999999999.99, 9999999999.99}, "0.00"},
  };
  for (const auto& c : cases) {
    TKwota k;
    for (double term : c.terms) k += term;
    EXPECT_STREQ(k.ToText(), c.sum);
    EXPECT_EQ(k.ToDouble(), std::strtod(c.sum, nullptr)) << c.sum;
  }

  // A whole year of the largest amounts, and the same taken away again.
  TKwota year;
  for (int i = 0; i < 100000; ++i) year += 9999999999.99;
  EXPECT_STREQ(year.ToText(), "999999999999000.00");
  std::uint64_t whole = 0;
  std::uint8_t hundredths = 0, sign = 0;
  year.GetParts(whole, hundredths, sign);
  EXPECT_EQ(whole, 999999999999000u);
  for (int i = 0; i < 100000; ++i) year.Subtract(9999999999.99);
  EXPECT_EQ(year, TKwota());

  // Parts past 2^32 whole units go in and come out as they are.
  TKwota parts;
  parts.AddParts(5000000000u, 99, 1);
  parts.SubtractParts(5000000000u, 0, 1);
  EXPECT_STREQ(parts.ToText(), "-0.99");
  parts.AddParts(std::uint64_t{1} << 40, 1, 0);
  EXPECT_STREQ(parts.ToText(), "1099511627775.02");

  // Order by signed value beyond 2^32 too.
  EXPECT_TRUE(Of(4294967296.00) > Of(4294967295.99));
  EXPECT_TRUE(Of(-9999999999.99) < Of(-4294967296.00));
  EXPECT_FALSE(Of(9999999999.99) == Of(1410065407.99));  // the same low 32 bits
}

TEST(TKwota, OrdersBySignedValue) {
  const struct {
    double a, b;
    bool less, greater;
  } cases[] = {
      {-3.00, -5.00, false, true}, {-5.00, -3.00, true, false}, {-0.01, 0.00, true, false},
      {-100.0, 0.01, true, false}, {1.10, 1.09, false, true},   {1.09, 2.00, true, false},
      {7.77, 7.77, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Of(c.a) < Of(c.b), c.less) << c.a << " < " << c.b;
    EXPECT_EQ(Of(c.a) > Of(c.b), c.greater) << c.a << " > " << c.b;
  }
  EXPECT_TRUE(Of(7.77) == Of(7.77));
  EXPECT_FALSE(Of(7.77) == Of(-7.77));
}

}  // namespace
