#pragma once
// The application object: the banner, the terminal and the shadow screen,
// the crash handler, the menu bar, desktop and status line, and the one
// event loop of the program. Every interactive program derives its own.

#include <cstdint>
#include <cstdio>
#include <string>

#include "tesselkit/desktop.h"
#include "tesselkit/group.h"
#include "tesselkit/menu.h"
#include "tesselkit/statusline.h"

class TApplication : public TGroup {
 public:
  // The terminal's size once it is open; -1 by -1 without a terminal.
  int columns = -1;
  int lines = -1;

  // Prints the banner, waits 2 seconds, opens the terminal and the shadow
  // screen, installs the crash handler and enables every command. The
  // program's own constructor then creates its desktop, menu bar and
  // status line and copies the screen to the terminal.
  TApplication();

  // Disposes of the shadow screen, the desktop, the menu bar and the
  // status line, and gives the terminal back.
  void ReleaseParts() override;
  // The status line and the menu bar see every event first; 257 repaints
  // and, on the console, F12 offers to switch colour and monochrome.
  void HandleEvent(TEventRecord* event) override;
  // Waits for the terminal (IdleWait), so that loops which idle here, the
  // drop-down menus among them, neither spin nor wake up for nothing. An
  // override must call it.
  void Idle() override;
  // Slot 21: reads and dispatches events until command 55. An event
  // nobody takes is offered in two passes and then dropped.
  virtual void Run();
  // Slot 22: a TDeskTop over (0,1)-(79,23).
  virtual void CreateDeskTop();
  // Slot 23: an empty TMenuBar over (0,0)-(79,1).
  virtual void CreateMenuBar();
  // Slot 24: a TStatusLine over (0,23)-(79,24) with the library's items
  // for every help context.
  virtual void CreateStatusLine();
};

// The library globals, set by the constructors named.
extern TApplication* gApplication;
extern TDeskTop* gDeskTop;
extern TMenuBar* gMenuBar;
extern TStatusLine* gStatusLine;
// Set to 0 by the application and changed by nothing else; the crash
// report prints it.
extern int gErrorNumber;

// What a program prints, after giving the terminal back, when it will not
// run on this terminal: one not 80x25 is told its size; one whose TERM no
// terminal description knows is told that instead of a size of -1.
std::string WrongTerminalSizeMessage(int columns, int lines);

// The banner lines for the current encoding and library profile.
void PrintBanner(std::FILE* out);

// Seams for tests: how the constructor opens the terminal (default
// StartTerminal) and where the banner goes (default standard output).
extern void (*gOpenTerminal)();
extern std::FILE* gBannerStream;
