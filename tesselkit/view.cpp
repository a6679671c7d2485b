/*
 * Supplies the default behaviour of a view and the path its drawing and events take. NextEvent
 * gathers a key, shows it to the status line and falls back to idling; HandleEvent keeps the focus
 * bit in step with the owner's current pointer. The drawing primitives add the owner's corner to
 * their position and pass the result to gScreen, doing nothing while that is null. DrawViewNow
 * adds the copy to the terminal that a plain DrawView leaves out.
 */
#include "tesselkit/view.h"

#include "tesselkit/group.h"
#include "tesselkit/keys.h"
#include "tesselkit/terminal.h"

TView* gStatusLineView = nullptr;
TView* gApplicationView = nullptr;

TPoint TView::Origin() const { return owner ? owner->bounds.a : TPoint{}; }

void TView::DrawAll() { DrawView(); }

void TView::DrawView() {
  // PutChars adds the origin, so the bounds go in unconverted. For bounds (2,3)-(10,4), 10 - 2
  // gives 8 blanks in columns 2 to 9 on rows 3 and 4: the last row counts, the right column does
  // not.
  for (int y = bounds.a.y; y <= bounds.b.y; ++y) PutChars(bounds.a.x, y, ' ', 1, bounds.b.x - bounds.a.x);
}

void TView::Redraw() {
  // The owner paints first, since its drawing could otherwise cover this view.
  if (owner != nullptr) owner->Redraw();
  DrawAll();
}

void TView::HandleEvent(TEventRecord* event) {
  if (event == nullptr || event->kind != evkind::kBroadcast) return;
  if (event->command != cm::kReceivedFocus && event->command != cm::kReleasedFocus) return;
  const bool copy = event->command == cm::kReceivedFocus;
  // The view the event carries decides, not the command: on either broadcast it gains the focus
  // bit and becomes current, while a view that held the bit without being named drops it.
  if (event->InfoView() == this) {
    state |= sf::kFocused;
    if (owner != nullptr) owner->current = this;
  } else if (state & sf::kFocused) {
    state &= static_cast<std::uint16_t>(~sf::kFocused);
  } else {
    return;
  }
  // A hidden view (a form's default button kept out of sight) still takes
  // the focus, but drawing it would paint it over what it hides behind.
  if (!(state & sf::kVisible)) return;
  DrawView();
  // On the released broadcast the redraw stays in the shadow screen; on the received one the view
  // is copied to the terminal as well.
  if (copy && gScreen != nullptr) gScreen->FlushView(this);
}

void TView::NextEvent(TEventRecord* event) {
  // An event that is already pending skips both reads.
  if (event->kind == evkind::kNothing) NextKeyEvent(event);
  if (event->kind == evkind::kNothing) NextMouseEvent(event);
  if (event->kind != evkind::kNothing) {
    NoteEventTaken();
    // The status line may rewrite the event in place. With the kind saved first, a key that has
    // just become a command goes on to the application, and a command that was already pending
    // does not.
    const std::uint16_t kindBefore = event->kind;
    if (gStatusLineView != nullptr) gStatusLineView->HandleEvent(event);
    if (kindBefore == evkind::kKey && event->kind == evkind::kCommand && gApplicationView != nullptr) {
      gApplicationView->HandleEvent(event);
    }
    return;
  }
  // The application's Idle waits on the terminal, after this view's Idle
  // has had its say on when to wake up.
  Idle();
  if (gApplicationView == nullptr) {
    IdleWait();
  } else if (gApplicationView != this) {
    gApplicationView->Idle();
  }
}

void TView::NextKeyEvent(TEventRecord* event) {
  unsigned code = ReadKey(&gKeyChar);
  // Asked before the test for an empty code, so a resize is shown even when no key came.
  if (TakeTerminalResize() && gScreen != nullptr) gScreen->ShowAfterResize();
  if (gPolishFlag && gKeyChar != 0) {
    gKeyChar = PolishLetterForKey(gKeyChar);
    // The letter replaces the key code too, so info and charCode carry the same value.
    code = gKeyChar;
  }
  // Without a key the event keeps its kind, which lets NextEvent go on to idling.
  if (code == 0) return;
  event->kind = evkind::kKey;
  event->info = code;
  event->charCode = gKeyChar;
}

void TView::NextMouseEvent(TEventRecord*) {}

void TView::Idle() {}

void TView::ChangeStateBits(std::uint16_t mask, int on) {
  if (on == 1) {
    state |= mask;
  } else {
    state &= static_cast<std::uint16_t>(~mask);
  }
}

// The comparison with the whole mask matters when it has several bits: state 0x41 passes for 0x40
// but not for 0x240. An empty mask gives true.
bool TView::HasStateBits(std::uint16_t mask) { return (state & mask) == mask; }

unsigned TView::DataLength() { return 0; }

void TView::GetData(void*) {}

void TView::SetData(void*, const char*, int) {}

std::uint16_t TView::HelpContext() { return helpCtx; }

TView* TView::Current() { return owner ? owner->current : nullptr; }

std::uint16_t TView::Execute() { return cm::kCancel; }

void TView::EndDialog(std::uint16_t command) {
  TView* focused = Current();
  // When this view is itself the current one nothing is passed on, as the call would come back
  // here without end.
  if (focused != nullptr && focused != this) focused->EndDialog(command);
}

int TView::CanClose(std::uint16_t) { return 1; }

void TView::PutText(int x, int y, const char* text, unsigned char attr) {
  if (gScreen == nullptr) return;
  const TPoint origin = Origin();
  gScreen->PutText(x + origin.x, y + origin.y, text, attr);
}

void TView::PutChars(int x, int y, unsigned char ch, unsigned char attr, int count) {
  if (gScreen == nullptr) return;
  const TPoint origin = Origin();
  gScreen->PutChars(x + origin.x, y + origin.y, ch, attr, count);
}

void TView::PutCells(int x, int y, const TCell* cells) {
  if (gScreen == nullptr) return;
  const TPoint origin = Origin();
  gScreen->PutCells(x + origin.x, y + origin.y, cells);
}

void TView::SetCursor(int x, int y) {
  if (gScreen == nullptr) return;
  const TPoint origin = Origin();
  gScreen->SetCursor(x + origin.x, y + origin.y);
}

void TView::HideCursor() {
  state &= static_cast<std::uint16_t>(~sf::kCursorShown);
  if (gScreen != nullptr) gScreen->ParkCursor();
}

void TView::ShowCursor() { state |= sf::kCursorShown; }

void TView::Show() { state |= sf::kVisible; }

void TView::Hide() { state &= static_cast<std::uint16_t>(~sf::kVisible); }

TView* TView::Prev() {
  // The ring is linked in one direction, so the search walks on until it meets the view whose next
  // is this one. A view alone in its ring is its own predecessor; a chain that ends in null gives
  // null.
  TView* view = this;
  while (view->next != nullptr && view->next != this) view = view->next;
  return view->next == this ? view : nullptr;
}

TView* TView::NextView() {
  // The ring wraps round after the head; returning null there gives a walk its end.
  if (owner == nullptr || owner->head == this) return nullptr;
  return next;
}

TView* TView::PrevView() {
  if (owner == nullptr || owner->First() == this) return nullptr;
  return Prev();
}

// The :: is needed: inside the class the plain name finds this member, not the free function.
TView* TView::MarkEventHandled(TEventRecord* event) { return ::MarkEventHandled(this, event); }

int BuildAttrText(const char* text, unsigned char attr1, unsigned char attr2, TCell* cells) {
  if (cells == nullptr) return 0;
  int count = 0;
  bool second = false;
  for (; text && *text; ++text) {
    if (*text == '~') {
      // The mark toggles and takes no cell: "~O~K" gives O in attr2, K in attr1 and a count of 2.
      second = !second;
      continue;
    }
    cells[count++] = {static_cast<unsigned char>(*text), second ? attr2 : attr1};
  }
  cells[count] = {0, 0};
  return count;
}

int MakeCells(TCell* cells, const char* text, unsigned char attr) {
  if (cells == nullptr) return 0;
  int count = 0;
  for (; text && *text; ++text) cells[count++] = {static_cast<unsigned char>(*text), attr};
  cells[count] = {0, 0};
  return count;
}

void DrawViewNow(TView* view) {
  if (view == nullptr || view->owner == nullptr || view->owner->owner == nullptr) return;
  const bool focused = (view->state & sf::kFocused) != 0;
  // Focus and cursor are read before DrawView, which may change the cursor.
  const TPoint cursor = gScreen != nullptr ? gScreen->GetCursor() : TPoint{};
  view->DrawView();
  if (gScreen == nullptr) return;
  if (!focused) gScreen->SetCursor(cursor.x, cursor.y);
  gScreen->FlushView(view);
}
