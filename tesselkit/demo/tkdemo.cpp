// tkdemo [--iso8859-2 | --xterm] [--pkpir]
//
// Opens the terminal the way the programs do and shows the library's first
// screen until Ctrl-X; the terminal is then given back as it was.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tesselkit/demo/first_screen.h"
#include "tesselkit/encoding.h"
#include "tesselkit/frame.h"
#include "tesselkit/profile.h"
#include "tesselkit/screen.h"
#include "tesselkit/terminal.h"

namespace {

struct Options {
  bool iso = false;
  bool lineDrawing = false;
  bool ledger = false;
};

void Usage() { std::fprintf(stderr, "Uzycie: tkdemo [--iso8859-2 | --xterm] [--pkpir]\n"); }

bool ParseOptions(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--iso8859-2") == 0) {
      options->iso = true;
    } else if (std::strcmp(argv[i], "--xterm") == 0) {
      options->iso = true;
      options->lineDrawing = true;
    } else if (std::strcmp(argv[i], "--pkpir") == 0) {
      options->ledger = true;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, &options)) {
    Usage();
    return 2;
  }
  const char* term = std::getenv("TERM");
  if (term != nullptr && std::strcmp(term, "xterm") == 0) options.lineDrawing = true;
  SetLibraryProfile(options.ledger ? LibraryProfile::kLedger : LibraryProfile::kStandard);
  gEncoding = options.iso ? encoding::kIso88592 : encoding::kLatin2;
  FillFrameChars(gEncoding, options.lineDrawing);

  StartTerminal();
  CreateScreen();
  const int columns = TerminalColumns();
  const int lines = TerminalLines();
  if (columns != 80 || lines != 25) {
    gScreen->DisposeObject(gScreen);
    RestoreTerminal();
    std::printf("Wymagane ustawienie terminala 80 kolumn i 25 linii.\n");
    std::printf("Teraz jest %d kolum i %d linii\n", columns, lines);
    std::fflush(stdout);
    return 1;
  }

  TGroup* desktop = new TGroup(TRectangle(0, 1, 79, 23));
  TFirstScreen* first = new TFirstScreen;
  desktop->RunModal(first);
  first->DisposeObject(first);
  desktop->DisposeObject(desktop);
  gScreen->DisposeObject(gScreen);
  RestoreTerminal();
  return 0;
}
