#include "tesselkit/bridge.h"

#include "tesselkit/codepage.h"
#include "tesselkit/encoding.h"

namespace {

codepage::Page DisplayPage(unsigned char encoding) {
  return encoding == encoding::kIso88592 ? codepage::Page::Iso88592 : codepage::Page::Cp852;
}

struct PrivateFrame {
  unsigned char byte;
  char32_t glyph;
};

// The private frame codes of encoding 4 (positions 1-17 of its frame set).
constexpr PrivateFrame kPrivateFrames[] = {
    {138, U'─'}, {133, U'│'}, {134, U'┌'}, {140, U'┐'}, {131, U'└'}, {137, U'┘'},
    {135, U'├'}, {141, U'┤'}, {142, U'┬'}, {139, U'┴'}, {143, U'┼'}, {154, U'═'},
    {149, U'║'}, {150, U'╔'}, {156, U'╗'}, {147, U'╚'}, {153, U'╝'},
};

// Bytes 221 and 222 draw the pick-list marker and the head of the busy
// box's bar. The consoles those screens were drawn for show them as the
// left and right half blocks; code page 852 has the letters Ţ and Ů there,
// which no Polish text uses.
constexpr char32_t kLeftHalfBlock = U'▌';
constexpr char32_t kRightHalfBlock = U'▐';

}  // namespace

char32_t CellGlyph(unsigned char encoding, unsigned char byte) {
  if (byte < 0x20) return U' ';
  if (byte == 0x7F) return U'⌂';
  if (encoding == encoding::kIso88592 && byte >= 0x80 && byte < 0xA0) {
    for (const PrivateFrame& f : kPrivateFrames) {
      if (f.byte == byte) return f.glyph;
    }
    return U'?';
  }
  if (encoding != encoding::kIso88592) {
    if (byte == 221) return kLeftHalfBlock;
    if (byte == 222) return kRightHalfBlock;
  }
  const char32_t glyph = codepage::ToUnicode(DisplayPage(encoding), byte);
  return glyph == 0 ? U'?' : glyph;
}

int TypedByte(unsigned char encoding, char32_t ch) {
  return codepage::FromUnicode(DisplayPage(encoding), ch);
}

std::string TextToUtf8(unsigned char encoding, std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (const char byte : text) {
    const char32_t ch = codepage::ToUnicode(DisplayPage(encoding), static_cast<unsigned char>(byte));
    if (ch == 0) {
      out += '?';
    } else if (ch < 0x80) {
      out += static_cast<char>(ch);
    } else if (ch < 0x800) {
      out += static_cast<char>(0xC0 | (ch >> 6));
      out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (ch >> 12));
      out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (ch & 0x3F));
    }
  }
  return out;
}
