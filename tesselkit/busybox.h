#pragma once
// The busy box: a small framed box on the desktop that tells the user a
// long operation runs, optionally with a percent bar. One box exists at a
// time; the operation opens it, updates it and closes it without handling
// events in between.

#include "tesselkit/view.h"

// A percent bar: " NNN%" and a shaded bar of 20 cells whose first cells
// turn blank as the work gets done.
class TWidokProcent : public TView {
 public:
  static constexpr int kBarCells = 20;
  char text[32] = {};

  explicit TWidokProcent(TRectangle rect);
  // The text at the top-left corner in palette index 1.
  void DrawView() override;
  // A total of 0 counts as one step of one done (101%); done is limited
  // to the total. Draws and copies the bar.
  void Update(long total, long done);
};

// Opens the box with a bar (withBar 1) and text (null: the library's
// "operation in progress"); a text of 33 characters or more is shown cut
// to 31. Nothing happens while a box is open.
void OpenBusyBox(int withBar, const char* text);
// Moves the bar when the box and its bar exist.
void SetBusyProgress(long total, long done);
// Removes the box, puts the cursor back and repaints; nothing happens
// when no box is open.
void CloseBusyBox();
bool BusyBoxIsOpen();
