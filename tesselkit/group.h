#pragma once
// A group owns views, keeps one of them focused and runs a modal loop:
// dialogs, windows, the desktop and the application are groups. Its
// subviews form a ring through next: a new view goes right after the
// head, so next from the head visits the head and then the views from the
// newest to the oldest, and insertion order runs backwards from the head.

#include <cstdint>

#include "tesselkit/view.h"

class TGroup : public TView {
 public:
  TView* head = nullptr;
  TView* current = nullptr;
  // The command that ended the modal loop.
  std::uint16_t endCommand = 0;

  explicit TGroup(TRectangle rect);

  // Disposes of every subview, from the head along next.
  void ReleaseParts() override;
  // Redraw.
  void DrawAll() override;
  // DrawAll of every visible subview in insertion order; the cursor is
  // left where the focused subview put it, not where the views drawn after
  // it parked it.
  void Redraw() override;
  // The group itself, then every subview from the current one (or the
  // newest) around the ring; in the modal state focus keys move the focus
  // and commands 50-53 end the loop.
  void HandleEvent(TEventRecord* event) override;
  void ChangeStateBits(std::uint16_t mask, int on) override;
  // The subviews' data, concatenated in insertion order.
  unsigned DataLength() override;
  void GetData(void* buffer) override;
  void SetData(void* buffer, const char* file, int line) override;
  // The current view's context when it has one, else the group's.
  std::uint16_t HelpContext() override;
  // The modal loop; returns the end command once every subview agrees to
  // close.
  std::uint16_t Execute() override;
  void EndDialog(std::uint16_t command) override;
  // The first subview (ForEach order) that refuses becomes current.
  int CanClose(std::uint16_t command) override;
  // Slot 20: an event nobody took is marked handled.
  virtual void UnhandledEvent(TEventRecord* event);

  // Links view after the head; a selectable view becomes current; options
  // 0x100 and 0x200 centre it. A null view is ignored.
  void Insert(TView* view);
  // Unlinks view; when it was current, the next selectable view from its
  // predecessor becomes current. The view belongs to the caller again.
  void Remove(TView* view);
  // The newest view, null when empty.
  TView* First();
  // Makes a selectable view current and returns it; null (and no change)
  // for a null or unselectable view. Draws nothing, sends nothing.
  TView* FocusSubview(TView* view);
  // From view along next (view included), the first selectable view; null
  // after a full circle without one.
  TView* FindNextSelectable(TView* view);
  // The same backwards.
  TView* FindPrevSelectable(TView* view);
  // Adds (on = 1) or subtracts the group's origin to both corners.
  void MoveByOrigin(TRectangle* rect, int on);
  // Every subview from the newest to the oldest, the head last.
  void ForEach(void (*action)(TView* view, void* data), void* data);
  TView* FirstThat(int (*test)(TView* view, void* data), void* data);
  // Runs dialog modally inside this group and returns its end command (53
  // for null). The dialog is placed, centred when it asks, and given back
  // with its rectangle unchanged and not disposed of.
  std::uint16_t RunModal(TView* dialog);

 private:
  // Moves the focus after a focus key; true when the key was one.
  bool MoveFocusByKey(unsigned keyCode);
};

// FocusSubview for a window that may be on the screen: `view` becomes the
// current view of `group` and, while the group is shown (inserted
// somewhere), broadcast 258 names it, so the view that had the focus draws
// itself without it and `view` with it, and the status line follows, as
// after Tab. What looks focused is then what takes the keys. The broadcast
// travels in the one event record and is marked handled. A group not yet
// shown only takes the current view: its modal loop shows it. Nothing for
// a null or unselectable view, nor for the focused current view.
void FocusSubviewNow(TGroup* group, TView* view);

// The status line plugs in here: show the definition for a help context
// (copying it to the terminal when flush is true), and tell which context
// is shown. Null until the application frame sets them.
extern void (*gShowStatusContext)(std::uint16_t context, bool flush);
extern std::uint16_t (*gShownStatusContext)();
