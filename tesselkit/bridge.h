#pragma once
// The one bridge between the byte-exact inside (shadow screen, key codes,
// stored text, all in the display code page) and a UTF-8 terminal: each
// cell's byte goes out as its Unicode glyph, each typed character comes in
// as the display code page's byte. Encoding 4 uses ISO-8859-2, with its
// private frame codes 131-156 drawn as box lines; every other encoding
// uses code page 852.

#include <string>
#include <string_view>

// The glyph of a cell byte: 0 and control bytes show as a blank.
char32_t CellGlyph(unsigned char encoding, unsigned char byte);
// The display code page's byte of a typed character, or -1 when the page
// has none (the key is then dropped).
int TypedByte(unsigned char encoding, char32_t ch);

// A text in the display code page as UTF-8, for files read outside the
// terminal: each byte its character (frame codes as the code page has
// them, not as drawn), a byte the page has no character for as "?".
std::string TextToUtf8(unsigned char encoding, std::string_view text);
