#pragma once
// The desktop between the menu bar and the status line: a group whose
// first view is the background fill. Dialogs run modally on it.

#include "tesselkit/group.h"

class TBackground : public TView {
 public:
  explicit TBackground(TRectangle rect) : TView(rect) {}
  // Every cell of the rectangle, both edges included, in the fill
  // character and palette index 52.
  void DrawView() override;
};

class TDeskTop : public TGroup {
 public:
  // The background covers the same area in the desktop's own coordinates.
  explicit TDeskTop(TRectangle rect);
};
