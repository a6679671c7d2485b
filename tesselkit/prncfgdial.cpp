/*
 * Edits the five printer sections of the configuration file through one set of four input lines.
 * The constructor builds the controls, lists the profile directory, makes sure a configuration
 * exists and shows printer 1. A number button saves the lines to the section in current_, then
 * loads the chosen section and moves the marker. Releasing the dialog saves once more, so there is
 * no way to leave it that discards edits.
 */
#include "tesselkit/prncfgdial.h"

#include <dirent.h>

#include <cstring>
#include <vector>

#include "tesselkit/application.h"
#include "tesselkit/button.h"
#include "tesselkit/frame.h"
#include "tesselkit/ini.h"
#include "tesselkit/prnconfig.h"
#include "tesselkit/validator.h"

namespace {

// Printer n has command 10000 + n, so the five buttons use 10001 to 10005.
constexpr std::uint16_t kFirstPrinterCommand = 10001;
// Parallel to lines_: key i is read into and written from line i, so both orders must change
// together.
constexpr const char* kKeys[4] = {"systemname", "username", "lpp", "profilename"};

std::string LineText(TInputLine* line) {
  std::vector<char> text(line->DataLength() + 1, '\0');
  line->GetData(text.data());
  return text.data();
}

// Text longer than maxLen is cut, and the next SavePrinter writes the shortened text back to the
// file.
void SetLineText(TInputLine* line, const std::string& value) {
  std::vector<char> text(line->DataLength() + 1, '\0');
  std::strncpy(text.data(), value.c_str(), line->maxLen);
  line->SetData(text.data(), __FILE__, __LINE__);
}

}  // namespace

// The lines and the marker must exist before LoadPrinter and MoveMarker fill them, and
// EnsurePrinterConfig must come before LoadPrinter so that a new file's defaults are shown. A null
// path is kept as an empty string.
TPrnCfgDial::TPrnCfgDial(TRectangle rect, const char* title, const char* configPath)
    : TDialog(rect, title), configPath_(configPath ? configPath : "") {
  const unsigned char doubleLine = FrameChars[frame::kDHLine];
  Insert(new TStaticText(TRectangle(2, 2, 21, 3), "Nazwa systemowa...:"));
  lines_[0] = new TInputLine(TRectangle(22, 2, 43, 3), 20);
  Insert(lines_[0]);
  Insert(new TStaticText(TRectangle(2, 3, 21, 4), "Nazwa uzytkownika.:"));
  lines_[1] = new TInputLine(TRectangle(22, 3, 43, 4), 20);
  Insert(lines_[1]);
  Insert(new TStaticChar(TRectangle(1, 4, 58, 4), doubleLine));
  Insert(new TStaticText(TRectangle(2, 5, 18, 6), "Linii na strone:"));
  lines_[2] = new TInputLine(TRectangle(19, 5, 23, 6), 3);
  lines_[2]->SetValidator(new TLongMinMaxValidator(1, 1, 99));
  Insert(lines_[2]);
  Insert(new TStaticChar(TRectangle(1, 6, 58, 6), doubleLine));
  Insert(new TStaticText(TRectangle(2, 7, 21, 8), "Profil drukarki...:"));
  lines_[3] = new TInputLine(TRectangle(22, 7, 43, 8), 20);
  lines_[3]->SetValidator(new THistoryValidator(1));
  Insert(lines_[3]);
  // Tied to the profile line, for which it offers the names added below.
  profiles_ = new THistory(TRectangle(45, 7, 48, 8), lines_[3]);
  Insert(profiles_);
  Insert(new TStaticChar(TRectangle(1, 8, 58, 8), doubleLine));
  Insert(new TStaticText(TRectangle(2, 9, 58, 10), "UWAGA:Nazwa systemowa powinna wskazywac na zainstalowana"));
  Insert(new TStaticText(TRectangle(2, 10, 58, 11), "      w systemie drukarke z wybranym sterownikiem"));
  Insert(new TStaticText(TRectangle(2, 11, 58, 12), "      systemowym 'Raw Print Queue'"));
  Insert(new TStaticText(TRectangle(2, 12, 58, 13), "      (bezposredni wydruk do portu)."));
  marker_ = new TStaticText(TRectangle(4, 13, 46, 14), "");
  Insert(marker_);
  Insert(new TStaticText(TRectangle(36, 14, 45, 15), " WYBRANY "));
  static constexpr const char* kNumbers[5] = {"~1~", "~2~", "~3~", "~4~", "~5~"};
  for (int i = 0; i < 5; ++i) {
    // Buttons are six columns wide and start seven apart: i = 2 spans columns 16 to 22 and sends
    // 10003.
    Insert(new TButton(TRectangle(2 + 7 * i, 14, 8 + 7 * i, 16), kNumbers[i],
                       static_cast<std::uint16_t>(kFirstPrinterCommand + i), 0));
  }
  Insert(new TButton(TRectangle(46, 14, 58, 16), "~Z~amknij", 53, 0));
  FocusSubview(lines_[0]);

  // If the directory cannot be opened the list stays empty. Entries are added by name alone,
  // whatever their type.
  const std::string directory = ProfileDirectory(configPath_.c_str());
  if (DIR* dir = opendir(directory.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
        profiles_->AddItem(entry->d_name, 0);
      }
    }
    closedir(dir);
  }
  EnsurePrinterConfig(configPath_.c_str());
  LoadPrinter(1);
  MoveMarker();
}

// Saving reads the input lines, so it has to come before the base class releases its parts.
void TPrnCfgDial::ReleaseParts() {
  SavePrinter();
  TDialog::ReleaseParts();
}

void TPrnCfgDial::LoadPrinter(int printer) {
  // current_ names the section the lines belong to; SavePrinter relies on it.
  current_ = printer;
  std::array<std::string, 4> values;
  if (IsReadableFile(configPath_.c_str())) {
    TINIfile* ini = new TINIfile(true);
    const std::string section = std::to_string(printer);
    for (int i = 0; i < 4; ++i) ini->Read(configPath_.c_str(), section.c_str(), kKeys[i], values[i]);
    ini->DisposeObject(ini);
  }
  // Also runs when the file was unreadable: the empty values clear the previous printer's text.
  for (int i = 0; i < 4; ++i) SetLineText(lines_[i], values[i]);
}

void TPrnCfgDial::SavePrinter() {
  // With no readable file nothing is written and the edits are dropped.
  if (!IsReadableFile(configPath_.c_str())) return;
  TINIfile* ini = new TINIfile(true);
  const std::string section = std::to_string(current_);
  for (int i = 0; i < 4; ++i) {
    ini->Write(configPath_.c_str(), section.c_str(), kKeys[i], LineText(lines_[i]).c_str());
  }
  ini->DisposeObject(ini);
}

// "+" over the chosen button, dashes running right to " WYBRANY ".
void TPrnCfgDial::MoveMarker() {
  // Printer 3 gives 14 blanks, "+" and 26 dashes. The text starts at column 4, so "+" lands in
  // column 18, over the button that starts at 16. The length is 41 for all five printers.
  const int offset = 7 * (current_ - 1);
  const std::string text = std::string(offset, ' ') + "+" + std::string(40 - offset, '-');
  marker_->SetText(text.c_str());
}

// The base class handles the event first; what is still a command from 10001 to 10005 afterwards
// switches printers.
void TPrnCfgDial::HandleEvent(TEventRecord* event) {
  TDialog::HandleEvent(event);
  if (event->kind != evkind::kCommand || event->command < kFirstPrinterCommand ||
      event->command >= kFirstPrinterCommand + 5) {
    return;
  }
  // Must precede LoadPrinter, which changes current_ and overwrites the lines; the other way round
  // the old printer's edits would be lost.
  SavePrinter();
  // Command 10004 gives printer 4.
  LoadPrinter(event->command - kFirstPrinterCommand + 1);
  MoveMarker();
  Redraw();
  if (gScreen != nullptr) gScreen->FlushAll();
  SendEvent(this, evkind::kBroadcast, cm::kReceivedFocus, lines_[0]);
  MarkEventHandled(event);
}

void RunPrinterConfigDialog(const char* configPath) {
  if (gDeskTop == nullptr) return;
  auto* dialog = new TPrnCfgDial(TRectangle(0, 0, 59, 16), " Konfiguracja drukarek (TKPM v1.9.2) ",
                                 configPath);
  dialog->options |= of::kCentreX | of::kCentreY;
  gDeskTop->RunModal(dialog);
  dialog->DisposeObject(dialog);
}
