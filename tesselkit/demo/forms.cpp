/*
 * Offers two dialogs from a submenu and runs them on the desktop, which must exist by then. A
 * command from the menu reaches RunFormsCommand, which picks the dialog; each one is built, run
 * modally, read back and disposed of before its result is written to the record file. The data
 * passes through flat buffers whose layout has to match the order in which the controls were
 * inserted, so a control added or moved in a dialog needs the same change in its buffer.
 */
#include "tesselkit/demo/forms.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tesselkit/application.h"
#include "tesselkit/button.h"
#include "tesselkit/cluster.h"
#include "tesselkit/control_seams.h"
#include "tesselkit/encoding.h"
#include "tesselkit/history.h"
#include "tesselkit/inputline.h"
#include "tesselkit/label.h"
#include "tesselkit/literal.h"
#include "tesselkit/msgbox.h"
#include "tesselkit/numtext.h"
#include "tesselkit/slownie.h"
#include "tesselkit/window.h"

namespace {

constexpr std::uint16_t kNoKey = 0xFFFF;

// A text in the display code page.
const char* Shown(const char* cp852, const char* iso) { return gEncoding == encoding::kIso88592 ? iso : cp852; }

void AppendRecord(const char* recordPath, const std::string& line) {
  // Recording is optional: with no path, or a file that cannot be opened, the line is dropped and
  // the dialog's work goes on. Closing the file after each line means that a later crash cannot
  // lose it.
  if (recordPath == nullptr) return;
  std::FILE* file = std::fopen(recordPath, "a");
  if (file == nullptr) return;
  std::fprintf(file, "%s\n", line.c_str());
  std::fclose(file);
}

// The form's data record, in the order its controls were inserted.
#pragma pack(push, 1)
struct FormRecord {
  // Each text field is one byte longer than the limit of its input line, for the terminator: 10
  // gives 11, 15 gives 16, 2 gives 3 and 20 gives 21. These add up to 51 bytes, so without packing
  // the compiler would put a gap before kind and shift the last two fields. Labels, the history
  // and the buttons have no field here.
  char date[11];
  char amount[16];
  char number[3];
  char name[21];
  std::uint16_t kind;
  std::uint16_t choice;
};
#pragma pack(pop)

template <class T>
T* Labelled(TDialog* dialog, T* control, int row, const char* label) {
  // The control is inserted ahead of its label, and this sets the order of the data record. It
  // comes back with its own type, so the caller can go on to set a validator or attach a history.
  dialog->Insert(control);
  dialog->Insert(new TLabel(TRectangle(2, row, 10, row), label, control));
  return control;
}

void RunForm(const char* recordPath) {
  auto* dialog = new TDialog(TRectangle(0, 0, 49, 17), " Formularz ");
  dialog->options |= of::kCentreX | of::kCentreY;

  auto* date = Labelled(dialog, new TDataInputLine(TRectangle(12, 2, 23, 2), 10), 2, "~D~ata:");
  date->SetValidator(new TDataValidator(1));
  auto* amount = Labelled(dialog, new TDigitInputLine(TRectangle(12, 3, 30, 3), 15), 3, "~K~wota:");
  amount->SetValidator(new TMinMaxValidator(0, 9999999.99, 0));
  auto* number = Labelled(dialog, new TInputLine(TRectangle(12, 4, 15, 4), 2), 4, "~L~iczba:");
  number->SetValidator(new TLongMinMaxValidator(1, 10, 1));
  auto* name = Labelled(dialog, new TInputLine(TRectangle(12, 5, 33, 5), 20), 5, "~N~azwa:");
  auto* names = new THistory(TRectangle(34, 5, 36, 5), name);
  for (const char* item : {"Alfa", "Bala", "Bank"}) names->AddText(item, 0);
  dialog->Insert(names);
  Labelled(dialog,
           new TRadioButtons(TRectangle(12, 7, 30, 9),
                             MakeStrItem(Shown("Gotówka"_cp852, "Gotówka"_iso88592),
                                         MakeStrItem("Przelew", MakeStrItem("Karta", nullptr)))),
           7, "~R~odzaj:");
  Labelled(dialog,
           new TCheckBoxes(TRectangle(12, 11, 30, 13),
                           MakeStrItem("Pierwsza", MakeStrItem("Druga", MakeStrItem("Trzecia", nullptr)))),
           11, Shown("~W~ybór:"_cp852, "~W~ybór:"_iso88592));
  dialog->Insert(new TButton(TRectangle(12, 15, 22, 17), "~O~K", cm::kOK, 1));
  dialog->Insert(new TButton(TRectangle(26, 15, 37, 17), Shown("Porzuć"_cp852, "Porzuć"_iso88592), cm::kCancel, 0));

  // Zeroed, so that everything but the date starts empty or at 0.
  FormRecord record{};
  std::snprintf(record.date, sizeof record.date, "%s", ControlToday());
  dialog->SetData(&record, __FILE__, __LINE__);
  dialog->FocusSubview(date);
  const std::uint16_t command = gDeskTop->RunModal(dialog);
  // Read before the dialog is disposed of, and whatever command closed it, so an abandoned form is
  // recorded with its data too.
  dialog->GetData(&record);
  dialog->DisposeObject(dialog);

  char line[160];
  // At most 78 characters: 10 of prefix, 47 of text fields, three numbers of up to 5 digits and 6
  // bars.
  std::snprintf(line, sizeof line, "Formularz %u|%s|%s|%s|%s|%u|%u", command, record.date, record.amount,
                record.number, record.name, record.kind, record.choice);
  AppendRecord(recordPath, line);
}

// The words broken so that every line fits the information box.
std::string WrappedForBox(const char* words) {
  std::string text;
  for (const std::string& part : WrapWords(words, 0, 22)) {
    if (!text.empty()) text += "^n";
    // Every line carries its own ^c, with ^n only between lines: parts "sto" and "dwa" become
    // "^csto^n^cdwa".
    text += "^c" + part;
  }
  return text;
}

void RunSlownie(const char* recordPath) {
  auto* dialog = new TDialog(TRectangle(0, 0, 39, 8), Shown(" Słownie "_cp852, " Słownie "_iso88592));
  dialog->options |= of::kCentreX | of::kCentreY;
  auto* amount = Labelled(dialog, new TInputLine(TRectangle(12, 2, 28, 2), 15), 2, "~K~wota:");
  amount->SetValidator(new TCyfryZKValidator(0));
  dialog->Insert(new TButton(TRectangle(6, 5, 16, 7), "~O~K", cm::kOK, 1));
  dialog->Insert(new TButton(TRectangle(20, 5, 31, 7), Shown("Porzuć"_cp852, "Porzuć"_iso88592), cm::kCancel, 0));
  dialog->FocusSubview(amount);
  const std::uint16_t command = gDeskTop->RunModal(dialog);
  // The amount is the only control with data, so a plain array serves as the whole record: 15
  // characters and the terminator.
  char text[16] = {};
  dialog->GetData(text);
  dialog->DisposeObject(dialog);

  std::string line = "Slownie " + std::to_string(command) + "|" + text;
  // Any other ending is recorded with the text as typed, but nothing is converted or shown.
  if (command != cm::kOK) {
    AppendRecord(recordPath, line);
    return;
  }
  TSlownie slownie;
  const char* words = slownie.Convert(TextToDouble(text));
  // Recorded before the box opens, so the line is already in the file while the words are on the
  // screen.
  AppendRecord(recordPath, line + "|" + words);
  MessageBox(WrappedForBox(words).c_str(), mf::kInformation | mf::kOKButton);
}

}  // namespace

TMenuEntry* MakeFormsMenu(TMenuEntry* next) {
  return MakeSubMenu("~F~ormularze", 0,
                     NewMenu(NewMenuItem("~F~ormularz...", nullptr, kNoKey, forms_cmd::kForm, 0,
                                         NewMenuItem(Shown("~S~łownie..."_cp852, "~S~łownie..."_iso88592), nullptr,
                                                     kNoKey, forms_cmd::kSlownie, 0, nullptr))),
                     next);
}

bool RunFormsCommand(std::uint16_t command, const char* recordPath) {
  switch (command) {
    case forms_cmd::kForm:
      RunForm(recordPath);
      return true;
    case forms_cmd::kSlownie:
      RunSlownie(recordPath);
      return true;
    // tkdemo sends the whole range 1100-1199 here, so an unassigned number such as 1150 ends up in
    // this branch and does nothing.
    default:
      return false;
  }
}
