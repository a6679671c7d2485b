#pragma once
// Polish letters in plain-text form and single-character collation, next to
// the case mapping and text order of tesselkit/polish.h.

// A Polish letter of the current encoding's code page (Mazovia, code page
// 852 or ISO-8859-2) becomes its plain ASCII stand-in: ą→a ... ż→z, ź→x,
// Ź→X. Bytes up to 125, and every byte in any other encoding, come back
// unchanged.
unsigned char StripDiacritics(unsigned char ch);

// -1, 0 or 1 in Polish alphabetical order: 0 for equal bytes and for the
// same letter in the other case, else by collation weight.
int PolishCompareChar(unsigned char a, unsigned char b);
