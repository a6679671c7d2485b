#pragma once
// A calendar date packed into one 32-bit word, shown as "YYYY.MM.DD".

#include <cstdint>

struct TPackedDate {
  std::uint16_t year = 0;
  std::uint8_t month = 0;
  std::uint8_t day = 0;
};
static_assert(sizeof(TPackedDate) == 4);

// Writes "%04d.%02d.%02d" into buffer (11 bytes); 0 for a null buffer.
int FormatPackedDate(TPackedDate date, char* buffer);
// A text of exactly 10 characters gives the year from characters 1-4, the
// month from 6-7 and the day from 9-10 (separators unchecked) and 1. Any
// other length, or a null text, gives a zero date and 0. A part holding no
// leading digits reads as 0.
int ParsePackedDate(const char* text, TPackedDate* date);
