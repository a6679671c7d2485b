#pragma once
// The one bridge between the byte-exact inside (shadow screen, key codes,
// stored text, all in the display code page) and a UTF-8 terminal: each
// cell's byte goes out as its Unicode glyph, each typed character comes in
// as the display code page's byte. Encoding 4 uses ISO-8859-2, with its
// private frame codes 131-156 drawn as box lines; every other encoding
// uses code page 852.

// The glyph of a cell byte: 0 and control bytes show as a blank.
char32_t CellGlyph(unsigned char encoding, unsigned char byte);
// The display code page's byte of a typed character, or -1 when the page
// has none (the key is then dropped).
int TypedByte(unsigned char encoding, char32_t ch);
