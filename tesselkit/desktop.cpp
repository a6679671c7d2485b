/*
 * Paints the desktop's fill row by row through a background view that the group makes for itself.
 */
#include "tesselkit/desktop.h"

#include "tesselkit/frame.h"

void TBackground::DrawView() {
  for (int y = bounds.a.y; y <= bounds.b.y; ++y) {
    PutChars(bounds.a.x, y, FrameChars[frame::kFill], 52, bounds.b.x - bounds.a.x + 1);
  }
}

TDeskTop::TDeskTop(TRectangle rect) : TGroup(rect) {
  // The fill rises one row: from y 1 to 23 becomes 0 to 22.
  Insert(new TBackground(TRectangle(rect.a.x, rect.a.y - 1, rect.b.x, rect.b.y - 1)));
}
