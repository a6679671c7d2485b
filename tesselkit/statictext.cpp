/*
 * Draws fixed texts and lines of one repeated character. Take stores a private copy of the text
 * and works out the view's position afresh from the given rectangle, so repeated centring does not
 * drift.
 */
#include "tesselkit/statictext.h"

#include <algorithm>
#include <cstring>

#include "tesselkit/group.h"

TStaticText::TStaticText(TRectangle rect, const char* newText) : TView(rect), given_(rect) { Take(newText); }

void TStaticText::Take(const char* newText) {
  // The old copy is freed before newText is read, so newText must not point into the current text.
  DeleteStr(text);
  text = nullptr;
  bounds = given_;
  const std::size_t length = SafeStrLen(newText);
  if (length > 2 && newText[0] == '^' && newText[1] == 'c') {
    text = DupString(newText + 2);
    // In x 10 to 29 (20 cells) "^cabcd" leaves 4 characters, so the shift is 8 and the text starts
    // at 18. A text wider than the rectangle stays at its left edge.
    const int shift = (bounds.b.x - bounds.a.x + 1 - static_cast<int>(length - 2)) / 2;
    if (shift > 0) {
      bounds.a.x = static_cast<short>(bounds.a.x + shift);
      bounds.b.x = static_cast<short>(bounds.b.x + shift);
    }
    return;
  }
  text = DupString(newText);
}

void TStaticText::ReleaseParts() {
  DeleteStr(text);
  text = nullptr;
  TView::ReleaseParts();
}

void TStaticText::DrawView() { PutText(bounds.a.x, bounds.a.y, text, 2); }

void TStaticText::SetText(const char* newText) {
  // Only a text whose dialog runs on the desktop is on the screen.
  const bool shown = owner != nullptr && owner->owner != nullptr && gScreen != nullptr;
  const int oldX = bounds.a.x;
  const int oldLength = static_cast<int>(SafeStrLen(text));
  // The old text must be blanked before Take, which may move the bounds.
  if (shown) PutChars(oldX, bounds.a.y, ' ', 2, oldLength);
  Take(newText);
  if (!shown) return;
  DrawView();
  // The flushed span covers both the old and the new text, in screen coordinates.
  const int left = std::min(oldX, static_cast<int>(bounds.a.x));
  const int right = std::max(oldX + oldLength, bounds.a.x + static_cast<int>(SafeStrLen(text))) - 1;
  if (right < left) return;
  const TPoint origin = owner->bounds.a;
  const int y = bounds.a.y + origin.y;
  gScreen->FlushRect(TRectangle(left + origin.x, y, right + origin.x, y));
}

void TStaticChar::DrawView() { PutChars(bounds.a.x, bounds.a.y, ch, 2, bounds.b.x - bounds.a.x); }

void TStaticCharVertical::DrawView() {
  for (int y = bounds.a.y; y <= bounds.b.y; ++y) PutChars(bounds.a.x, y, ch, 2, 1);
}
