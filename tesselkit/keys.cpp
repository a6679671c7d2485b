#include "tesselkit/keys.h"

#include <curses.h>

#include <vector>

#include "tesselkit/polish.h"
#include "tesselkit/terminal.h"

static_assert(ncode::kNoRead == ERR);
static_assert(ncode::kDown == KEY_DOWN && ncode::kUp == KEY_UP && ncode::kLeft == KEY_LEFT &&
              ncode::kRight == KEY_RIGHT && ncode::kHome == KEY_HOME &&
              ncode::kBackspace == KEY_BACKSPACE);
static_assert(ncode::F(1) == KEY_F(1) && ncode::F(16) == KEY_F(16));
static_assert(ncode::kDeleteChar == KEY_DC && ncode::kInsertChar == KEY_IC &&
              ncode::kClearToEol == KEY_EOL && ncode::kNextPage == KEY_NPAGE &&
              ncode::kPrevPage == KEY_PPAGE && ncode::kBackTab == KEY_BTAB &&
              ncode::kEnd == KEY_END && ncode::kResize == KEY_RESIZE);

int gKeyMode = kKeyModeConsole;
int gCtrlFlag = 0;
int gPolishFlag = 0;
unsigned char gKeyChar = 0;

namespace {

// Reads taken from the terminal but not part of the key just decoded,
// newest last.
std::vector<int> gPushedBack;
bool gResized = false;

int NextRead() {
  if (!gPushedBack.empty()) {
    const int read = gPushedBack.back();
    gPushedBack.pop_back();
    return read;
  }
  for (;;) {
    const int read = CurrentKeySource().Read();
    if (read != ncode::kResize) return read;
    gResized = true;
  }
}

struct NamedKey {
  int code;
  unsigned key;
};

// Function keys common to both modes.
constexpr NamedKey kCommonKeys[] = {
    {ncode::kUp, key::kUp},         {ncode::kDown, key::kDown},
    {ncode::kRight, key::kRight},   {ncode::kHome, key::kHome},
    {ncode::kPrevPage, key::kPgUp}, {ncode::kNextPage, key::kPgDn},
    {ncode::F(1), key::kF1},        {ncode::F(3), key::kF3},
    {ncode::F(5), key::kF5},        {ncode::F(7), key::kF7},
    {ncode::F(8), key::kF8},        {ncode::F(9), key::kF9},
    {ncode::F(10), key::kF10},      {ncode::F(11), key::kF11},
    {ncode::F(12), key::kF12},      {ncode::kBackTab, key::kShiftTab},
};

constexpr NamedKey kConsoleKeys[] = {
    {ncode::kBackspace, key::kBackspace}, {ncode::kLeft, key::kLeft},
    {ncode::kEnd, key::kEnd},             {ncode::kInsertChar, key::kIns},
    {ncode::kDeleteChar, key::kDel},      {ncode::F(2), key::kF2},
    {ncode::F(4), key::kF4},              {ncode::F(6), key::kF6},
};

// The Wyse 120's left arrow sends ^H like its backspace: both delete.
constexpr NamedKey kWyseKeys[] = {
    {ncode::kBackspace, key::kBackspace}, {ncode::kLeft, key::kBackspace},
    {ncode::kClearToEol, key::kEnd},      {ncode::kEnd, key::kEnd},
};

struct PolishKey {
  int code;
  unsigned char letter;
};

constexpr PolishKey kWysePolishKeys[] = {
    {ncode::F(2), 'A'},  {ncode::F(4), 'C'},  {ncode::F(6), 'E'},
    {ncode::F(13), 'L'}, {ncode::F(15), 'N'}, {ncode::F(16), 'O'},
};

template <std::size_t N>
bool FindNamed(const NamedKey (&table)[N], int code, unsigned* result) {
  for (const NamedKey& entry : table) {
    if (entry.code == code) {
      *result = entry.key;
      return true;
    }
  }
  return false;
}

struct Decoded {
  unsigned key = 0;
  unsigned char ch = 0;
};

// Ctrl letters, Tab, Enter and the space bar, the same in both modes.
bool DecodeControl(int code, Decoded* out) {
  if (code == 9) {
    *out = {key::kTab, 9};
  } else if (code == 13) {
    *out = {key::kEnter, 13};
  } else if (code == 22) {
    *out = {key::kCtrlV, 22};
  } else if (code >= 1 && code <= 26) {
    *out = {key::kCtrlA + static_cast<unsigned>(code - 1), static_cast<unsigned char>('a' + code - 1)};
    gCtrlFlag = 1;
  } else if (code == 32) {
    *out = {key::kSpace, ' '};
  } else {
    return false;
  }
  return true;
}

// A named key's character is the low byte of the ncurses code.
Decoded Named(unsigned keyCode, int code) { return {keyCode, static_cast<unsigned char>(code & 0xFF)}; }

Decoded DecodeConsoleSingle(int code) {
  Decoded out;
  if (DecodeControl(code, &out)) return out;
  unsigned keyCode = 0;
  if (FindNamed(kCommonKeys, code, &keyCode) || FindNamed(kConsoleKeys, code, &keyCode)) {
    return Named(keyCode, code);
  }
  return Named(static_cast<unsigned>(code), code);
}

Decoded DecodeWyseSingle(int code) {
  Decoded out;
  if (DecodeControl(code, &out)) return out;
  if (code == 127) return {key::kDel, 127};
  for (const PolishKey& entry : kWysePolishKeys) {
    if (entry.code == code) {
      gPolishFlag = 1;
      return {AltCodeOf(entry.letter), entry.letter};
    }
  }
  unsigned keyCode = 0;
  if (FindNamed(kCommonKeys, code, &keyCode) || FindNamed(kWyseKeys, code, &keyCode)) {
    return Named(keyCode, code);
  }
  return Named(static_cast<unsigned>(code), code);
}

// Ctrl-A, a character, CR: a Polish letter typed on the Wyse 120.
Decoded DecodeWysePolish(int typed) {
  gPolishFlag = 1;
  unsigned char ch = static_cast<unsigned char>(typed);
  switch (ch) {
    case 'Z': ch = 'Y'; break;  // the Wyse sends Z for Y
    case 'k': ch = 'l'; break;
    default: break;
  }
  switch (ch) {
    case 'S': case 'X': case 'x': case 'Y': case 'a': case 'c': case 'e':
    case 'n': case 'o': case 's': case 'l': case 'y':
      return {AltCodeOf(ch), ch};
    default:
      return {1, ch};
  }
}

}  // namespace

unsigned DecodeKey(unsigned char* buffer, int first, int second, int third, int* used) {
  gCtrlFlag = 0;
  gPolishFlag = 0;
  Decoded out;
  int taken = 1;
  if (first == ncode::kNoRead) {
    taken = 0;
  } else if (gKeyMode != kKeyModeWyse) {
    if (first == 27) {
      // The read after Esc is part of the key: Tab makes Shift-Tab, and
      // anything else is dropped with the Esc.
      out = second == 9 ? Decoded{key::kShiftTab, 27} : Decoded{key::kEsc, 27};
      taken = second == ncode::kNoRead ? 1 : 2;
    } else {
      out = DecodeConsoleSingle(first);
    }
  } else if (first == 27) {
    out = {key::kEsc, 27};
    taken = third != ncode::kNoRead ? 3 : (second != ncode::kNoRead ? 2 : 1);
  } else if (first == 1 && second != ncode::kNoRead && second != 27 && third == 13) {
    out = DecodeWysePolish(second);
    taken = 3;
  } else {
    out = DecodeWyseSingle(first);
  }
  if (buffer != nullptr) *buffer = out.ch;
  if (used != nullptr) *used = taken;
  return out.key;
}

unsigned ReadKey(unsigned char* buffer) {
  int reads[3] = {ncode::kNoRead, ncode::kNoRead, ncode::kNoRead};
  const int count = gKeyMode == kKeyModeWyse ? 3 : 2;
  // A read that finds nothing ends the key: a key typed just after it
  // must not be taken as the tail of this one.
  for (int i = 0; i < count; ++i) {
    reads[i] = NextRead();
    if (reads[i] == ncode::kNoRead) break;
  }
  int used = 0;
  const unsigned keyCode = DecodeKey(buffer, reads[0], reads[1], reads[2], &used);
  for (int i = count - 1; i >= used; --i) {
    if (reads[i] != ncode::kNoRead) gPushedBack.push_back(reads[i]);
  }
  return keyCode;
}

unsigned char PolishLetterForKey(unsigned char ch) {
  // The letters in the order of a row of the Polish letter table: z stands
  // for ż and x for ź.
  static constexpr char kKeyLetters[] = "acelnoszxACELNOSZX";
  const unsigned char* row = PolishLetterRow(gEncoding);
  for (int i = 0; i < kPolishLetterCount; ++i) {
    if (static_cast<unsigned char>(kKeyLetters[i]) == ch) return row[i];
  }
  return ch;
}

bool TakeTerminalResize() {
  const bool resized = gResized;
  gResized = false;
  return resized;
}

bool HasPushedBackReads() { return !gPushedBack.empty(); }
void DiscardPushedBackReads() { gPushedBack.clear(); }
