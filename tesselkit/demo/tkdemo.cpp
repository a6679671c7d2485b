// tkdemo [--iso8859-2 | --xterm] [--pkpir] [--record FILE]
//
// The library's demonstration program. It starts as the programs do (the
// banner, the terminal, the menu bar, the desktop and the status line) and
// offers every part of the frame from its menu: message boxes, a list with
// type-ahead search, a long list, the busy box, the big clock, the first
// screen with its glyph sample and key monitor, two crashes, the input
// controls' forms, and a printed report with the printer configuration. With
// --record every demo dialog appends its end command and data to FILE.

#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tesselkit/application.h"
#include "tesselkit/busybox.h"
#include "tesselkit/button.h"
#include "tesselkit/clock.h"
#include "tesselkit/crash.h"
#include "tesselkit/demo/first_screen.h"
#include "tesselkit/demo/forms.h"
#include "tesselkit/demo/reports.h"
#include "tesselkit/encoding.h"
#include "tesselkit/frame.h"
#include "tesselkit/keys.h"
#include "tesselkit/listbox.h"
#include "tesselkit/literal.h"
#include "tesselkit/msgbox.h"
#include "tesselkit/printdialog.h"
#include "tesselkit/profile.h"
#include "tesselkit/screen.h"

namespace {

// The first screen's help context: the status line has no items there, so
// F5 and F10 reach its key monitor.
constexpr std::uint16_t kFirstScreenHelp = 1000;

namespace cmd {
constexpr std::uint16_t kMessage = 1001;
constexpr std::uint16_t kQuestion = 1002;
constexpr std::uint16_t kList = 1003;
constexpr std::uint16_t kBigList = 1004;
constexpr std::uint16_t kBusy = 1005;
constexpr std::uint16_t kClock = 1006;
constexpr std::uint16_t kFirstScreen = 1007;
constexpr std::uint16_t kSegv = 1009;
constexpr std::uint16_t kFpe = 1010;
// Blocked at start, to show a disabled item.
constexpr std::uint16_t kDisabled = 250;
}  // namespace cmd

constexpr std::uint16_t kNoKey = 0xFFFF;

struct Options {
  bool iso = false;
  bool lineDrawing = false;
  bool ledger = false;
  const char* record = nullptr;
};

const char* gRecordPath = nullptr;

void Usage() { std::fprintf(stderr, "Uzycie: tkdemo [--iso8859-2 | --xterm] [--pkpir] [--record PLIK]\n"); }

bool ParseOptions(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--iso8859-2") == 0) {
      options->iso = true;
    } else if (std::strcmp(argv[i], "--xterm") == 0) {
      options->iso = true;
      options->lineDrawing = true;
    } else if (std::strcmp(argv[i], "--pkpir") == 0) {
      options->ledger = true;
    } else if (std::strcmp(argv[i], "--record") == 0 && i + 1 < argc) {
      options->record = argv[++i];
    } else {
      return false;
    }
  }
  return true;
}

// A text in the display code page.
const char* Shown(const char* cp852, const char* iso) { return gEncoding == encoding::kIso88592 ? iso : cp852; }

// One line per closed dialog: its name, its end command and its data
// record's fields; a list box's field is its focused index.
void Record(const char* name, std::uint16_t command, const TListBoxRec& data) {
  if (gRecordPath == nullptr) return;
  std::FILE* file = std::fopen(gRecordPath, "a");
  if (file == nullptr) return;
  std::fprintf(file, "%s %u|%u\n", name, command, data.selection);
  std::fclose(file);
}

TMenuList* MakeDemoMenu() {
  return NewMenu(
      MakeSubMenu("~P~lik", 0,
                  NewMenu(NewMenuItem("~K~omunikat...", "F3", key::kF3, cmd::kMessage, 0,
                          NewMenuItem("~P~ytanie...", nullptr, kNoKey, cmd::kQuestion, 0,
                          NewMenuLine(
                          NewMenuItem(Shown("~W~yłączona"_cp852, "~W~yłączona"_iso88592), nullptr, kNoKey,
                                      cmd::kDisabled, 0,
                          NewMenuItem("Ko~n~iec", "Alt+X", 0x2D00, cm::kQuit, 0, nullptr)))))),
      MakeSubMenu("~O~kna", 0,
                  NewMenu(NewMenuItem("~L~ista...", nullptr, kNoKey, cmd::kList, 0,
                          NewMenuItem(Shown("~D~uża lista..."_cp852, "~D~uża lista..."_iso88592), nullptr, kNoKey,
                                      cmd::kBigList, 0,
                          NewMenuItem(Shown("~Z~ajętość"_cp852, "~Z~ajętość"_iso88592), nullptr, kNoKey, cmd::kBusy, 0,
                          NewMenuItem("Ze~g~ar", nullptr, kNoKey, cmd::kClock, 0,
                          NewMenuItem("~K~lawisze i znaki...", nullptr, kNoKey, cmd::kFirstScreen, 0, nullptr)))))),
      MakeSubMenu("~A~waria", 0,
                  NewMenu(NewMenuItem("SIG~S~EGV", nullptr, kNoKey, cmd::kSegv, 0,
                          NewMenuItem("SIG~F~PE", nullptr, kNoKey, cmd::kFpe, 0, nullptr))),
                  MakeFormsMenu(MakeReportsMenu(nullptr))))));
}

void ShowMessage() {
  MessageBox("^cKomunikat testowy.^n^cDruga linia.", mf::kInformation | mf::kOKButton);
}

void AskQuestion() {
  const std::uint16_t answer = MessageBox(Shown("^cCzy kontynuować ?"_cp852, "^cCzy kontynuować ?"_iso88592),
                                          mf::kConfirmation | mf::kYesButton | mf::kNoButton);
  char text[64];
  std::snprintf(text, sizeof text, Shown("^cOdpowiedź: %d"_cp852, "^cOdpowiedź: %d"_iso88592), answer);
  MessageBox(text, mf::kInformation | mf::kOKButton);
}

TLBCollection* Places() {
  auto* places = new TLBCollection;
  const char* names[][2] = {
      {"Żak"_cp852, "Żak"_iso88592},       {"Lublin", "Lublin"},
      {"Kowalski", "Kowalski"},            {"Źródło"_cp852, "Źródło"_iso88592},
      {"Łódź"_cp852, "Łódź"_iso88592},     {"Zając"_cp852, "Zając"_iso88592},
      {"Łomża"_cp852, "Łomża"_iso88592},   {"Kowalczyk", "Kowalczyk"},
  };
  std::int32_t id = 1;
  for (const auto& name : names) {
    auto* item = new TLBItem;
    item->text = DupString(Shown(name[0], name[1]));
    item->index = id++;
    places->Insert(item);
  }
  return places;
}

void OpenList() {
  TDialog* dialog = new TDialog(TRectangle(0, 0, 36, 14), " Lista ");
  dialog->options |= of::kCentreX | of::kCentreY;
  TScrollBar* bar = new TScrollBar(TRectangle(31, 2, 32, 9));
  TIdxListBox* list = new TIdxListBox(TRectangle(3, 2, 31, 9), 1, bar);
  dialog->Insert(list);
  dialog->Insert(bar);
  dialog->Insert(new TButton(TRectangle(5, 11, 17, 13), "~O~K", cm::kOK, bf::kDefault));
  dialog->Insert(new TButton(TRectangle(19, 11, 31, 13), Shown("Porzuć"_cp852, "Porzuć"_iso88592), cm::kCancel, 0));
  list->ReplaceList(Places());
  dialog->FocusSubview(list);
  const std::uint16_t command = gDeskTop->RunModal(dialog);
  TListBoxRec data{};
  dialog->GetData(&data);
  Record("Lista", command, data);
  if (command == cm::kOK) {
    const char* chosen = list->ItemText(data.selection, 0);
    char text[128];
    std::snprintf(text, sizeof text, "^cWybrano: %s", chosen ? chosen : "");
    MessageBox(text, mf::kInformation | mf::kOKButton);
  }
  data.items->DisposeObject(data.items);
  dialog->DisposeObject(dialog);
}

void OpenBigList() {
  TDialog* dialog = new TDialog(TRectangle(0, 0, 36, 16), Shown(" Duża lista "_cp852, " Duża lista "_iso88592));
  dialog->options |= of::kCentreX | of::kCentreY;
  TScrollBar* bar = new TScrollBar(TRectangle(31, 2, 32, 11));
  TListBox* list = new TListBox(TRectangle(3, 2, 31, 11), 1, bar);
  dialog->Insert(list);
  dialog->Insert(bar);
  dialog->Insert(new TButton(TRectangle(12, 13, 24, 15), "~Z~amknij", cm::kCancel, 0));
  auto* rows = new TNoSortStringCollection;
  for (int i = 0; i < 100; ++i) {
    char text[16];
    std::snprintf(text, sizeof text, "Pozycja %03d", i);
    rows->Insert(DupString(text));
  }
  list->ReplaceList(rows);
  dialog->FocusSubview(list);
  const std::uint16_t command = gDeskTop->RunModal(dialog);
  TListBoxRec data{};
  dialog->GetData(&data);
  Record(Shown("Duża lista"_cp852, "Duża lista"_iso88592), command, data);
  data.items->DisposeObject(data.items);
  dialog->DisposeObject(dialog);
}

void ShowBusyBox() {
  OpenBusyBox(1, nullptr);
  SetBusyProgress(200, 50);
  sleep(2);
  SetBusyProgress(3, 1);
  sleep(2);
  CloseBusyBox();
}

void OpenFirstScreen() {
  TFirstScreen* first = new TFirstScreen;
  first->helpCtx = kFirstScreenHelp;
  gDeskTop->RunModal(first);
  first->DisposeObject(first);
}

class TDemoApp : public TApplication {
 public:
  TDemoApp() {
    if (columns != 80 || lines != 25) return;
    CreateDeskTop();
    CreateMenuBar();
    CreateStatusLine();
    BlockCommand(&gCommands, cmd::kDisabled);
    gMenuBar->SetMenu(MakeDemoMenu());
  }

  // The library's items everywhere but on the first screen.
  void CreateStatusLine() override {
    gStatusLine = new TStatusLine(TRectangle(0, 23, 79, 24),
                                  MakeStatusRange(0, kFirstScreenHelp - 1, StdStatusKeys(nullptr),
                                                  MakeStatusRange(kFirstScreenHelp + 1, 65535,
                                                                  StdStatusKeys(nullptr), nullptr)));
    gStatusLine->DrawView();
  }

  void HandleEvent(TEventRecord* event) override {
    TApplication::HandleEvent(event);
    if (event->kind != evkind::kCommand) return;
    const std::uint16_t command = event->command;
    switch (command) {
      case cmd::kMessage: case cmd::kQuestion: case cmd::kList: case cmd::kBigList:
      case cmd::kBusy: case cmd::kClock: case cmd::kFirstScreen: case cmd::kSegv: case cmd::kFpe:
        break;
      default:
        if (command >= forms_cmd::kFirst && command <= forms_cmd::kLast) {
          MarkEventHandled(event);
          RunFormsCommand(command, gRecordPath);
        } else if (command >= reports_cmd::kFirst && command <= reports_cmd::kLast) {
          MarkEventHandled(event);
          RunReportsCommand(command);
        }
        return;
    }
    // The openers run their own loops on the same event record.
    MarkEventHandled(event);
    switch (command) {
      case cmd::kMessage: ShowMessage(); break;
      case cmd::kQuestion: AskQuestion(); break;
      case cmd::kList: OpenList(); break;
      case cmd::kBigList: OpenBigList(); break;
      case cmd::kBusy: ShowBusyBox(); break;
      case cmd::kClock: ShowClock(); break;
      case cmd::kFirstScreen: OpenFirstScreen(); break;
      case cmd::kSegv: raise(SIGSEGV); break;
      case cmd::kFpe: raise(SIGFPE); break;
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  // A fatal signal during the banner's pause ends the program as it does
  // at the menu.
  InstallCrashHandler();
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
  gRecordPath = options.record;
  // Reports show their menu, viewer and printing dialog on this desktop.
  InstallPrintDialogs();

  TDemoApp* app = new TDemoApp;
  const int columns = app->columns;
  const int lines = app->lines;
  if (columns != 80 || lines != 25) {
    // As the business programs do: told, a pause to read it, status 0.
    app->DisposeObject(app);
    std::fputs(WrongTerminalSizeMessage(columns, lines).c_str(), stdout);
    std::fflush(stdout);
    gSleepSeconds(3);
    return 0;
  }
  if (gScreen != nullptr) gScreen->FlushAll();
  app->Run();
  app->DisposeObject(app);
  return 0;
}
