// Small views of the program's windows that report changes at once: a text
// the window replaces while it runs, and an indexed list box that tells its
// owner whenever its focused row moves. And the one way the program's
// dialogs put their views in.
#pragma once
#include "tesselkit/group.h"
#include "tesselkit/listbox.h"
#include "tesselkit/statictext.h"

namespace krx {

// A static text that a running window replaces, such as the details of
// the focused row.
class TInfoText : public TStaticText {
 public:
  TInfoText(TRectangle rect, const char* text) : TStaticText(rect, text) {}
  // Replaces the text (copied) and, while its window is on the screen,
  // redraws it and copies it to the terminal at once instead of at the
  // window's next redraw.
  void SetText(const char* newText) { TStaticText::SetText(newText); }
};

// A TIdxListBox whose every change of the focused row, the one made when
// the list is filled included, sends broadcast 240 (kCmFocusedRowChanged)
// to its owner with the list box as info; the global event is then marked
// handled.
class TMyIdxListBox : public TIdxListBox {
 public:
  TMyIdxListBox(TRectangle rect, std::uint16_t columns, TScrollBar* vBar) : TIdxListBox(rect, columns, vBar) {}
  void SetFocusedItem(int index) override;
};

// Puts `view` into `group` (TGroup::Insert).
void InsertIntoGroup(TGroup* group, TView* view);

}  // namespace krx
