#pragma once
// Screen and printer texts are written in the sources as UTF-8 and turned
// into 8-bit bytes while compiling, so a reader sees "Zakończ program" and
// the binary holds the code page bytes the screens and files need:
//
//   const char* t = "Zakończ program"_cp852;     // code page 852
//   const char* i = "Zakończ program"_iso88592;  // ISO-8859-2
//   const char* m = "Zakończ program"_mazovia;   // the fiscal printer's page
//
// Each result points to static, NUL-terminated bytes that live for the whole
// run. A character the page lacks, or malformed UTF-8, stops the compilation.

#include <array>
#include <cstddef>

#include "tesselkit/codepage.h"

namespace literal_detail {

template <std::size_t N>
struct Utf8Text {
  char text[N]{};
  constexpr Utf8Text(const char (&source)[N]) {
    for (std::size_t i = 0; i < N; ++i) text[i] = source[i];
  }
};

// Not constexpr: reaching it while compiling is the error message.
void CharacterOutsideCodePage();
void MalformedUtf8();

// Decodes one UTF-8 sequence at text[pos], advancing pos.
constexpr char32_t DecodeUtf8(const char* text, std::size_t& pos) {
  const unsigned char lead = static_cast<unsigned char>(text[pos++]);
  if (lead < 0x80) return lead;
  int extra = 0;
  char32_t ch = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    ch = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    ch = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    ch = lead & 0x07;
  } else {
    MalformedUtf8();
  }
  for (int i = 0; i < extra; ++i) {
    const unsigned char next = static_cast<unsigned char>(text[pos++]);
    if ((next & 0xC0) != 0x80) MalformedUtf8();
    ch = (ch << 6) | (next & 0x3F);
  }
  return ch;
}

template <std::size_t N>
constexpr std::size_t CountCharacters(const Utf8Text<N>& source) {
  std::size_t count = 0;
  std::size_t pos = 0;
  while (pos < N - 1) {
    DecodeUtf8(source.text, pos);
    ++count;
  }
  return count;
}

template <codepage::Page P, Utf8Text T>
struct Converted {
  static constexpr std::size_t kLength = CountCharacters(T);
  static constexpr std::array<char, kLength + 1> Make() {
    std::array<char, kLength + 1> bytes{};
    std::size_t pos = 0;
    for (std::size_t i = 0; i < kLength; ++i) {
      const int byte = codepage::FromUnicode(P, DecodeUtf8(T.text, pos));
      if (byte < 0) CharacterOutsideCodePage();
      bytes[i] = static_cast<char>(byte);
    }
    return bytes;
  }
  static constexpr std::array<char, kLength + 1> kBytes = Make();
};

}  // namespace literal_detail

template <literal_detail::Utf8Text T>
constexpr const char* operator""_cp852() {
  return literal_detail::Converted<codepage::Page::Cp852, T>::kBytes.data();
}

template <literal_detail::Utf8Text T>
constexpr const char* operator""_iso88592() {
  return literal_detail::Converted<codepage::Page::Iso88592, T>::kBytes.data();
}

template <literal_detail::Utf8Text T>
constexpr const char* operator""_mazovia() {
  return literal_detail::Converted<codepage::Page::Mazovia, T>::kBytes.data();
}
