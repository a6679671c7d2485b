#pragma once
// The display encoding byte: it selects the code page of the library's
// texts, the row of Polish letters used for case and keys, and the frame
// characters. The programs set it before they build their application.

namespace encoding {
constexpr unsigned char kMazovia = 1;
constexpr unsigned char kLatin2 = 2;  // code page 852
constexpr unsigned char kIso88592 = 4;
constexpr unsigned char kEnglish = 10;
constexpr unsigned char kEnglish2 = 11;
constexpr unsigned char kGerman = 12;
}  // namespace encoding

// The library starts with 0: no Polish letters.
extern unsigned char gEncoding;
