#include "app/toolkit/toolkit_display.h"

#include "tesselkit/encoding.h"

namespace krx {

namespace {

struct Recode {
  unsigned char cp852, iso;
};

// ą ć ę ł ń ó ś ż ź Ą Ć Ę Ł Ń Ó Ś Ż Ź
constexpr Recode kPolish[] = {
    {0xA5, 0xB1}, {0x86, 0xE6}, {0xA9, 0xEA}, {0x88, 0xB3}, {0xE4, 0xF1}, {0xA2, 0xF3},
    {0x98, 0xB6}, {0xBE, 0xBF}, {0xAB, 0xBC}, {0xA4, 0xA1}, {0x8F, 0xC6}, {0xA8, 0xCA},
    {0x9D, 0xA3}, {0xE3, 0xD1}, {0xE0, 0xD3}, {0x97, 0xA6}, {0xBD, 0xAF}, {0x8D, 0xAC},
};

}  // namespace

unsigned char ToDisplayByte(unsigned char byte) {
  if (gEncoding == encoding::kLatin2) return byte;
  for (const Recode& r : kPolish)
    if (r.cp852 == byte) return r.iso;
  return byte;
}

std::string ToDisplayCharset(std::string_view text) {
  std::string out(text);
  if (gEncoding == encoding::kLatin2) return out;
  for (char& c : out) c = static_cast<char>(ToDisplayByte(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace krx
