#include "tesselkit/group.h"

#include <optional>
#include <vector>

#include "tesselkit/keys.h"
#include "tesselkit/profile.h"

void (*gShowStatusContext)(std::uint16_t, bool) = nullptr;
std::uint16_t (*gShownStatusContext)() = nullptr;

namespace {

// The subviews from the newest to the head (ForEach order).
std::vector<TView*> RingFromNewest(TGroup* group) {
  std::vector<TView*> views;
  TView* first = group->First();
  if (first == nullptr) return views;
  TView* view = first;
  do {
    views.push_back(view);
    view = view->next;
  } while (view != nullptr && view != first);
  return views;
}

std::vector<TView*> InsertionOrder(TGroup* group) {
  std::vector<TView*> views = RingFromNewest(group);
  return {views.rbegin(), views.rend()};
}

bool Selectable(const TView* view) { return (view->options & of::kSelectable) != 0; }

void ShowStatus(std::uint16_t context, bool flush) {
  if (gShowStatusContext != nullptr) gShowStatusContext(context, flush);
}

// Tells the subviews of `group` that `view` has the focus and shows the
// status line of its help context, or of the group's when it has none.
void AnnounceFocus(TGroup* group, TView* view) {
  SendEvent(group, evkind::kBroadcast, cm::kReceivedFocus, view);
  ShowStatus(view->HelpContext() != 0 ? view->HelpContext() : group->helpCtx, true);
}

}  // namespace

TGroup::TGroup(TRectangle rect) : TView(rect) { options = of::kSelectable; }

void TGroup::ReleaseParts() {
  std::vector<TView*> views;
  if (head != nullptr) {
    TView* view = head;
    do {
      views.push_back(view);
      view = view->next;
    } while (view != nullptr && view != head);
  }
  head = nullptr;
  current = nullptr;
  for (TView* view : views) {
    view->next = nullptr;
    view->owner = nullptr;
    DisposeObject(view);
  }
  TView::ReleaseParts();
}

void TGroup::DrawAll() { Redraw(); }

void TGroup::Redraw() {
  // Views drawn after the focused one hide the cursor as they draw; it
  // belongs where the focused view put it.
  std::optional<TPoint> cursor;
  for (TView* view : InsertionOrder(this)) {
    if (!(view->state & sf::kVisible)) continue;
    view->DrawAll();
    if (view == current && gScreen != nullptr && view->HasStateBits(sf::kFocused | sf::kCursorShown)) {
      cursor = gScreen->GetCursor();
    }
  }
  if (cursor) gScreen->SetCursor(cursor->x, cursor->y);
}

void TGroup::HandleEvent(TEventRecord* event) {
  TView::HandleEvent(event);
  std::vector<TView*> ring = RingFromNewest(this);
  if (!ring.empty()) {
    // Around the ring once, starting with the current view.
    std::size_t start = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
      if (ring[i] == current) start = i;
    }
    for (std::size_t i = 0; i < ring.size(); ++i) ring[(start + i) % ring.size()]->HandleEvent(event);
  }
  if (!HasStateBits(sf::kModal)) return;
  if (event->kind == evkind::kKey && MoveFocusByKey(event->KeyCode())) {
    MarkEventHandled(event);
    return;
  }
  if (event->kind == evkind::kCommand && event->command >= cm::kNo && event->command <= cm::kCancel) {
    EndDialog(event->command);
    MarkEventHandled(event);
  }
}

bool TGroup::MoveFocusByKey(unsigned keyCode) {
  const bool arrows = CurrentLibraryProfile() != LibraryProfile::kLedger;
  const bool backward = keyCode == key::kShiftTab || (arrows && (keyCode == key::kUp || keyCode == key::kLeft));
  const bool forward = keyCode == key::kTab || (arrows && (keyCode == key::kRight || keyCode == key::kDown));
  if (!backward && !forward) return false;
  if (head == nullptr) return true;
  // next runs against insertion order, so the previous view in insertion
  // order is found along next and the next one backwards.
  TView* target = nullptr;
  if (backward) {
    target = FindNextSelectable(current ? current->next : First());
  } else {
    target = FindPrevSelectable(current ? current->Prev() : head);
  }
  if (target != nullptr && target != current) AnnounceFocus(this, target);
  return true;
}

void TGroup::ChangeStateBits(std::uint16_t mask, int on) { TView::ChangeStateBits(mask, on); }

unsigned TGroup::DataLength() {
  unsigned length = 0;
  for (TView* view : InsertionOrder(this)) length += view->DataLength();
  return length;
}

void TGroup::GetData(void* buffer) {
  unsigned offset = 0;
  for (TView* view : InsertionOrder(this)) {
    view->GetData(static_cast<char*>(buffer) + offset);
    offset += view->DataLength();
  }
}

void TGroup::SetData(void* buffer, const char* file, int line) {
  unsigned offset = 0;
  for (TView* view : InsertionOrder(this)) {
    view->SetData(static_cast<char*>(buffer) + offset, file, line);
    offset += view->DataLength();
  }
}

std::uint16_t TGroup::HelpContext() {
  if (current != nullptr && current->HelpContext() != 0) return current->HelpContext();
  return helpCtx;
}

std::uint16_t TGroup::Execute() {
  for (;;) {
    ChangeStateBits(sf::kModal, 1);
    if (current != nullptr) {
      current->state |= sf::kFocused;
      SendEvent(this, evkind::kBroadcast, cm::kReceivedFocus, current);
      MarkEventHandled(&gEvent);
      current->DrawView();
    }
    ShowStatus(TGroup::HelpContext(), false);
    if (gScreen != nullptr) gScreen->FlushAll();
    endCommand = 0;
    // Unlike the application's loop, an event nobody took is dropped at
    // once.
    while (endCommand == 0) {
      NextEvent(&gEvent);
      HandleEvent(&gEvent);
      if (gEvent.kind != evkind::kNothing) UnhandledEvent(&gEvent);
    }
    if (TGroup::CanClose(endCommand)) break;
  }
  ChangeStateBits(sf::kModal, 0);
  if (current != nullptr) current->state &= static_cast<std::uint16_t>(~sf::kFocused);
  return endCommand;
}

void TGroup::EndDialog(std::uint16_t command) {
  if (!HasStateBits(sf::kModal)) {
    TView::EndDialog(command);
    return;
  }
  ChangeStateBits(sf::kModal, 0);
  endCommand = command;
}

int TGroup::CanClose(std::uint16_t command) {
  for (TView* view : RingFromNewest(this)) {
    if (!view->CanClose(command)) {
      current = view;
      return 0;
    }
  }
  return 1;
}

void TGroup::UnhandledEvent(TEventRecord* event) { MarkEventHandled(event); }

void TGroup::Insert(TView* view) {
  if (view == nullptr) return;
  if (head == nullptr) {
    head = view;
    view->next = view;
  } else {
    view->next = head->next;
    head->next = view;
  }
  view->owner = this;
  if (Selectable(view)) current = view;
  // Half the difference of the widths, rounded toward zero; a view wider
  // than the group moves left by the same rule.
  if (view->options & of::kCentreX) {
    const int shift = ((bounds.b.x - bounds.a.x) - (view->bounds.b.x - view->bounds.a.x)) / 2;
    view->bounds.a.x = static_cast<short>(view->bounds.a.x + shift);
    view->bounds.b.x = static_cast<short>(view->bounds.b.x + shift);
  }
  if (view->options & of::kCentreY) {
    const int shift = ((bounds.b.y - bounds.a.y) - (view->bounds.b.y - view->bounds.a.y)) / 2;
    view->bounds.a.y = static_cast<short>(view->bounds.a.y + shift);
    view->bounds.b.y = static_cast<short>(view->bounds.b.y + shift);
  }
}

void TGroup::Remove(TView* view) {
  if (view == nullptr || view->owner != this || head == nullptr) return;
  if (view->next == view) {
    head = nullptr;
    current = nullptr;
  } else {
    TView* prev = view->Prev();
    prev->next = view->next;
    if (head == view) head = prev;
    if (current == view) {
      view->next = nullptr;
      current = FindNextSelectable(prev);
    }
  }
  view->next = nullptr;
  view->owner = nullptr;
}

TView* TGroup::First() { return head ? head->next : nullptr; }

TView* TGroup::FocusSubview(TView* view) {
  if (view == nullptr || !Selectable(view)) return nullptr;
  current = view;
  return view;
}

void FocusSubviewNow(TGroup* group, TView* view) {
  if (group == nullptr || view == nullptr || !Selectable(view)) return;
  if (group->current == view && view->HasStateBits(sf::kFocused)) return;
  if (group->owner == nullptr) {
    group->FocusSubview(view);
    return;
  }
  // The broadcast makes the view current. Sent while the old view is still
  // current, it reaches that one first, as after Tab: the old view draws
  // itself without the focus (parking the cursor) before the new one puts
  // the cursor on itself.
  AnnounceFocus(group, view);
  MarkEventHandled(group, &gEvent);
}

TView* TGroup::FindNextSelectable(TView* view) {
  if (view == nullptr) return nullptr;
  TView* start = view;
  do {
    if (Selectable(view)) return view;
    view = view->next;
  } while (view != nullptr && view != start);
  return nullptr;
}

TView* TGroup::FindPrevSelectable(TView* view) {
  if (view == nullptr) return nullptr;
  TView* start = view;
  do {
    if (Selectable(view)) return view;
    view = view->Prev();
  } while (view != nullptr && view != start);
  return nullptr;
}

void TGroup::MoveByOrigin(TRectangle* rect, int on) {
  if (rect == nullptr) return;
  const int sign = on == 1 ? 1 : -1;
  rect->Set(rect->a.x + sign * bounds.a.x, rect->a.y + sign * bounds.a.y, rect->b.x + sign * bounds.a.x,
            rect->b.y + sign * bounds.a.y);
}

void TGroup::ForEach(void (*action)(TView*, void*), void* data) {
  if (action == nullptr) return;
  for (TView* view : RingFromNewest(this)) action(view, data);
}

TView* TGroup::FirstThat(int (*test)(TView*, void*), void* data) {
  if (test == nullptr) return nullptr;
  for (TView* view : RingFromNewest(this)) {
    if (test(view, data) == 1) return view;
  }
  return nullptr;
}

std::uint16_t TGroup::RunModal(TView* dialog) {
  if (dialog == nullptr) return cm::kCancel;
  const TPoint cursor = gScreen ? gScreen->GetCursor() : TPoint{};
  const std::uint16_t statusContext = gShownStatusContext ? gShownStatusContext() : 0;
  // Centring moves the rectangle too; keep it whole so the same dialog
  // runs again at the same place.
  const TRectangle given = dialog->bounds;
  MoveByOrigin(&dialog->bounds, 1);
  Insert(dialog);
  DrawAll();
  if (gScreen != nullptr) gScreen->FlushAll();
  const std::uint16_t command = dialog->Execute();
  Remove(dialog);
  dialog->bounds = given;
  ShowStatus(statusContext, false);
  DrawAll();
  if (gScreen != nullptr) {
    gScreen->SetCursor(cursor.x, cursor.y);
    gScreen->FlushAll();
  }
  return command;
}
