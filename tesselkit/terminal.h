#pragma once
// The terminal below the shadow screen: opening and restoring it, the
// palette, and the few operations that reach it (cursor moves, attributes,
// cells, bells, key reads). Everything goes through a sink and a key
// source, so the library draws headless in tests; without an open
// terminal drawing does nothing.

// The terminal's line-drawing characters used for frames on an xterm.
enum class LineGlyph : unsigned char {
  kNone,
  kHLine,
  kVLine,
  kTopLeft,
  kTopRight,
  kBottomLeft,
  kBottomRight,
  kLeftTee,   // ├ on the left edge
  kRightTee,  // ┤ on the right edge
  kTopTee,    // ┬ on the top edge
  kBottomTee, // ┴ on the bottom edge
  kCross,
};

enum class TermStyle : unsigned char { kNormal, kBold, kDim, kReverse };

// The terminal attribute for a palette index: a colour pair (0 for none in
// monochrome) and a style.
struct TerminalAttr {
  short pair = 0;
  TermStyle style = TermStyle::kNormal;
  friend bool operator==(const TerminalAttr&, const TerminalAttr&) = default;
};

class TerminalSink {
 public:
  virtual ~TerminalSink() = default;
  virtual void Move(int x, int y) = 0;
  virtual void SetAttr(TerminalAttr attr) = 0;
  // A byte of the display code page, written at the cursor.
  virtual void PutByte(unsigned char ch) = 0;
  virtual void PutLine(LineGlyph glyph) = 0;
  virtual void Refresh() = 0;
  virtual void Beep() = 0;
  // Shows or hides the terminal cursor; false when the terminal cannot.
  virtual bool ShowCursor(bool) { return false; }
  // What the terminal shows is no longer known (another program may have
  // written to it): the next Refresh sends every cell.
  virtual void Forget() {}
  // The next Refresh sends the count cells of row y from column x as it
  // sends cells the terminal does not show yet.
  virtual void ForgetCells(int /*x*/, int /*y*/, int /*count*/) {}
};

// ncurses-style reads: a character or a key code, or kNoRead.
class KeySource {
 public:
  static constexpr int kNoRead = -1;
  virtual ~KeySource() = default;
  virtual int Read() = 0;
  // Waits up to ms milliseconds for input; true when some is waiting.
  virtual bool Wait(int ms) = 0;
};

// Tests install their own sink and source; null gives back the built-in
// ones (the terminal's when it is open, else ones that do nothing).
void SetTerminalSink(TerminalSink* sink);
void SetKeySource(KeySource* source);
KeySource& CurrentKeySource();

// One palette entry: the ncurses colour pair and its colours.
struct PaletteEntry {
  unsigned char pair;
  unsigned char foreground;
  unsigned char background;
};
// The 28 pairs in the order they are defined: 41 to 62, then 1, 4, 2, 16,
// 32, 40.
inline constexpr int kPaletteSize = 28;
extern const PaletteEntry kPalette[kPaletteSize];

// Colour flag: 1 draws with the colour pairs, 0 with the monochrome
// attributes. Both flags come from the terminal's colour test.
extern int gColourFlag;
extern int gTerminalHasColours;

// The attribute for a palette index; false when, in monochrome, the index
// is not listed and the attribute stays as it was.
bool AttrForIndex(unsigned char index, int colourFlag, TerminalAttr* attr);
// With the line-drawing flag of FrameChars set, the line glyph of a frame
// byte (positions 1-17); kNone otherwise.
LineGlyph FrameGlyphOf(unsigned char ch);

// Opens the terminal through ncurses (newterm on standard input and
// output). Without a terminal or with an unknown TERM the terminal stays
// closed: the size reads -1 by -1 and drawing does nothing.
void StartTerminal();
// Gives the terminal back as it was before StartTerminal.
void RestoreTerminal();
bool TerminalIsOpen();
// True when StartTerminal found a terminal but no description of its TERM.
bool TerminalTypeUnknown();
int TerminalColumns();
int TerminalLines();
// True when the terminal speaks UTF-8 (the bridge is in use).
bool TerminalIsUtf8();

// Straight to the terminal, past the shadow screen. With the line-drawing
// flag, horizontal frame lines print as "-" and vertical ones as "I".
void PutTerminalString(int x, int y, const char* text);
void MoveTerminalCursor(int x, int y);
// Shows or hides the terminal cursor; false when the terminal cannot hide
// it (it then stays visible wherever it was moved).
bool ShowTerminalCursor(bool visible);
void SetTerminalAttr(unsigned char index);
// One cell's byte, frame bytes as line drawing when the flag is set.
void PutCell(unsigned char ch);
void RefreshTerminal();
// The next RefreshTerminal sends the whole screen, not only the cells
// that changed since the last one.
void ForgetTerminalContents();
// The next RefreshTerminal sends the count cells of row y from column x
// anew, even those that did not change.
void ForgetTerminalCells(int x, int y, int count);
void BeepTerminal();
// Waits up to ms milliseconds for a key (a negative ms: until one comes);
// true when one is waiting.
bool WaitForTerminalInput(int ms);

// The idle wait of the event loops. A view that must act at a moment of
// its own (a clock's next second, a timer) calls WakeIdleWithin on every
// pass of its loop; IdleWait then waits for a key until the earliest
// moment asked for since the last wait, or for as long as it takes when
// nothing was asked: an idle station does not wake up for nothing.
void WakeIdleWithin(int ms);
void IdleWait();
// Called by the event loops for every event taken. The idle turn right
// after one only looks for a key without waiting, so whatever a loop does
// on a turn with nothing to do (krx-mg's menu that opens itself, a pending
// reload) is done and drawn before the station sleeps: a key typed during
// the sleep is then read by the view that was drawn for it.
void NoteEventTaken();
