/*
 * Draws framed windows and dialogs and turns their keys into commands. Bounds are in screen
 * coordinates with both corners inside the window, so PutScreenChars subtracts Origin() before
 * handing cells to the group. A redraw goes from back to front: a dialog first blanks its
 * interior, then the shadow, frame and subviews go over it. Events take the opposite route,
 * reaching the subviews through TGroup first, and what they leave pending may close the window
 * through the virtual Close().
 */
#include "tesselkit/window.h"

#include <cstring>

#include "tesselkit/frame.h"
#include "tesselkit/keys.h"

TWindow::TWindow(TRectangle rect, const char* text) : TGroup(rect), title(DupString(text)) {
  state |= sf::kShadow;
  options |= of::kSelectable;
}

void TWindow::ReleaseParts() {
  DeleteStr(title);
  // Without the null, a later DrawFrame would measure a freed string.
  title = nullptr;
  TGroup::ReleaseParts();
}

void TWindow::PutScreenChars(int x, int y, unsigned char ch, unsigned char attr, int count) {
  const TPoint origin = Origin();
  PutChars(x - origin.x, y - origin.y, ch, attr, count);
}

bool TWindow::OnScreen() const { return owner != nullptr && gScreen != nullptr; }

void TWindow::DrawFrame() {
  const TRectangle& r = bounds;
  // The cells between the corners: with columns 10 to 30, inner is 19, columns 11 to 29.
  const int inner = r.b.x - r.a.x - 1;
  PutScreenChars(r.a.x, r.a.y, FrameChars[frame::kDTopLeft], 2, 1);
  PutScreenChars(r.a.x + 1, r.a.y, FrameChars[frame::kDHLine], 2, inner);
  PutScreenChars(r.b.x, r.a.y, FrameChars[frame::kDTopRight], 2, 1);
  for (int y = r.a.y + 1; y < r.b.y; ++y) {
    PutScreenChars(r.a.x, y, FrameChars[frame::kDVLine], 2, 1);
    PutScreenChars(r.b.x, y, FrameChars[frame::kDVLine], 2, 1);
  }
  PutScreenChars(r.a.x, r.b.y, FrameChars[frame::kDBottomLeft], 2, 1);
  PutScreenChars(r.a.x + 1, r.b.y, FrameChars[frame::kDHLine], 2, inner);
  PutScreenChars(r.b.x, r.b.y, FrameChars[frame::kDBottomRight], 2, 1);
  if (title == nullptr) return;
  // A title that does not fit between the corners is left out.
  const int length = static_cast<int>(std::strlen(title));
  if (length > inner) return;
  const TPoint origin = Origin();
  // An odd spare cell goes to the left: with inner 19, a title of 6 starts 7 cells after the
  // corner and leaves 6 on the right.
  PutText(r.a.x + 1 + (inner + 1 - length) / 2 - origin.x, r.a.y - origin.y, title, 2);
}

void TWindow::DrawView() { DrawFrame(); }

void TWindow::DrawShadow() {
  if (gScreen == nullptr) return;
  const TRectangle& r = bounds;
  // The shadow is cut at column 79 and row 23. A window from (10,5) to (30,15) shades columns 31
  // and 32 in rows 6 to 16, then columns 12 to 30 of row 16.
  for (int y = r.a.y + 1; y <= r.b.y + 1 && y <= 23; ++y) {
    if (r.b.x + 1 <= 79) gScreen->SetAttr(r.b.x + 1, y, 1);
    if (r.b.x + 2 <= 79) gScreen->SetAttr(r.b.x + 2, y, 1);
  }
  if (r.b.y <= 22) {
    for (int x = r.a.x + 2; x <= r.b.x; ++x) gScreen->SetAttr(x, r.b.y + 1, 1);
  }
}

void TWindow::Redraw() {
  if (state & sf::kShadow) DrawShadow();
  // The qualified call matters: a virtual one would reach TDialog::DrawView, which blanks the
  // interior and draws no frame.
  TWindow::DrawView();
  TGroup::Redraw();
}

void TWindow::HandleEvent(TEventRecord* event) {
  if (event->kind == evkind::kKey && event->KeyCode() == key::kEsc) {
    // The command is written after the event is marked handled, so TGroup receives a pending
    // cancel instead of the key.
    MarkEventHandled(event);
    event->kind = evkind::kCommand;
    event->command = cm::kCancel;
  }
  TGroup::HandleEvent(event);
  if (event->kind == evkind::kCommand && event->command == cm::kClose) {
    MarkEventHandled(event);
    Close();
  }
}

void TWindow::Close() {}

void TWindow::SetTitle(const char* newTitle) {
  // The old title is freed before the new one is copied, so newTitle must not point into it.
  DeleteStr(title);
  title = DupString(newTitle);
  if (!OnScreen()) return;
  // The old title may have been longer: the top row is drawn afresh.
  PutScreenChars(bounds.a.x + 1, bounds.a.y, FrameChars[frame::kDHLine], 2, bounds.b.x - bounds.a.x - 1);
  DrawFrame();
  gScreen->FlushRect(TRectangle(bounds.a.x, bounds.a.y, bounds.b.x, bounds.a.y));
}

void TDialog::DrawView() {
  for (int y = bounds.a.y + 1; y < bounds.b.y; ++y) {
    // The fill covers the left border but stops before the right one, so it has to come before the
    // frame.
    PutScreenChars(bounds.a.x, y, ' ', 2, bounds.b.x - bounds.a.x);
  }
}

void TDialog::Redraw() {
  TDialog::DrawView();
  TWindow::Redraw();
}

void TDialog::HandleEvent(TEventRecord* event) {
  TWindow::HandleEvent(event);
  if (event->kind == evkind::kKey && (event->KeyCode() == key::kEsc || event->KeyCode() == key::kEnter)) {
    // The key is read before the event is overwritten with the command.
    const std::uint16_t command = event->KeyCode() == key::kEsc ? cm::kCancel : cm::kDefault;
    MarkEventHandled(event);
    event->kind = evkind::kCommand;
    event->command = command;
    // Returning here keeps the new command pending for the caller, past the closing test below.
    return;
  }
  if (event->kind == evkind::kCommand && event->command >= cm::kNo && event->command <= cm::kCancel) {
    MarkEventHandled(event);
    Close();
  }
}

int TDialog::CanClose(std::uint16_t) { return 1; }
