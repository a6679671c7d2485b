// A small ncursesw program the screen-test driver is tested on: it draws
// a frame, Polish letters, a reverse, an underlined and a coloured cell,
// rings bells, and logs the bytes of every key it reads, so that a test can
// see exactly what the driver sent and what the emulator shows.
//
//   probe [--exit N] [--bells N]
//
// Keys: "q" ends with status N (default 0), "b" rings a bell, "h" hides
// the cursor, "s" shows it again. Every key, these included, is logged.
#include <curses.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <langinfo.h>
#include <string>

namespace {

constexpr int kLogTop = 6;
constexpr int kLogRows = 15;
constexpr int kPromptRow = 22;

// In a UTF-8 locale ncursesw takes the letters as UTF-8; anywhere else the
// probe speaks code page 852, the way the programs do on an 8-bit console.
const char* PolishText(bool utf8) {
  if (utf8) return "Zażółć gęślą jaźń ZAŻÓŁĆ";
  return "Za\xbe\xa2\x88\x86 g\xa9\x98l\xa5 ja\xab\xe4 ZA\xbd\xe0\x9d\x8f";
}

struct Options {
  int exit_status = 0;
  int bells = 0;
};

bool ParseArgs(int argc, char** argv, Options& out) {
  for (int i = 1; i < argc; ++i) {
    bool has_value = i + 1 < argc;
    if (std::strcmp(argv[i], "--exit") == 0 && has_value) {
      out.exit_status = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--bells") == 0 && has_value) {
      out.bells = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: probe [--exit N] [--bells N]\n");
      return false;
    }
  }
  return true;
}

// Outside a UTF-8 locale ncursesw turns bytes above 127 into blanks on the
// way in (the C locale has no such characters); cells put in as they are
// go out unchanged.
void AddText(int row, int col, const char* text, bool utf8) {
  if (utf8) {
    mvaddstr(row, col, text);
    return;
  }
  std::basic_string<chtype> cells;
  for (const char* p = text; *p; ++p) cells.push_back(static_cast<unsigned char>(*p));
  mvaddchstr(row, col, cells.c_str());
}

void DrawStatic(bool utf8) {
  box(stdscr, 0, 0);
  AddText(1, 2, PolishText(utf8), utf8);
  mvprintw(2, 2, "size %dx%d", COLS, LINES);
  mvaddstr(3, 2, "cells:");
  attron(A_REVERSE);
  mvaddch(3, 9, 'R');
  attroff(A_REVERSE);
  attron(A_UNDERLINE);
  mvaddch(3, 11, 'U');
  attroff(A_UNDERLINE);
  attron(COLOR_PAIR(1) | A_BOLD);
  mvaddch(3, 13, 'C');
  attroff(COLOR_PAIR(1) | A_BOLD);
  mvaddstr(kLogTop - 1, 2, "keys:");
}

void DrawLog(const std::deque<std::string>& log) {
  int row = kLogTop;
  for (const std::string& line : log) {
    move(row, 2);
    clrtoeol();
    addstr(line.c_str());
    ++row;
  }
  // clrtoeol wiped the frame's right edge on the rows it touched.
  box(stdscr, 0, 0);
  mvaddstr(kPromptRow, 2, "> ");
}

// Reads one key as the bytes that arrive together: the first read waits,
// the rest of a key's sequence follows within a few milliseconds.
std::string ReadKeyBytes() {
  std::string bytes;
  timeout(-1);
  int c = getch();
  while (c != ERR) {
    bytes.push_back(static_cast<char>(c));
    timeout(15);
    c = getch();
  }
  return bytes;
}

std::string Hex(const std::string& bytes) {
  std::string out;
  char buf[4];
  for (unsigned char b : bytes) {
    std::snprintf(buf, sizeof buf, out.empty() ? "%02x" : " %02x", b);
    out += buf;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  if (!ParseArgs(argc, argv, opt)) return 2;

  std::setlocale(LC_ALL, "");
  bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  initscr();
  // Bytes 128-255 go out unchanged, 0x80-0x9F included (code page 852
  // keeps letters there); this needs the screen, so it follows initscr.
  if (!utf8) use_legacy_coding(2);
  raw();
  nonl();
  noecho();
  keypad(stdscr, FALSE);
  start_color();
  init_pair(1, COLOR_YELLOW, COLOR_BLUE);

  DrawStatic(utf8);
  std::deque<std::string> log;
  DrawLog(log);
  refresh();
  for (int i = 0; i < opt.bells; ++i) beep();

  int count = 0;
  for (;;) {
    std::string key = ReadKeyBytes();
    ++count;
    log.push_back("key " + std::to_string(count) + ": " + Hex(key));
    if (log.size() > static_cast<size_t>(kLogRows)) log.pop_front();
    if (key == "q") break;
    if (key == "b") beep();
    if (key == "h") curs_set(0);
    if (key == "s") curs_set(1);
    DrawLog(log);
    refresh();
  }
  endwin();
  return opt.exit_status;
}
