#include "tesselkit/terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "tesselkit/bridge.h"
#include "tesselkit/encoding.h"
#include "tesselkit/frame.h"
#include "tesselkit/keys.h"

const PaletteEntry kPalette[kPaletteSize] = {
    {41, COLOR_BLACK, COLOR_WHITE},  {42, COLOR_RED, COLOR_WHITE},
    {43, COLOR_BLACK, COLOR_RED},    {44, COLOR_YELLOW, COLOR_BLUE},
    {45, COLOR_WHITE, COLOR_BLUE},   {46, COLOR_BLUE, COLOR_WHITE},
    {47, COLOR_BLACK, COLOR_GREEN},  {48, COLOR_WHITE, COLOR_GREEN},
    {49, COLOR_WHITE, COLOR_RED},    {50, COLOR_RED, COLOR_GREEN},
    {51, COLOR_BLACK, COLOR_WHITE},  {52, COLOR_BLUE, COLOR_BLACK},
    {53, COLOR_BLACK, COLOR_WHITE},  {54, COLOR_WHITE, COLOR_BLUE},
    {55, COLOR_BLACK, COLOR_WHITE},  {56, COLOR_WHITE, COLOR_WHITE},
    {57, COLOR_BLACK, COLOR_WHITE},  {58, COLOR_WHITE, COLOR_WHITE},
    {59, COLOR_BLACK, COLOR_CYAN},   {60, COLOR_WHITE, COLOR_CYAN},
    {61, COLOR_RED, COLOR_CYAN},     {62, COLOR_WHITE, COLOR_BLACK},
    {1, COLOR_CYAN, COLOR_BLACK},    {4, COLOR_YELLOW, COLOR_BLACK},
    {2, COLOR_BLACK, COLOR_CYAN},    {16, COLOR_YELLOW, COLOR_RED},
    {32, COLOR_BLUE, COLOR_YELLOW},  {40, COLOR_YELLOW, COLOR_BLUE},
};

int gColourFlag = 0;
int gTerminalHasColours = 0;

namespace {

// The line glyph of a byte among frame positions 1-17 of a frame set
// (positions at [0]-[16]).
LineGlyph FrameGlyphIn(const unsigned char* positions, unsigned char ch) {
  static constexpr LineGlyph kGlyphs[] = {
      LineGlyph::kHLine,      LineGlyph::kVLine,       LineGlyph::kTopLeft,
      LineGlyph::kTopRight,   LineGlyph::kBottomLeft,  LineGlyph::kBottomRight,
      LineGlyph::kLeftTee,    LineGlyph::kRightTee,    LineGlyph::kTopTee,
      LineGlyph::kBottomTee,  LineGlyph::kCross,       LineGlyph::kHLine,
      LineGlyph::kVLine,      LineGlyph::kTopLeft,     LineGlyph::kTopRight,
      LineGlyph::kBottomLeft, LineGlyph::kBottomRight,
  };
  for (int i = 0; i < 17; ++i) {
    if (positions[i] == ch) return kGlyphs[i];
  }
  return LineGlyph::kNone;
}

}  // namespace

namespace {

// Sink and source for a closed terminal: nothing is drawn, nothing read.
class ClosedSink final : public TerminalSink {
 public:
  void Move(int, int) override {}
  void SetAttr(TerminalAttr) override {}
  void PutByte(unsigned char) override {}
  void PutLine(LineGlyph) override {}
  void Refresh() override {}
  void Beep() override {}
};

class ClosedSource final : public KeySource {
 public:
  int Read() override { return kNoRead; }
  bool Wait(int ms) override {
    if (ms > 0) usleep(static_cast<useconds_t>(ms) * 1000);
    return false;
  }
};

bool gUtf8 = false;

class CursesSink final : public TerminalSink {
 public:
  // A terminal made smaller than the screen refuses moves outside it; the
  // cells sent there are dropped, or they would land wherever the last
  // cell left the terminal's cursor.
  void Move(int x, int y) override { inside_ = move(y, x) != ERR; }
  void SetAttr(TerminalAttr attr) override {
    FollowColourFlag();
    attr_t bits = A_NORMAL;
    switch (attr.style) {
      case TermStyle::kNormal: break;
      case TermStyle::kBold: bits = A_BOLD; break;
      case TermStyle::kDim: bits = A_DIM; break;
      case TermStyle::kReverse: bits = A_REVERSE; break;
    }
    attr_set(bits, attr.pair, nullptr);
  }
  // In a UTF-8 locale the bridge gives the byte's glyph. In any other the
  // byte itself goes out: handed over as a wide character of the same
  // value, which ncursesw writes unchanged, where addch would blank it
  // for failing the locale's multibyte test. In ISO-8859-2 the bytes
  // 0x80-0x9F are terminal controls (0x9B starts a command on the console),
  // so they never go out raw: the private frame codes among them are drawn
  // as lines, the rest as blanks.
  void PutByte(unsigned char ch) override {
    if (!inside_) return;
    wchar_t glyph[2] = {L' ', L'\0'};
    if (gUtf8) {
      glyph[0] = static_cast<wchar_t>(CellGlyph(gEncoding, ch));
    } else if (gEncoding == encoding::kIso88592 && ch >= 0x80 && ch < 0xA0) {
      const LineGlyph line = FrameGlyphIn(FrameSetFor(encoding::kIso88592), ch);
      if (line != LineGlyph::kNone) {
        PutLine(line);
        return;
      }
    } else if (ch >= 0x20 && ch != 0x7F) {
      glyph[0] = static_cast<wchar_t>(ch);
    }
    cchar_t cell;
    attr_t attrs;
    short pair;
    attr_get(&attrs, &pair, nullptr);
    setcchar(&cell, glyph, attrs, pair, nullptr);
    add_wch(&cell);
  }
  void PutLine(LineGlyph glyph) override {
    if (!inside_) return;
    chtype ch = ACS_HLINE;
    switch (glyph) {
      case LineGlyph::kNone:
      case LineGlyph::kHLine: ch = ACS_HLINE; break;
      case LineGlyph::kVLine: ch = ACS_VLINE; break;
      case LineGlyph::kTopLeft: ch = ACS_ULCORNER; break;
      case LineGlyph::kTopRight: ch = ACS_URCORNER; break;
      case LineGlyph::kBottomLeft: ch = ACS_LLCORNER; break;
      case LineGlyph::kBottomRight: ch = ACS_LRCORNER; break;
      case LineGlyph::kLeftTee: ch = ACS_LTEE; break;
      case LineGlyph::kRightTee: ch = ACS_RTEE; break;
      case LineGlyph::kTopTee: ch = ACS_TTEE; break;
      case LineGlyph::kBottomTee: ch = ACS_BTEE; break;
      case LineGlyph::kCross: ch = ACS_PLUS; break;
    }
    addch(ch);
  }
  void Refresh() override { refresh(); }
  void Beep() override { beep(); }
  bool ShowCursor(bool visible) override { return curs_set(visible ? 1 : 0) != ERR; }
  // Set when the terminal opens: the colour flag the terminal's default
  // colours were last chosen for.
  int coloursFor = -1;
  // With colours started, ncurses paints pair 0 white on black with
  // explicit colour codes. Monochrome uses pair 0 alone and must send no
  // colour at all: there pair 0 is the terminal's own default colours.
  void FollowColourFlag() {
    if (coloursFor == gColourFlag || !gTerminalHasColours) return;
    coloursFor = gColourFlag;
    if (gColourFlag) {
      assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    } else {
      assume_default_colors(-1, -1);
    }
  }
  // ncurses sends only the cells that differ from what it last sent, so
  // text another program wrote over them would stay: the next refresh
  // clears the terminal and draws it from scratch.
  void Forget() override { clearok(curscr, TRUE); }
  // Through a window over just those cells: a cell outside it (the
  // bottom right one, never written) keeps what ncurses knows of it.
  void ForgetCells(int x, int y, int count) override {
    WINDOW* cells = derwin(stdscr, 1, count, y, x);
    if (cells == nullptr) return;
    wredrawln(cells, 0, 1);
    delwin(cells);
  }

 private:
  bool inside_ = true;
};

// Reads through ncurses; in a UTF-8 locale a typed character arrives as
// the display code page's byte, and one that page lacks is dropped.
class CursesSource final : public KeySource {
 public:
  int Read() override {
    if (!gUtf8) {
      const int code = getch();
      return code == ERR ? kNoRead : code;
    }
    for (;;) {
      wint_t ch = 0;
      const int kind = get_wch(&ch);
      if (kind == ERR) return kNoRead;
      if (kind == KEY_CODE_YES || ch < 0x80) return static_cast<int>(ch);
      const int byte = TypedByte(gEncoding, static_cast<char32_t>(ch));
      if (byte >= 0) return byte;
    }
  }
  bool Wait(int ms) override {
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    return poll(&fd, 1, ms) > 0;
  }
};

ClosedSink gClosedSink;
ClosedSource gClosedSource;
CursesSink gCursesSink;
CursesSource gCursesSource;

TerminalSink* gSink = &gClosedSink;
KeySource* gSource = &gClosedSource;
TerminalSink* gTestSink = nullptr;
KeySource* gTestSource = nullptr;

SCREEN* gScreenHandle = nullptr;
bool gOpen = false;
bool gTypeUnknown = false;
bool gSettingsSaved = false;
termios gSavedSettings{};

TerminalSink& Sink() { return gTestSink ? *gTestSink : *gSink; }

void DefinePalette() {
  for (const PaletteEntry& entry : kPalette) init_pair(entry.pair, entry.foreground, entry.background);
}

// Keeps the settings as ncurses left them, then clears the signal and
// flow-control characters so Ctrl-C, Ctrl-Z, Ctrl-\, Ctrl-S and Ctrl-Q
// arrive as keys.
void TakeSignalKeys() {
  if (tcgetattr(STDIN_FILENO, &gSavedSettings) != 0) return;
  gSettingsSaved = true;
  termios raw = gSavedSettings;
  raw.c_lflag &= static_cast<tcflag_t>(~ISIG);
  raw.c_iflag &= static_cast<tcflag_t>(~IXON);
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);
  // ncurses must treat this as the program's mode, or its next mode
  // change would bring the signals back.
  def_prog_mode();
}

void SetKeyModeFromTerm() {
  const char* term = std::getenv("TERM");
  if (term == nullptr) return;
  if (std::strncmp(term, "linux", 5) == 0) gKeyMode = kKeyModeConsole;
  if (std::strncmp(term, "wy120", 5) == 0) gKeyMode = kKeyModeWyse;
}

}  // namespace

void SetTerminalSink(TerminalSink* sink) { gTestSink = sink; }
void SetKeySource(KeySource* source) { gTestSource = source; }
KeySource& CurrentKeySource() { return gTestSource ? *gTestSource : *gSource; }

bool AttrForIndex(unsigned char index, int colourFlag, TerminalAttr* attr) {
  if (colourFlag) {
    switch (index) {
      case 44: case 48: case 49: case 54: case 56: case 58: case 60:
        *attr = {index, TermStyle::kBold};
        break;
      default:
        *attr = {index, TermStyle::kNormal};
    }
    return true;
  }
  switch (index) {
    case 1: case 16: case 32: case 40: case 41: case 44: case 47:
    case 49: case 52: case 53: case 55: case 57: case 58: case 62:
      *attr = {0, TermStyle::kDim};
      return true;
    case 2: case 43: case 46: case 51: case 59: case 60:
      *attr = {0, TermStyle::kReverse};
      return true;
    case 4: case 45: case 54: case 56:
      *attr = {0, TermStyle::kNormal};
      return true;
    case 42: case 48: case 50: case 61:
      *attr = {0, TermStyle::kBold};
      return true;
    default:
      return false;
  }
}

LineGlyph FrameGlyphOf(unsigned char ch) {
  if (!FrameChars[0]) return LineGlyph::kNone;
  return FrameGlyphIn(FrameChars + 1, ch);
}

void StartTerminal() {
  if (gOpen) return;
  // Only the character type follows the environment: numbers keep the C
  // locale's decimal point in SQL, files and screens.
  std::setlocale(LC_CTYPE, "");
  gUtf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  SetKeyModeFromTerm();
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return;
  // newterm, unlike initscr, answers an unknown TERM with null instead of
  // ending the process.
  gScreenHandle = newterm(nullptr, stdout, stdin);
  gTypeUnknown = gScreenHandle == nullptr;
  if (gScreenHandle == nullptr) return;
  set_term(gScreenHandle);
  gOpen = true;
  if (!gUtf8) use_legacy_coding(2);
  if (std::getenv("ESCDELAY") == nullptr) set_escdelay(50);
  if (has_colors()) {
    start_color();
    if (COLOR_PAIRS >= 63) DefinePalette();
  }
  nodelay(stdscr, TRUE);
  cbreak();
  noecho();
  nonl();
  idcok(stdscr, FALSE);
  idlok(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  // The console's kspd is ^Z: without this Ctrl-Z would not be Ctrl-Z.
  keyok(KEY_SUSPEND, FALSE);
  gTerminalHasColours = has_colors() && COLOR_PAIRS >= 63 ? 1 : 0;
  gColourFlag = gTerminalHasColours;
  gCursesSink.coloursFor = gColourFlag;
  TakeSignalKeys();
  gSink = &gCursesSink;
  gSource = &gCursesSource;
}

void RestoreTerminal() {
  if (!gOpen) return;
  if (gSettingsSaved) tcsetattr(STDIN_FILENO, TCSANOW, &gSavedSettings);
  move(10, 10);
  refresh();
  endwin();
  delscreen(gScreenHandle);
  gScreenHandle = nullptr;
  gOpen = false;
  gSink = &gClosedSink;
  gSource = &gClosedSource;
  DiscardPushedBackReads();
}

bool TerminalIsOpen() { return gOpen; }
bool TerminalTypeUnknown() { return gTypeUnknown; }
int TerminalColumns() { return gOpen ? COLS : -1; }
int TerminalLines() { return gOpen ? LINES : -1; }
bool TerminalIsUtf8() { return gUtf8; }

void PutTerminalString(int x, int y, const char* text) {
  if (text == nullptr) return;
  TerminalSink& sink = Sink();
  sink.Move(x, y);
  for (; *text; ++text) {
    unsigned char ch = static_cast<unsigned char>(*text);
    if (FrameChars[0]) {
      if (ch == FrameChars[frame::kHLine] || ch == FrameChars[frame::kDHLine]) ch = '-';
      else if (ch == FrameChars[frame::kVLine] || ch == FrameChars[frame::kDVLine]) ch = 'I';
    }
    sink.PutByte(ch);
  }
}

void MoveTerminalCursor(int x, int y) { Sink().Move(x, y); }
bool ShowTerminalCursor(bool visible) { return Sink().ShowCursor(visible); }

void SetTerminalAttr(unsigned char index) {
  TerminalAttr attr;
  if (AttrForIndex(index, gColourFlag, &attr)) Sink().SetAttr(attr);
}

void PutCell(unsigned char ch) {
  const LineGlyph glyph = FrameGlyphOf(ch);
  if (glyph == LineGlyph::kNone) {
    Sink().PutByte(ch);
  } else {
    Sink().PutLine(glyph);
  }
}

void RefreshTerminal() { Sink().Refresh(); }
void ForgetTerminalContents() { Sink().Forget(); }
void ForgetTerminalCells(int x, int y, int count) { Sink().ForgetCells(x, y, count); }
void BeepTerminal() { Sink().Beep(); }

bool WaitForTerminalInput(int ms) {
  if (HasPushedBackReads()) return true;
  return CurrentKeySource().Wait(ms);
}

namespace {

// The earliest moment a view asked to be woken at, on the steady clock;
// none when negative.
std::int64_t gWakeAtMs = -1;
bool gEventTaken = true;

std::int64_t SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void WakeIdleWithin(int ms) {
  const std::int64_t at = SteadyMs() + (ms > 0 ? ms : 0);
  if (gWakeAtMs < 0 || at < gWakeAtMs) gWakeAtMs = at;
}

void NoteEventTaken() { gEventTaken = true; }

void IdleWait() {
  if (gEventTaken) {
    gEventTaken = false;
    WaitForTerminalInput(0);
    return;
  }
  int timeout = -1;
  if (gWakeAtMs >= 0) timeout = static_cast<int>(std::clamp<std::int64_t>(gWakeAtMs - SteadyMs(), 0, INT_MAX));
  gWakeAtMs = -1;
  WaitForTerminalInput(timeout);
}
