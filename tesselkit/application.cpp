/*
 * Brings the toolkit's terminal side up, runs the program's event loop and takes everything down
 * again. The constructor opens the terminal, makes the shadow screen, clears the global view
 * pointers and installs the status hooks; the Create methods fill the pointers afterwards. Until
 * then, and again after ReleaseParts, the pointers are null, which is why HandleEvent and the
 * hooks test them. Run passes the shared gEvent through HandleEvent until a quit command is left
 * over.
 */
#include "tesselkit/application.h"

#include <cstdlib>

#include "tesselkit/crash.h"
#include "tesselkit/encoding.h"
#include "tesselkit/frame.h"
#include "tesselkit/keys.h"
#include "tesselkit/literal.h"
#include "tesselkit/msgbox.h"
#include "tesselkit/profile.h"
#include "tesselkit/terminal.h"

TApplication* gApplication = nullptr;
TDeskTop* gDeskTop = nullptr;
TMenuBar* gMenuBar = nullptr;
TStatusLine* gStatusLine = nullptr;
int gErrorNumber = 0;

void (*gOpenTerminal)() = StartTerminal;
std::FILE* gBannerStream = nullptr;

namespace {

// Reached through gShowStatusContext, which is set before a status line exists, so a call without
// one does nothing.
void ShowStatus(std::uint16_t context, bool flush) {
  if (gStatusLine == nullptr) return;
  if (flush) {
    gStatusLine->ShowForContextAndFlush(context);
  } else {
    gStatusLine->ShowForContext(context);
  }
}

std::uint16_t ShownStatus() { return gStatusLine ? gStatusLine->helpCtx : 0; }

const char* EncodingName(unsigned char encoding) {
  switch (encoding) {
    case encoding::kMazovia: return "Mazovia";
    case encoding::kLatin2: return "Latin-2";
    case encoding::kIso88592: return "ISO8859-2";
    default: return "Bez polskich znakow";
  }
}

// The global is cleared before the view is disposed of, so code that runs during the disposal
// finds null and not a view that is half gone.
template <typename T>
void DisposeGlobal(T*& view) {
  if (view == nullptr) return;
  T* old = view;
  view = nullptr;
  old->DisposeObject(old);
}

}  // namespace

std::string WrongTerminalSizeMessage(int columns, int lines) {
  if (TerminalTypeUnknown()) {
    std::string type;
    const char* term = std::getenv("TERM");
    // TERM is printed to the user's terminal, so at most 40 characters are kept, and blanks,
    // control and non-ASCII bytes become "?": "vt 1" shows as "vt?1". An unset TERM shows as an
    // empty name.
    for (const char* c = term ? term : ""; *c != '\0' && type.size() < 40; ++c) {
      type += (*c > ' ' && *c < 127) ? *c : '?';
    }
    return "Nieznany typ terminala: \"" + type + "\"\n";
  }
  return "Wymagane ustawienie terminala 80 kolumn i 25 linii.\nTeraz jest " + std::to_string(columns) +
         " kolum i " + std::to_string(lines) + " linii\n";
}

void PrintBanner(std::FILE* out) {
  const bool ledger = CurrentLibraryProfile() == LibraryProfile::kLedger;
  const char* rule = "----------------------------------------------------------";
  std::fprintf(out, "%s\n", rule);
  std::fprintf(out, "  KRX Systemy Handlowe sp. z o.o., ul. Przemyslowa 12,     \n");
  std::fprintf(out, "  00-950 Warszawa, tel. (22) 555 01 20, biuro@krx.example  \n");
  std::fprintf(out, "      Tesselkit VERSION %-11s  \n", ledger ? "3.3" : "3.4");
  std::fprintf(out, "                   Last modify date %-21s \n", ledger ? "Jul 13 2004" : "Jan 31 2005");
  std::fprintf(out, "%s\n", ledger ? "            on LINUX Aurox system                         "
                                   : "                    on LINUX Aurox system                 ");
  std::fprintf(out, "%s\n", rule);
  std::fprintf(out, "Kodowanie: %s\n", EncodingName(gEncoding));
  std::fprintf(out, "%s\n", rule);
  // The constructor sleeps and then opens the terminal right after this, so the banner must not
  // wait in the stream's buffer.
  std::fflush(out);
}

TApplication::TApplication() : TGroup(TRectangle(0, 0, 79, 24)) {
  FillFrameChars(gEncoding, FrameChars[0] != 0);
  PrintBanner(gBannerStream ? gBannerStream : stdout);
  gSleepSeconds(2);
  // The settings are kept before the terminal is opened, so that RestoreTerminal can bring back
  // the state from before the program. The size is asked for only after the opening.
  KeepTerminalSettings();
  gOpenTerminal();
  KeepTerminalResetStrings();
  columns = TerminalColumns();
  lines = TerminalLines();
  CreateScreen();
  gDeskTop = nullptr;
  gMenuBar = nullptr;
  gStatusLine = nullptr;
  gApplication = this;
  gApplicationView = this;
  gStatusLineView = nullptr;
  gShowStatusContext = ShowStatus;
  gShownStatusContext = ShownStatus;
  InstallCrashHandler();
  gErrorNumber = 0;
  EnableAllCommands(&gCommands);
  ::MarkEventHandled(this, &gEvent);
}

void TApplication::ReleaseParts() {
  if (gScreen != nullptr) gScreen->DisposeObject(gScreen);
  DisposeGlobal(gDeskTop);
  DisposeGlobal(gMenuBar);
  DisposeGlobal(gStatusLine);
  RestoreTerminal();
  // The pointers are cleared only while they still name this object, so the end of one application
  // does not wipe out another that has taken its place.
  if (gApplication == this) gApplication = nullptr;
  if (gApplicationView == this) gApplicationView = nullptr;
  gShowStatusContext = nullptr;
  gShownStatusContext = nullptr;
  TGroup::ReleaseParts();
}

void TApplication::CreateDeskTop() {
  gDeskTop = new TDeskTop(TRectangle(0, 1, 79, 23));
  gDeskTop->DrawAll();
}

void TApplication::CreateMenuBar() {
  gMenuBar = new TMenuBar(TRectangle(0, 0, 79, 1), nullptr);
  gMenuBar->DrawView();
}

void TApplication::CreateStatusLine() {
  gStatusLine = new TStatusLine(TRectangle(0, 23, 79, 24), MakeStatusRange(0, 65535, StdStatusKeys(nullptr), nullptr));
  gStatusLine->DrawView();
}

void TApplication::HandleEvent(TEventRecord* event) {
  if (gStatusLine != nullptr) gStatusLine->HandleEvent(event);
  if (gMenuBar != nullptr) gMenuBar->HandleEvent(event);
  if (event->kind == evkind::kCommand && event->command == cm::kRefresh) {
    MarkEventHandled(event);
    if (gScreen != nullptr) gScreen->Repaint();
    return;
  }
  if (gKeyMode != kKeyModeConsole || event->kind != evkind::kKey || event->KeyCode() != key::kF12) return;
  const char* question = gEncoding == encoding::kIso88592 ? "^cZmienić tryb wyświetlania ?"_iso88592
                                                           : "^cZmienić tryb wyświetlania ?"_cp852;
  if (MessageBox(question, mf::kConfirmation | mf::kYesButton | mf::kNoButton) != cm::kYes) return;
  // The flag alone changes nothing on the terminal; the repaint sends the whole screen again in
  // the new mode.
  gColourFlag = gColourFlag ? 0 : 1;
  if (gScreen != nullptr) gScreen->Repaint();
}

void TApplication::Idle() { IdleWait(); }

void TApplication::Run() {
  ::MarkEventHandled(this, &gEvent);
  TEventRecord kept;
  for (;;) {
    NextEvent(&gEvent);
    HandleEvent(&gEvent);
    // The quit command is looked at after HandleEvent, so a view that takes the command keeps the
    // program running.
    if (gEvent.kind == evkind::kCommand && gEvent.command == cm::kQuit) {
      MarkEventHandled(&gEvent);
      return;
    }
    // kept is the event as the last pass left it. A key that no view takes is only remembered on
    // its first pass; if the next pass ends with the same kind and command, it goes to
    // UnhandledEvent.
    if (gEvent.kind != evkind::kNothing && gEvent.kind == kept.kind && gEvent.command == kept.command) {
      UnhandledEvent(&gEvent);
    }
    kept = gEvent;
  }
}
