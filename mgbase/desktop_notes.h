// The user's notes on krx-mg's desktop and their editor ("~N~otes...").
#pragma once
#include "tesselkit/rect.h"

class TGroup;

namespace krx {

// Puts the notes view over `rect` of `desktop`, which owns it; empty until
// LoadDeskTopNotes.
void InsertDeskTopNotes(TGroup* desktop, TRectangle rect);
// The desktop that owned the view is gone: nothing to load into any more.
void ForgetDeskTopNotes();

// Reads the logged-in user's notes file into the view (20 empty lines when
// there is no user file).
void LoadDeskTopNotes();

// The editor " Notes użytkownika  [ESC]-aby zamknąć ": Esc saves the lines
// through a new file, then the desktop shows what the file holds.
void EditNotes();

}  // namespace krx
