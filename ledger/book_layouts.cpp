/*
 * Keeps the fixed lines of the ledger table as code page 852 literals and serves them in the bytes
 * of the current display. The literals are the single source: the ISO-8859-2 variant is derived
 * from them byte by byte, so both variants have equal line lengths. BookLayoutFor converts all
 * column sets in both variants on its first call and afterwards only picks one by index.
 * BookLineWidth reads the literal table directly and so needs no conversion. The cell widths drawn
 * here must agree with the widths that ledger/book_lines.cpp pads its cells to, or the vertical
 * lines of the entries no longer meet the frame.
 */
#include "ledger/book_layouts.h"

#include "tesselkit/codepage.h"
#include "tesselkit/encoding.h"
#include "tesselkit/frame.h"
#include "tesselkit/literal.h"

namespace krx::ledger {

namespace {

// One column set as written in the source, before conversion. The literals hold one byte per
// character, so a position in a string is also a printed column; inserting or removing a character
// in one line shifts everything to its right in that line alone.
struct Cp852Layout {
  // The order matters: index 5, kRowSeparatorLine, is printed again before each entry, and index 6
  // with the column numbers is the last line of the heading.
  std::array<const char*, kHeadingLineCount> heading;
  // Closes the entries and opens the sum block at once. In the set for columns 1 to 17 the first
  // cross stands at offset 126, after the ordinal, date, number, firm, address and description
  // cells with their left edges: 6 + 11 + 21 + 26 + 31 + 31 = 126.
  const char* table_end;
  // Closes the sum block only, so it stops at the last amount column and can be shorter than
  // `width`: with columns 1 to 17 it takes 126 + 10 * 13 + 1 = 257 bytes, not 278. The set without
  // amounts has a single blank here.
  const char* sums_end;
  // Must be kept in step with the drawn lines by hand. For columns 1 and 7 to 17 it is 6 for the
  // ordinal, 10 * 13 for the amounts, 21 for the remarks and 1 for the right edge, which gives
  // 158.
  std::size_t width;
};

// Written as the printed page shows them; the sum block hangs under the
// amount columns, so a table end has crosses over the summed columns and
// the sums end is blank up to the first of them.
const Cp852Layout kLayouts[kColumnSetCount] = {
    // columns 1 to 17
    {{
         "┌─────┬──────────┬────────────────────┬────────────────────────────────────────────────────────┬──────────────────────────────┬──────────────────────────────────────┬────────────┬────────────┬───────────────────────────────────────────────────┬────────────┬────────────────────┐"_cp852,
         "│     │          │                    │                     Kontrahent                         │                              │              Przychód                │Zakup towa- │            │                  Wydatki (koszty)                 │            │                    │"_cp852,
         "│ Lp. │   Data   │        Numer       ├─────────────────────────┬──────────────────────────────┤             Opis             ├────────────┬────────────┬────────────┤rów handl. i│  Koszty    ├────────────┬────────────┬────────────┬────────────┤            │                    │"_cp852,
         "│     │ zdarzenia│       dowodu       │     Imię i nazwisko     │            Adres             │           zdarzenia          │Wart.sprzed.│ Pozostałe  │   Razem    │materiałów  │  uboczne   │Koszty repre│Wynagrodz. w│ Pozostałe  │    Razem   │            │        Uwagi       │"_cp852,
         "│     │   gosp.  │     księgowego     │        (firma)          │          (siedziba)          │         gospodarczego        │tow.i usług │ przychody  │  przychód  │wg cen zakup│  zakupu    │zent.i rekl.│got.i naturz│  wydatki   │   wydatki  │            │                    │"_cp852,
         "├─────┼──────────┼────────────────────┼─────────────────────────┼──────────────────────────────┼──────────────────────────────┼────────────┼────────────┼────────────┼────────────┼────────────┼────────────┼────────────┼────────────┼────────────┼────────────┼────────────────────┤"_cp852,
         "│  1  │    2     │          3         │           4             │              5               │              6               │      7     │      8     │      9     │     10     │     11     │     12     │     13     │     14     │     15     │     16     │         17         │"_cp852,
     },
     "└─────┴──────────┴────────────────────┴─────────────────────────┴──────────────────────────────┴──────────────────────────────┼────────────┼────────────┼────────────┼────────────┼────────────┼────────────┼────────────┼────────────┼────────────┼────────────┼────────────────────┘"_cp852,
     "                                                                                                                              └────────────┴────────────┴────────────┴────────────┴────────────┴────────────┴────────────┴────────────┴────────────┴────────────┘"_cp852,
     278},
    // columns 1 to 6
    {{
         "┌─────┬──────────┬────────────────────┬────────────────────────────────────────────────────────┬──────────────────────────────┐"_cp852,
         "│     │          │                    │                     Kontrahent                         │                              │"_cp852,
         "│ Lp. │   Data   │        Numer       ├─────────────────────────┬──────────────────────────────┤             Opis             │"_cp852,
         "│     │ zdarzenia│       dowodu       │     Imię i nazwisko     │            Adres             │           zdarzenia          │"_cp852,
         "│     │   gosp.  │     księgowego     │        (firma)          │          (siedziba)          │         gospodarczego        │"_cp852,
         "├─────┼──────────┼────────────────────┼─────────────────────────┼──────────────────────────────┼──────────────────────────────┤"_cp852,
         "│  1  │    2     │          3         │           4             │              5               │              6               │"_cp852,
     },
     "└─────┴──────────┴────────────────────┴─────────────────────────┴──────────────────────────────┴──────────────────────────────┘"_cp852,
     " "_cp852,
     127},
    // columns 1 and 7 to 17
    {{
         "┌─────┬──────────────────────────────────────┬────────────┬────────────┬───────────────────────────────────────────────────┬────────────┬────────────────────┐"_cp852,
         "│     │              Przychód                │Zakup towa- │            │                  Wydatki (koszty)                 │            │                    │"_cp852,
         "│ Lp. ├────────────┬────────────┬────────────┤rów handl. i│  Koszty    ├────────────┬────────────┬────────────┬────────────┤            │                    │"_cp852,
         "│     │Wart.sprzed.│ Pozostałe  │   Razem    │materiałów  │  uboczne   │Koszty repre│Wynagrodz. w│ Pozostałe  │    Razem   │            │        Uwagi       │"_cp852,
         "│     │tow.i usług │ przychody  │  przychód  │wg cen zakup│  zakupu    │zent.i rekl.│got.i naturz│  wydatki   │   wydatki  │            │                    │"_cp852,
         "├─────┼────────────┼────────────┼────────────┼────────────┼────────────┼────────────┼────────────┼────────────┼────────────┼────────────┼────────────────────┤"_cp852,
         "│  1  │      7     │      8     │      9     │     10     │     11     │     12     │     13     │     14     │     15     │     16     │         17         │"_cp852,
     },
     "└─────┼────────────┼────────────┼────────────┼────────────┼────────────┼────────────┼────────────┼────────────┼────────────┼────────────┼────────────────────┘"_cp852,
     "      └────────────┴────────────┴────────────┴────────────┴────────────┴────────────┴────────────┴────────────┴────────────┴────────────┘"_cp852,
     158},
    // columns 1 and 7 to 15
    {{
         "┌─────┬──────────────────────────────────────┬────────────┬────────────┬───────────────────────────────────────────────────┐"_cp852,
         "│     │              Przychód                │Zakup towa- │            │                  Wydatki (koszty)                 │"_cp852,
         "│ Lp. ├────────────┬────────────┬────────────┤rów handl. i│  Koszty    ├────────────┬────────────┬────────────┬────────────┤"_cp852,
         "│     │Wart.sprzed.│ Pozostałe  │   Razem    │materiałów  │  uboczne   │Koszty repre│Wynagrodz. w│ Pozostałe  │    Razem   │"_cp852,
         "│     │tow.i usług │ przychody  │  przychód  │wg cen zakup│  zakupu    │zent.i rekl.│got.i naturz│  wydatki   │   wydatki  │"_cp852,
         "├─────┼────────────┼────────────┼────────────┼────────────┼────────────┼────────────┼────────────┼────────────┼────────────┤"_cp852,
         "│  1  │      7     │      8     │      9     │     10     │     11     │     12     │     13     │     14     │     15     │"_cp852,
     },
     "└─────┼────────────┼────────────┼────────────┼────────────┼────────────┼────────────┼────────────┼────────────┼────────────┤"_cp852,
     "      └────────────┴────────────┴────────────┴────────────┴────────────┴────────────┴────────────┴────────────┴────────────┘"_cp852,
     124},
    // columns 1, 16 and 17
    {{
         "┌─────┬────────────┬────────────────────┐"_cp852,
         "│     │            │                    │"_cp852,
         "│ Lp. │            │                    │"_cp852,
         "│     │            │        Uwagi       │"_cp852,
         "│     │            │                    │"_cp852,
         "├─────┼────────────┼────────────────────┤"_cp852,
         "│  1  │     16     │         17         │"_cp852,
     },
     "└─────┼────────────┼────────────────────┘"_cp852,
     "      └────────────┘"_cp852,
     41},
};

// The box characters the lines use: the first 11 of a frame set.
constexpr int kBoxCharacters = frame::kCross;

// One code page 852 line in the ISO-8859-2 display's bytes: its box
// characters become that mode's frame bytes, its letters their ISO-8859-2
// selves.
std::string ToIsoDisplay(const char* cp852) {
  // The two frame sets are used in parallel: the same index has to mean the same box part in both,
  // since an index found in the first is looked up in the second.
  const unsigned char* box852 = FrameSetFor(encoding::kLatin2);
  const unsigned char* boxIso = FrameSetFor(encoding::kIso88592);
  std::string line(cp852);
  // Replaces each byte by exactly one byte, in place, which keeps the line's length and the
  // position of its columns.
  for (char& c : line) {
    // Without the cast a signed char would make the box characters and letters negative, and they
    // would pass the ASCII test below.
    const auto byte = static_cast<unsigned char>(c);
    // Blanks, digits, punctuation and plain letters are ASCII and have the same code in both
    // encodings.
    if (byte < 0x80) continue;
    // A short linear search; ending at kBoxCharacters means the byte is no box character and must
    // be a letter.
    int box = 0;
    while (box < kBoxCharacters && box852[box] != byte) ++box;
    // The box test comes first because ISO-8859-2 has no box-drawing characters, so the way
    // through Unicode works only for the letters. A vertical line therefore becomes the frame byte
    // of that mode, while "ó" becomes its own ISO-8859-2 code.
    const int iso = box < kBoxCharacters
                        ? boxIso[box]
                        : codepage::FromUnicode(codepage::Page::Iso88592,
                                                codepage::ToUnicode(codepage::Page::Cp852, byte));
    c = static_cast<char>(iso);
  }
  return line;
}

// Turns one literal set into owned strings, either copied as they are or passed through
// ToIsoDisplay. The width is left out of the result because it is the same in both variants.
BookLayout Build(const Cp852Layout& source, bool iso) {
  auto convert = [iso](const char* line) { return iso ? ToIsoDisplay(line) : std::string(line); };
  BookLayout layout;
  for (std::size_t i = 0; i < kHeadingLineCount; ++i) layout.heading[i] = convert(source.heading[i]);
  layout.table_end = convert(source.table_end);
  layout.sums_end = convert(source.sums_end);
  return layout;
}

}  // namespace

// `set` is used as an index without a check, so it must be 0 to 4. The returned reference stays
// valid until the program ends, so a caller may iterate over the heading without copying it.
const BookLayout& BookLayoutFor(int set, unsigned char encoding) {
  // The initialiser of a local static runs once, even if several threads make the first call
  // together. Building both variants up front lets the display encoding change during a run
  // without anything being rebuilt.
  static const auto kBuilt = [] {
    std::array<std::array<BookLayout, kColumnSetCount>, 2> built;
    for (int s = 0; s < kColumnSetCount; ++s) {
      built[0][s] = Build(kLayouts[s], false);
      built[1][s] = Build(kLayouts[s], true);
    }
    return built;
  }();
  // The first index is the encoding, the second the column set. Every encoding other than
  // ISO-8859-2 gets the code page 852 lines.
  return kBuilt[encoding == encoding::kIso88592 ? 1 : 0][set];
}

// Needs the same range of `set` as BookLayoutFor. The sum lines and the line under them do not
// follow this width.
std::size_t BookLineWidth(int set) { return kLayouts[set].width; }

}  // namespace krx::ledger
