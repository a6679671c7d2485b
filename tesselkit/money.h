#pragma once
// TKwota: a fixed-point money value (whole units, hundredths and a sign kept
// apart as integers), so that long columns of amounts add up without the
// drift of binary fractions. The report table keeps its column sums in it.
//
// The whole units are counted in 64 bits, so that a report's column of
// amounts of up to 9999999999.99 each sums exactly far beyond any period a
// report covers; nothing guards against passing 2^64 - 1 whole units. A
// value whose magnitude is zero always has sign 0: a sum that comes back to
// zero prints "0.00", never "-0.00".

#include <cstdint>
#include <string>

// Money rounds to grosze here and nowhere else: half a grosz goes away
// from zero on the decimal value the double stands for, the way Polish
// invoices and receipts round. "%.2lf" rounds the binary value instead,
// and 45.50 * 1.23 is held as 55.964999..., which it prints as 55.96.
// The double is read at the 15 significant digits it always holds (so
// 55.964999999999996 is 55.965) and rounded on those digits. Quantities
// to hundredths round the same way.

// The value in whole hundredths (grosze), with its sign.
long long Cents(double value);
// The value rounded to hundredths: the double nearest that decimal.
double Round2(double value);
// The rounded value as "%.2f" text; never "-0.00".
std::string Fixed2(double value);

class TKwota {
 public:
  TKwota() = default;

  // x split into its parts: the sign from x, the magnitude rounded to
  // hundredths by Cents (a magnitude that rounds to 0.00 has sign 0).
  static void SplitDouble(double x, std::uint64_t& whole, std::uint8_t& hundredths,
                          std::uint8_t& sign);

  void Set(double x);
  TKwota operator=(double x);
  TKwota operator=(std::uint32_t x);

  double ToDouble() const;
  // The whole units, a point and two digits of hundredths, with a leading
  // "-" for a negative value, in one static buffer that the next call
  // overwrites.
  const char* ToText() const;
  void GetParts(std::uint64_t& whole, std::uint8_t& hundredths, std::uint8_t& sign) const;

  void AddParts(std::uint64_t whole, std::uint8_t hundredths, std::uint8_t sign);
  void SubtractParts(std::uint64_t whole, std::uint8_t hundredths, std::uint8_t sign);
  void Add(double x);
  void Subtract(double x);

  TKwota operator+=(double x);
  TKwota operator+=(std::uint32_t x);
  TKwota operator+=(const TKwota& other);
  TKwota operator+(const TKwota& other) const;
  TKwota operator-(const TKwota& other) const;

  // Equal parts; the sign counts, though a zero never carries sign 1.
  bool operator==(const TKwota& other) const;
  // By signed value: every negative value is below every other value.
  bool operator<(const TKwota& other) const;
  bool operator>(const TKwota& other) const;

 private:
  std::uint64_t whole_ = 0;
  std::uint8_t hundredths_ = 0;
  std::uint8_t sign_ = 0;
};
