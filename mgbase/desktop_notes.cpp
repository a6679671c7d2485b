/*
 * Shows a user's notes on the desktop and edits them in a modal dialog, with a per-login file as
 * the link between the two. Saving writes the file, and the board is then refilled from it. The
 * board is reached through one global pointer, which must be cleared with ForgetDeskTopNotes once
 * the view is gone.
 */
#include "mgbase/desktop_notes.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/session/user_files.h"
#include "app/toolkit/toolkit_display.h"
#include "mgbase/notes.h"
#include "mgbase/tconf.h"
#include "tesselkit/application.h"
#include "tesselkit/desktop.h"
#include "tesselkit/inputline.h"
#include "tesselkit/literal.h"
#include "tesselkit/screen.h"
#include "tesselkit/window.h"

namespace krx {

namespace {

class TDeskTopNotes : public TView {
 public:
  using TView::TView;
  NotesLines lines;
  void DrawView() override {
    for (int r = 0; r < bounds.b.y; ++r) {
      // Row 0 and rows past the last note are drawn blank, so notes index 0 appears on row 1.
      std::string row = (r >= 1 && r <= kNotesLines) ? lines[r - 1] : std::string();
      row.resize(kNotesColumns, ' ');
      PutText(0, r, row.c_str(), 52);
    }
  }
};

TDeskTopNotes* gNotes = nullptr;

// Without a configuration there is no login to name the file by, hence no path.
std::optional<std::string> NotesPath() {
  if (gConf == nullptr) return std::nullopt;
  const char* home = std::getenv("HOME");
  return UserFilePath(home != nullptr ? home : "", gConf->login, ".notes");
}

std::string InputText(TInputLine* line) { return line->text != nullptr ? line->text : ""; }

}  // namespace

void InsertDeskTopNotes(TGroup* desktop, TRectangle rect) {
  gNotes = new TDeskTopNotes(rect);
  desktop->Insert(gNotes);
}

void ForgetDeskTopNotes() { gNotes = nullptr; }

void LoadDeskTopNotes() {
  if (gNotes == nullptr) return;
  // Cleared first, so a missing path leaves an empty board and not the earlier notes.
  gNotes->lines = NotesLines{};
  if (auto path = NotesPath()) gNotes->lines = ReadNotesFile(*path, true);
}

void EditNotes() {
  TDialog* dialog =
      new TDialog(TRectangle(0, 1, 79, 22), ToDisplayCharset("Notes użytkownika  [ESC]-aby zamknąć"_cp852).c_str());
  const auto path = NotesPath();
  const NotesLines old = path ? ReadNotesFile(*path, false) : NotesLines{};
  TInputLine* lines[kNotesLines];
  for (int i = 0; i < kNotesLines; ++i) {
    lines[i] = new TInputLine(TRectangle(1, i + 1, 78, i + 2), kNotesColumns);
    std::snprintf(lines[i]->text, kNotesColumns + 1, "%s", old[i].c_str());
    dialog->Insert(lines[i]);
  }
  dialog->FocusSubview(lines[0]);
  // The modal result is not examined: however the dialog is closed, the text goes on to be saved.
  // Without a path it opens empty and the input is dropped.
  gDeskTop->RunModal(dialog);
  NotesLines edited;
  // Copied out before DisposeObject, since the input lines go with the dialog.
  for (int i = 0; i < kNotesLines; ++i) edited[i] = ToDisplayCharset(InputText(lines[i]));
  dialog->DisposeObject(dialog);
  // A failed write keeps the old notes; the board shows what the file holds.
  if (path) WriteNotesFile(*path, edited);
  LoadDeskTopNotes();
  gDeskTop->DrawAll();
  if (gScreen != nullptr) gScreen->FlushAll();
}

}  // namespace krx
