// A test tool, not part of the programs: opens one generic form or pick
// list on a table of a company database at 80x25, so the forms can be
// driven on the screen before the registers that use them exist.
//
//   form_driver RESULT_FILE DATABASE add TABLE COLUMNS [EXTRA]
//   form_driver RESULT_FILE DATABASE change|delete TABLE COLUMNS ID
//   form_driver RESULT_FILE DATABASE tablefilter TABLE
//   form_driver RESULT_FILE DATABASE columnfilter TABLE COLUMNS
//   form_driver RESULT_FILE DATABASE pick TABLE           (TAddHistory of Nazwa)
//   form_driver RESULT_FILE DATABASE pick2 TABLE FIRST SECOND   (TAdd2History)
//
// After the form closes, one line goes to RESULT_FILE: "ID=<id>",
// "DONE", "WHERE=<condition>" or "PICK=<text>|<id>".
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/db/sql.h"
#include "app/registers/filter_forms.h"
#include "app/registers/pick_lists.h"
#include "app/registers/record_forms.h"
#include "app/session/sql_error_window.h"
#include "app/toolkit/sinput_line.h"
#include "tesselkit/application.h"
#include "tesselkit/button.h"
#include "tesselkit/encoding.h"
#include "tesselkit/frame.h"
#include "tesselkit/numtext.h"
#include "tesselkit/object.h"
#include "tesselkit/window.h"
#include "tests/support/driver_app.h"

namespace {

using namespace krx;

void NoSleep(unsigned) {}

// A one-line dialog with the pick list beside its line.
template <typename List, typename Fill>
std::string RunPick(Fill fill) {
  auto* dialog = new TDialog(TRectangle(0, 0, 60, 12), " Wybierz ");
  dialog->options |= of::kCentreX | of::kCentreY;
  auto* line = new TSInputLine(TRectangle(2, 2, 40, 3), 40);
  auto* list = new List(TRectangle(41, 2, 44, 3), line, 0);
  line->SetValidator(new THistoryValidator(0));
  dialog->Insert(line);
  dialog->Insert(list);
  dialog->Insert(new TButton(TRectangle(2, 9, 13, 11), "~O~K", cm::kOK, bf::kDefault));
  dialog->FocusSubview(line);
  fill(list, line);
  gDeskTop->RunModal(dialog);
  std::string result = std::string(line->text) + "|" + std::to_string(list->IndexOfText(line->text));
  dialog->DisposeObject(dialog);
  return result;
}

std::string RunForm(int argc, char** argv) {
  const std::string kind = argv[3];
  const std::string table = argv[4];
  const std::string arg5 = argc > 5 ? argv[5] : "";
  const std::string arg6 = argc > 6 ? argv[6] : "";
  if (kind == "add") return "ID=" + std::to_string(AddRecord(table, arg5, arg6));
  if (kind == "change") {
    ChangeRecord(table, arg5, TextToLong(arg6.c_str()));
    return "DONE";
  }
  if (kind == "delete") {
    DeleteRecord(table, arg5, TextToLong(arg6.c_str()));
    return "DONE";
  }
  if (kind == "tablefilter") return "WHERE=" + AskTableFilter(table);
  if (kind == "columnfilter") return "WHERE=" + AskColumnFilter(table, arg5);
  if (kind == "pick") {
    return "PICK=" + RunPick<TAddHistory>([&](TAddHistory* list, TInputLine*) {
             list->LoadFromTable(table, "Nazwa", "Nazwa", nullptr);
           });
  }
  if (kind == "pick2") {
    return "PICK=" + RunPick<TAdd2History>([&](TAdd2History* list, TInputLine*) {
             list->SetSource(table, arg5, arg6, arg5);
             SqlConnection& db = ProgramConnection();
             SqlStatement stmt(db);
             stmt.Raw("SELECT ID,").Name(arg5).Raw(",").Name(arg6).Raw(" FROM ").Name(table).Raw(
                 " WHERE Widoczny=\"T\" ORDER BY ").Name(arg5);
             auto res = db.Query(stmt, {"form_driver", __LINE__});
             while (res && res->Next()) list->AddItem(TextToLong(res->CStr(0)), res->Text(1), res->Text(2));
           });
  }
  return "UNKNOWN";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fputs("usage: form_driver RESULT_FILE DATABASE KIND TABLE [ARGS]\n", stderr);
    return 2;
  }
  gEncoding = encoding::kLatin2;
  FillFrameChars(gEncoding, false);
  gSleepSeconds = NoSleep;

  return RunDriver(
      argv[1], {}, [&] { return RunForm(argc, argv); },
      [&](SqlConnection& db) { return db.SelectDatabase(argv[2], {}); });
}
