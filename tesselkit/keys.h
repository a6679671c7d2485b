#pragma once
// Keys as the library knows them: 16-bit codes in the manner of the PC
// keyboard (scan code high, character low), decoded from ncurses reads.
// Every handler of the library and the programs compares against these.

namespace key {
inline constexpr unsigned kNone = 0;
inline constexpr unsigned kEsc = 0x011B;
inline constexpr unsigned kShiftTab = 0x0F00;
inline constexpr unsigned kTab = 0x0F09;
inline constexpr unsigned kEnter = 0x1C0D;
inline constexpr unsigned kSpace = 0x3920;
inline constexpr unsigned kBackspace = 0x0E08;
inline constexpr unsigned kUp = 0x4800;
inline constexpr unsigned kDown = 0x5000;
inline constexpr unsigned kLeft = 0x4B00;
inline constexpr unsigned kRight = 0x4D00;
inline constexpr unsigned kHome = 0x4700;
inline constexpr unsigned kEnd = 0x4F00;
inline constexpr unsigned kPgUp = 0x4900;
inline constexpr unsigned kPgDn = 0x5100;
inline constexpr unsigned kIns = 0x5200;
inline constexpr unsigned kDel = 0x5300;
inline constexpr unsigned kF1 = 0x3B00;
inline constexpr unsigned kF2 = 0x3BF6;
inline constexpr unsigned kF3 = 0x3D00;
inline constexpr unsigned kF4 = 0x3E00;
inline constexpr unsigned kF5 = 0x3F00;
inline constexpr unsigned kF6 = 0x4000;
inline constexpr unsigned kF7 = 0x4100;
inline constexpr unsigned kF8 = 0x4200;
inline constexpr unsigned kF9 = 0x4300;
inline constexpr unsigned kF10 = 0x4400;
inline constexpr unsigned kF11 = 0x445C;
inline constexpr unsigned kF12 = 0x445F;
inline constexpr unsigned kCtrlV = 22;
// Ctrl-A is 2000, Ctrl-B 2001, ... Ctrl-Z 2025.
inline constexpr unsigned kCtrlA = 2000;
constexpr unsigned Ctrl(char letter) { return kCtrlA + static_cast<unsigned>(letter - 'a'); }
}  // namespace key

// The ncurses codes the decoder knows (the values of <curses.h>, kept here
// so that callers and tests need not include it).
namespace ncode {
inline constexpr int kNoRead = -1;
inline constexpr int kDown = 0402;
inline constexpr int kUp = 0403;
inline constexpr int kLeft = 0404;
inline constexpr int kRight = 0405;
inline constexpr int kHome = 0406;
inline constexpr int kBackspace = 0407;
constexpr int F(int n) { return 0410 + n; }
inline constexpr int kDeleteChar = 0512;
inline constexpr int kInsertChar = 0513;
inline constexpr int kClearToEol = 0517;
inline constexpr int kNextPage = 0522;
inline constexpr int kPrevPage = 0523;
inline constexpr int kBackTab = 0541;
inline constexpr int kEnd = 0550;
// Not a key: ncurses' word that the terminal has a new size.
inline constexpr int kResize = 0632;
}  // namespace ncode

inline constexpr int kKeyModeConsole = 0;  // Linux console, xterm, others
inline constexpr int kKeyModeWyse = 1;     // Wyse 120

// Set by StartTerminal from TERM; 0 at start.
extern int gKeyMode;
// Set when the last decoded key was Ctrl with a letter.
extern int gCtrlFlag;
// Set when the last decoded key was a Polish-letter key of the Wyse 120.
extern int gPolishFlag;
// The character of the last key read by NextKeyEvent.
extern unsigned char gKeyChar;

// Decodes the reads of one key (kNoRead for a missing one): returns the
// key code, writes its character to buffer (when not null) and sets the
// flags. used, when given, receives how many of the reads belong to the
// key; ReadKey hands the others back to the next call, so no key of a
// burst is lost. A first read of kNoRead gives 0.
unsigned DecodeKey(unsigned char* buffer, int first, int second, int third, int* used = nullptr);
// Reads the terminal without waiting (two reads in key mode 0, three in
// mode 1) and decodes them; 0 when no key is waiting.
unsigned ReadKey(unsigned char* buffer);
// The Polish letter of the current encoding for a Wyse Polish key
// character (a c e l n o s z x and capitals); other characters unchanged.
unsigned char PolishLetterForKey(unsigned char ch);

// True once after the terminal reported a new size. That report is taken
// out of the reads, so no view and no key decoding ever sees it.
bool TakeTerminalResize();

bool HasPushedBackReads();
void DiscardPushedBackReads();
