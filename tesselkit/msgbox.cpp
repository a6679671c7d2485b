/*
 * Builds and runs modal message boxes in the language and code page that gEncoding selects at the
 * time of the call. MessageBox lets MakeMessageBox assemble the dialog, runs it on gDeskTop and
 * disposes of it. MakeMessageBox takes the title and button labels from the text tables, places
 * the buttons by how many of the flags are set, and turns the lines from SplitText into static
 * texts.
 */
#include "tesselkit/msgbox.h"

#include <cstring>
#include <string>
#include <vector>

#include "tesselkit/application.h"
#include "tesselkit/button.h"
#include "tesselkit/encoding.h"
#include "tesselkit/literal.h"
#include "tesselkit/statictext.h"

namespace {

constexpr std::size_t kMaxText = 255;

// One text in the three Polish code pages, English and German.
struct Texts {
  const char* mazovia;
  const char* latin2;
  const char* iso;
  const char* english;
  const char* german;

  const char* For(unsigned char encoding) const {
    switch (encoding) {
      case encoding::kMazovia: return mazovia;
      case encoding::kLatin2: return latin2;
      case encoding::kIso88592: return iso;
      case encoding::kEnglish:
      case encoding::kEnglish2: return english;
      case encoding::kGerman: return german;
      default: return "";
    }
  }
};

// Glues three suffixes onto one literal, one per Polish code page; their order must match the
// first three members of Texts, which are filled by position.
#define KRX_PL(text) text##_mazovia, text##_cp852, text##_iso88592

const Texts kTitles[4] = {
    {KRX_PL(" Ostrzeżenie "), " Warrning ", " Warnung "},
    {KRX_PL(" Błąd "), " Error ", " Fehler "},
    {KRX_PL(" Informacja "), " Information ", " Information "},
    {KRX_PL(" Potwierdzenie "), " Confirmation ", " Bestatigung "},
};

const Texts kYes{KRX_PL("~T~ak"), "~Y~es", "~J~a"};
const Texts kNo{KRX_PL("~N~ie"), "~N~o", "~N~ein"};
const Texts kOK{KRX_PL("~O~K"), "~O~K", "~O~K"};
const Texts kCancel{KRX_PL("Porzuć"), "Cancel", "Ablassen"};

#undef KRX_PL

struct Line {
  std::string text;
  bool centred = false;
};

// Reads the marks in one pass: "^cHi^nyou" gives a centred "Hi" and a plain "you". The vector
// starts with one line so that back() is valid even for a null or empty text.
std::vector<Line> SplitText(const char* text) {
  std::vector<Line> lines(1);
  const std::size_t length = std::min(SafeStrLen(text), kMaxText);
  for (std::size_t i = 0; i < length; ++i) {
    const char c = text[i];
    // A "^" in last place has no mark after it and is kept as an ordinary character, so text[++i]
    // stays within length.
    if (c != '^' || i + 1 >= length) {
      lines.back().text += c;
      continue;
    }
    const char mark = text[++i];
    if (mark == 'n' || mark == 'N') {
      lines.emplace_back();
    } else if (mark == 'c' || mark == 'C') {
      lines.back().centred = true;
    } else {
      lines.back().text += mark;
    }
  }
  return lines;
}

}  // namespace

// The mask keeps the index inside the four titles, whatever other flag bits are set.
const char* MessageBoxTitle(unsigned kind) { return kTitles[kind & 3].For(gEncoding); }

const char* MessageBoxButton(std::uint16_t buttonFlag) {
  switch (buttonFlag) {
    case mf::kYesButton: return kYes.For(gEncoding);
    case mf::kNoButton: return kNo.For(gEncoding);
    case mf::kOKButton: return kOK.For(gEncoding);
    case mf::kCancelButton: return kCancel.For(gEncoding);
    default: return "";
  }
}

TDialog* MakeMessageBox(const char* text, std::uint16_t flags) {
  const unsigned kind = flags & 3;
  TDialog* box = new TDialog(TRectangle(0, 0, 43, 9), MessageBoxTitle(kind));
  box->options |= of::kCentreX | of::kCentreY;
  box->helpCtx = static_cast<std::uint16_t>(30200 + kind);

  static constexpr struct {
    std::uint16_t flag;
    std::uint16_t command;
  } kButtons[] = {{mf::kYesButton, cm::kYes}, {mf::kNoButton, cm::kNo}, {mf::kOKButton, cm::kOK},
                  {mf::kCancelButton, cm::kCancel}};
  int count = 0;
  for (const auto& button : kButtons) count += (flags & button.flag) != 0;
  // Buttons are 12 wide and start 14 apart: two from column 9 take 9-21 and 23-35, and three from
  // column 2 end at 42 in the 43-wide box.
  int column = count == 1 ? 15 : (count == 2 ? 9 : 2);
  for (const auto& button : kButtons) {
    if ((flags & button.flag) == 0) continue;
    box->Insert(new TButton(TRectangle(column, 7, column + 12, 9), MessageBoxButton(button.flag), button.command, 0));
    column += 14;
  }

  int row = 2;
  for (const Line& line : SplitText(text)) {
    // An empty line takes no row, so "a^n^nb" puts b directly under a.
    if (line.text.empty()) continue;
    const int length = static_cast<int>(line.text.size());
    const int x = line.centred ? (41 - length) / 2 + 2 : 2;
    box->Insert(new TStaticText(TRectangle(x, row, 41, row + 1), line.text.c_str()));
    ++row;
  }
  return box;
}

std::uint16_t MessageBox(const char* text, std::uint16_t flags) {
  if (gDeskTop == nullptr) return cm::kCancel;
  TDialog* box = MakeMessageBox(text, flags);
  const std::uint16_t command = gDeskTop->RunModal(box);
  // The command is already held in a local, since the box is gone after this call.
  box->DisposeObject(box);
  return command;
}
