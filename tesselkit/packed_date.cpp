/*
 * Converts a TPackedDate to its ten-character text and back, field by field at fixed positions.
 */
#include "tesselkit/packed_date.h"

#include <cstdio>
#include <cstring>

namespace {

// Reads the leading decimal digits of a field of fixed width.
unsigned ReadField(const char* text, int width) {
  unsigned value = 0;
  for (int i = 0; i < width && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + static_cast<unsigned>(text[i] - '0');
  }
  return value;
}

}  // namespace

int FormatPackedDate(TPackedDate date, char* buffer) {
  if (buffer == nullptr) return 0;
  // The remainders cap the fields at 4, 2 and 2 digits, so dots and zero byte included the text
  // fills 11 bytes; month 123 prints as 23.
  std::snprintf(buffer, 11, "%04u.%02u.%02u", static_cast<unsigned>(date.year) % 10000u,
                static_cast<unsigned>(date.month) % 100u, static_cast<unsigned>(date.day) % 100u);
  return 1;
}

int ParsePackedDate(const char* text, TPackedDate* date) {
  TPackedDate parsed;
  // The length is checked first because the fields are read at offsets 0, 5 and 8.
  const bool ok = text != nullptr && std::strlen(text) == 10;
  if (ok) {
    parsed.year = static_cast<std::uint16_t>(ReadField(text, 4));
    parsed.month = static_cast<std::uint8_t>(ReadField(text + 5, 2));
    parsed.day = static_cast<std::uint8_t>(ReadField(text + 8, 2));
  }
  if (date != nullptr) *date = parsed;
  return ok ? 1 : 0;
}
