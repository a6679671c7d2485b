/*
 * Edits the settings file through two modal dialogs that follow the same path. The controls are
 * built first, then filled from the file with SetData, and the dialog runs. On OK the controls'
 * values go back to the file and gConf reads it again, so the running program follows what the
 * file holds. Write failures are gathered in a flag and reported once the dialog is gone.
 */
#include "mgbase/options_dialogs.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>

#include "app/registers/info_views.h"
#include "app/toolkit/sinput_line.h"
#include "app/toolkit/toolkit_display.h"
#include "mgbase/settings.h"
#include "mgbase/tconf.h"
#include "tesselkit/application.h"
#include "tesselkit/button.h"
#include "tesselkit/cluster.h"
#include "tesselkit/desktop.h"
#include "tesselkit/frame.h"
#include "tesselkit/history.h"
#include "tesselkit/ini.h"
#include "tesselkit/label.h"
#include "tesselkit/literal.h"
#include "tesselkit/msgbox.h"
#include "tesselkit/numtext.h"
#include "tesselkit/statictext.h"
#include "tesselkit/window.h"

namespace krx {

namespace {

// Literals with Polish letters are in code page 852 and must pass through here once before a
// control gets them; the helpers below do it themselves, so their callers pass raw text.
std::string D(std::string_view cp852) { return ToDisplayCharset(cp852); }

TStaticText* Text(TRectangle rect, std::string_view cp852) { return new TStaticText(rect, D(cp852).c_str()); }

TStaticChar* HLine(TRectangle rect) { return new TStaticChar(rect, FrameChars[frame::kHLine]); }

// Radio buttons labelled in the order of `items`. The position is what the settings file stores,
// so reordering the labels changes the meaning of saved files.
TRadioButtons* Radio(TRectangle rect, std::initializer_list<std::string_view> items) {
  TStrItem* list = nullptr;
  // MakeStrItem puts a label in front of an existing list, so the list is built from the last
  // label back. For {"netto", "butto"} the second is made first with nothing after it, then
  // "netto" goes before it and gets value 0.
  for (auto it = std::rbegin(items); it != std::rend(items); ++it) list = MakeStrItem(D(*it).c_str(), list);
  return new TRadioButtons(rect, list);
}

// A cluster with a single box: its value is a bit mask, so it is 0 when clear and 1 when ticked.
TCheckBoxes* Check(TRectangle rect, std::string_view cp852) {
  return new TCheckBoxes(rect, MakeStrItem(D(cp852).c_str(), nullptr));
}

// One value of the settings file as an unsigned 16-bit number; a missing
// file, section or key gives 0.
std::uint16_t ReadValue(const std::string& path, const char* section, const char* key) {
  TINIfile ini(true);
  std::string value;
  ini.Read(path.c_str(), section, key, value);
  return TextToUShort(value.c_str());
}

// Ties one key of the settings file to the control that edits it. The control belongs to the
// dialog, so a Setting must not be used after the dialog is disposed of.
struct Setting {
  const char* section;
  const char* key;
  TCluster* control;
};

// Writes every setting's value with "%d"; false when any write failed.
bool WriteValues(const std::string& path, std::initializer_list<Setting> settings) {
  TINIfile ini(true);
  bool written = true;
  // `&=` does not short-circuit: after one failed write the remaining settings are still written,
  // and the result stays false.
  for (const Setting& s : settings)
    written &= ini.Write(path.c_str(), s.section, s.key, std::to_string(s.control->value).c_str()) == 1;
  return written;
}

// A settings file that could not be written keeps its old values: the user
// must not take the dialog's end for a saved change.
void TellNotWritten() {
  MessageBox(D("^cNie można zapisać^n^cpliku ustawień."_cp852).c_str(), mf::kError | mf::kOKButton);
}

}  // namespace

void EditProgramOptions() {
  TDialog* dialog = new TDialog(TRectangle(0, 0, 75, 22), " Opcje programu ");
  dialog->options |= of::kCentreX | of::kCentreY;
  InsertIntoGroup(dialog, Text(TRectangle(2, 2, 44, 3), "Przy sprzedaży na faktury i pararagony"_cp852));
  InsertIntoGroup(dialog, HLine(TRectangle(2, 3, 74, 4)));
  InsertIntoGroup(dialog, Text(TRectangle(2, 4, 39, 5), "Na liście towarów wyświetlaj ceny:"_cp852));
  TRadioButtons* brutto = Radio(TRectangle(2, 5, 36, 7), {"netto", "butto"});
  InsertIntoGroup(dialog, brutto);
  InsertIntoGroup(dialog, Text(TRectangle(37, 4, 74, 5), "Domyślnie ustaw cenę sprzedaży według"_cp852));
  // The positions 0 to 3 are the values of SalesOptions::ceny; "wskazanej (procentowej)", for
  // example, is saved as 2.
  TRadioButtons* ceny = Radio(TRectangle(37, 5, 74, 9),
                              {"ustalonej marży (procentowej)"_cp852, "kalkulacji ceny", "wskazanej (procentowej)",
                               "ustalonej ceny (z cennika)"});
  InsertIntoGroup(dialog, ceny);
  InsertIntoGroup(dialog, Text(TRectangle(2, 7, 39, 8), "Domyślnie ustaw zaokrąglenia ceny"_cp852));
  TRadioButtons* zaokr = Radio(TRectangle(2, 8, 36, 11), {"bez zmian", "równe brutto"_cp852, "równe netto"_cp852});
  InsertIntoGroup(dialog, zaokr);
  TCheckBoxes* rabat = Check(TRectangle(12, 12, 68, 13), "Domyślnie włączaj rabat przyznany odbiorcy"_cp852);
  TCheckBoxes* kody = Check(TRectangle(12, 13, 68, 14), "Drukuj na fakturze kod towaru");
  TCheckBoxes* stmin = Check(TRectangle(12, 14, 68, 15), "Ostrzegaj o przekroczonym stanie minimalnym towaru");
  InsertIntoGroup(dialog, rabat);
  InsertIntoGroup(dialog, kody);
  InsertIntoGroup(dialog, stmin);
  InsertIntoGroup(dialog, HLine(TRectangle(1, 15, 75, 16)));
  InsertIntoGroup(dialog, Text(TRectangle(2, 16, 44, 17), "Parametry pracy programu"));
  InsertIntoGroup(dialog, HLine(TRectangle(2, 17, 74, 18)));
  TCheckBoxes* mono = Check(TRectangle(12, 18, 64, 19), "Paleta kolorów dla trybu monochromatycznego"_cp852);
  InsertIntoGroup(dialog, mono);
  InsertIntoGroup(dialog, HLine(TRectangle(1, 19, 75, 20)));
  InsertIntoGroup(dialog, new TButton(TRectangle(51, 20, 62, 22), "~O~K", cm::kOK, bf::kDefault));
  InsertIntoGroup(dialog, new TButton(TRectangle(63, 20, 74, 22), D("Porzuć"_cp852).c_str(), cm::kCancel, 0));
  dialog->FocusSubview(brutto);

  const std::string path = SettingsFilePath();
  // One table serves both loading and saving, so a new option needs its control and one row here.
  // The array behind a named initializer_list lives as long as the list itself, which makes it
  // usable down to WriteValues.
  const std::initializer_list<Setting> settings = {
      {"SPRZEDAZ", "brutto", brutto}, {"SPRZEDAZ", "ceny", ceny},   {"SPRZEDAZ", "zaokr", zaokr},
      {"SPRZEDAZ", "rabat", rabat},   {"SPRZEDAZ", "kody", kody},   {"SPRZEDAZ", "stmin", stmin},
      {"APLIKACJA", "mono", mono}};
  for (const Setting& s : settings) {
    // SetData gets an untyped address, so the variable must have the 16-bit width of a cluster's
    // value.
    std::uint16_t value = ReadValue(path, s.section, s.key);
    s.control->SetData(&value, __FILE__, __LINE__);
  }
  const std::uint16_t command = gDeskTop->RunModal(dialog);
  bool written = true;
  if (command == cm::kOK) {
    // Must come before DisposeObject, since the values are read straight from the controls.
    written = WriteValues(path, settings);
    // Done even after a failed write: gConf then holds whatever did reach the file.
    if (gConf != nullptr) gConf->ReadSalesOptions();
  }
  dialog->DisposeObject(dialog);
  if (!written) TellNotWritten();
  MessageBox(D("^cUruchom program ponownie^n^caby zmiany odniosły skutek."_cp852).c_str(),
             mf::kInformation | mf::kOKButton);
}

void EditPrintOptions() {
  // One document kind in the dialog: its heading, the place of its radio buttons and the file
  // section that holds its "pmode".
  struct Group {
    const char* name;
    TRectangle name_rect, radio_rect;
    const char* section;
  };
  // Two rows of three groups. Modes are read and written by section name, so the order here
  // affects just the layout and the Tab order; the array `modes` and the loops count on exactly
  // six entries.
  static const Group kGroups[] = {
      {"FaVAT", TRectangle(2, 4, 9, 5), TRectangle(2, 5, 25, 9), "FAVAT"},
      {"WZ", TRectangle(26, 4, 33, 5), TRectangle(26, 5, 49, 9), "WZ"},
      {"KP", TRectangle(50, 4, 57, 5), TRectangle(50, 5, 73, 9), "KP"},
      {"MM", TRectangle(2, 10, 9, 11), TRectangle(2, 11, 25, 15), "MM"},
      {"PZ", TRectangle(26, 10, 33, 11), TRectangle(26, 11, 49, 15), "PZ"},
      {"KW", TRectangle(50, 10, 57, 11), TRectangle(50, 11, 73, 15), "KW"},
  };
  TDialog* dialog = new TDialog(TRectangle(0, 0, 75, 20), D(" Opcje wydruków "_cp852).c_str());
  dialog->options |= of::kCentreX | of::kCentreY;
  InsertIntoGroup(dialog, Text(TRectangle(2, 2, 44, 3), "Po wprowadzeniu i zatwierdzeniu dokumentu:"));
  TRadioButtons* modes[6];
  for (int i = 0; i < 6; ++i) {
    InsertIntoGroup(dialog, Text(kGroups[i].name_rect, kGroups[i].name));
    // The positions are the mode numbers of PrintSettings::print_modes: "Drukuj (wybierz)" is
    // stored as 2 and "Pytaj" as 3.
    modes[i] = Radio(kGroups[i].radio_rect,
                     {"Nie drukuj", "Drukuj (domyślna)"_cp852, "Drukuj (wybierz)", "Pytaj"});
    InsertIntoGroup(dialog, modes[i]);
  }
  TInputLine* printer = new TSInputLine(TRectangle(21, 16, 42, 17), 20);
  printer->SetValidator(new THistoryValidator(0));
  InsertIntoGroup(dialog, printer);
  InsertIntoGroup(dialog, new TLabel(TRectangle(2, 16, 20, 17), D("Drukarka domyślna:"_cp852).c_str(), printer));
  THistory* printers = new THistory(TRectangle(43, 16, 46, 17), printer);
  // The leading digit is the part that counts: ReadPrintSettings takes the printer number from the
  // first character of the saved text, so "3 trzecia" selects printer 3. An item without a digit
  // from 1 to 5 in front would select printer 1.
  printers->AddItem("1 pierwsza", 1);
  printers->AddItem("2 druga", 2);
  printers->AddItem("3 trzecia", 3);
  printers->AddItem("4 czwarta", 4);
  printers->AddItem(D("5 piąta"_cp852).c_str(), 5);
  InsertIntoGroup(dialog, printers);
  InsertIntoGroup(dialog, Text(TRectangle(2, 18, 20, 19), "Drukarka fiskalna:"));
  // Ticked, it saves 1, the one value that ReadPrintSettings takes as fiscal printing on.
  TCheckBoxes* fiscal = Check(TRectangle(21, 18, 43, 22), "Posnet Thermal");
  InsertIntoGroup(dialog, fiscal);
  InsertIntoGroup(dialog, new TButton(TRectangle(51, 18, 62, 20), "~O~K", cm::kOK, bf::kDefault));
  InsertIntoGroup(dialog, new TButton(TRectangle(63, 18, 74, 20), D("Porzuć"_cp852).c_str(), cm::kCancel, 0));
  dialog->FocusSubview(modes[0]);

  const std::string path = SettingsFilePath();
  for (int i = 0; i < 6; ++i) {
    std::uint16_t value = ReadValue(path, kGroups[i].section, "pmode");
    modes[i]->SetData(&value, __FILE__, __LINE__);
  }
  {
    TINIfile ini(true);
    std::string text;
    ini.Read(path.c_str(), "DEFPRN", "select", text);
    // SetData is told no length, so it must get a buffer of the full DataLength. The saved text is
    // first cut to what the line can hold, then padded with zero bytes, which also end the string.
    text.resize(std::min<std::size_t>(text.size(), printer->maxLen));
    text.resize(printer->DataLength(), '\0');
    printer->SetData(text.data(), __FILE__, __LINE__);
  }
  std::uint16_t fiscal_bits = ReadValue(path, "FISKALNA", "select");
  fiscal->SetData(&fiscal_bits, __FILE__, __LINE__);

  bool written = true;
  if (gDeskTop->RunModal(dialog) == cm::kOK) {
    // Each mode is written by its own call, and a failure in one does not stop the others or the
    // two settings after them.
    for (int i = 0; i < 6; ++i) written &= WriteValues(path, {{kGroups[i].section, "pmode", modes[i]}});
    TINIfile ini(true);
    written &= ini.Write(path.c_str(), "DEFPRN", "select", printer->text) == 1;
    written &= WriteValues(path, {{"FISKALNA", "select", fiscal}});
    // Refreshes gConf->print at once. The fiscal driver itself is created in FirmaApp::Run, so
    // ticking the fiscal box here brings no driver into the current run.
    if (gConf != nullptr) gConf->ReadConfigFile();
  }
  dialog->DisposeObject(dialog);
  if (!written) TellNotWritten();
}

}  // namespace krx
