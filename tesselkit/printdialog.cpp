/*
 * Runs the modal printing dialog and puts it, with the report menu, the viewer and the printer
 * configuration, behind the TPrintUi interface. A TPrintChoice is copied into the controls before
 * the dialog runs and read back before it is disposed of. Callers reach all this through PrintUi()
 * once InstallPrintDialogs has run.
 */
#include "tesselkit/printdialog.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "tesselkit/application.h"
#include "tesselkit/button.h"
#include "tesselkit/cluster.h"
#include "tesselkit/inputline.h"
#include "tesselkit/prncfgdial.h"
#include "tesselkit/reportmenu.h"
#include "tesselkit/statictext.h"
#include "tesselkit/validator.h"
#include "tesselkit/viewer.h"

namespace {

// Two digits keep the count at 99 or below, the same ceiling the print job clamps to.
constexpr int kCopiesLength = 2;

// The controls whose values the dialog carries.
struct PrintControls {
  TRadioButtons* printers = nullptr;
  TInputLine* copies = nullptr;
  TCheckBoxes* options = nullptr;
};

TDialog* BuildPrintDialog(const std::array<std::string, 5>& names, PrintControls& controls) {
  auto* dialog = new TDialog(TRectangle(0, 0, 46, 13), " Drukowanie ");
  dialog->options |= of::kCentreX | of::kCentreY;
  dialog->Insert(new TStaticText(TRectangle(2, 2, 28, 3), " Drukarka:                "));
  // The list is built from the inside out, so names[0] comes first. A button's position is the
  // value stored in choice.printer, so the order must follow the sections of the configuration
  // file.
  controls.printers = new TRadioButtons(
      TRectangle(2, 3, 28, 8),
      MakeStrItem(names[0].c_str(),
                  MakeStrItem(names[1].c_str(),
                              MakeStrItem(names[2].c_str(),
                                          MakeStrItem(names[3].c_str(),
                                                      MakeStrItem(names[4].c_str(), nullptr))))));
  dialog->Insert(controls.printers);
  dialog->Insert(new TStaticText(TRectangle(2, 9, 14, 10), "Ilosc kopii:"));
  controls.copies = new TInputLine(TRectangle(15, 9, 18, 10), kCopiesLength);
  controls.copies->SetValidator(new TCyfryValidator(1));
  dialog->Insert(controls.copies);
  // Position fixes the bit: the first box is bit 0, the second bit 1, so both ticked give 3.
  controls.options = new TCheckBoxes(
      TRectangle(2, 11, 37, 13),
      MakeStrItem("Potwierdzaj wlozenie papieru", MakeStrItem("Wydruk bez znakow graficznych", nullptr)));
  dialog->Insert(controls.options);
  auto* ok = new TButton(TRectangle(30, 3, 44, 5), "~O~K", 52, bf::kDefault);
  dialog->Insert(ok);
  dialog->Insert(new TButton(TRectangle(30, 5, 44, 7), "Porzuc", 53, 0));
  dialog->FocusSubview(ok);
  return dialog;
}

void PutChoice(PrintControls& controls, const TPrintChoice& choice) {
  std::uint16_t printer = static_cast<std::uint16_t>(choice.printer);
  controls.printers->SetData(&printer, __FILE__, __LINE__);
  // The zeroed extra byte keeps the text terminated when strncpy fills both places: "123" arrives
  // as "12".
  char copies[kCopiesLength + 1] = {};
  std::strncpy(copies, choice.copies.c_str(), kCopiesLength);
  controls.copies->SetData(copies, __FILE__, __LINE__);
  std::uint16_t options = static_cast<std::uint16_t>(choice.options);
  controls.options->SetData(&options, __FILE__, __LINE__);
}

void TakeChoice(PrintControls& controls, TPrintChoice& choice) {
  std::uint16_t printer = 0;
  controls.printers->GetData(&printer);
  choice.printer = printer;
  // The buffer is sized from the line itself and zeroed, with one byte to spare for the
  // terminator.
  std::vector<char> copies(controls.copies->DataLength() + 1, '\0');
  controls.copies->GetData(copies.data());
  choice.copies = copies.data();
  std::uint16_t options = 0;
  controls.options->GetData(&options);
  choice.options = options;
}

}  // namespace

int RunPrintDialog(const std::array<std::string, 5>& names, TPrintChoice& choice) {
  // Same value as box::kCancel, so ChoosePrinter treats a missing desktop as a cancelled dialog;
  // `choice` stays untouched.
  if (gDeskTop == nullptr) return 53;
  PrintControls controls;
  TDialog* dialog = BuildPrintDialog(names, controls);
  PutChoice(controls, choice);
  const int command = gDeskTop->RunModal(dialog);
  // The control pointers are used for the last time here, before the dialog goes. Values come back
  // after Porzuc too, so callers must check the command.
  TakeChoice(controls, choice);
  dialog->DisposeObject(dialog);
  return command;
}

int TDialogPrintUi::RunPrintDialog(const std::array<std::string, 5>& names, TPrintChoice& choice) {
  // Without the leading :: the name would find this method again and recurse without end.
  return ::RunPrintDialog(names, choice);
}

int TDialogPrintUi::RunReportMenu(const char* title) { return RunReportMenuDialog(title); }

void TDialogPrintUi::ShowFile(const char* file, const char* title) { ::ShowFile(file, title); }

void TDialogPrintUi::ConfigurePrinters(const char* configPath) { RunPrinterConfigDialog(configPath); }

void InstallPrintDialogs() {
  // Static, because SetPrintUi keeps the bare pointer after this function returns.
  static TDialogPrintUi ui;
  SetPrintUi(&ui);
}
