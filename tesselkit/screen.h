#pragma once
// The 80x25 shadow screen. Views write characters and palette indices
// here; nothing reaches the terminal until a rectangle, a view or the
// whole screen is flushed. The cell in column 79 of row 24 is never
// written to the terminal, so it never scrolls.

#include <array>

#include "tesselkit/object.h"
#include "tesselkit/rect.h"

class TView;

// One character with its palette index; runs of cells end at a zero
// character.
struct TCell {
  unsigned char ch = 0;
  unsigned char attr = 0;
};

class TScreenAdm : public TObject {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;
  static constexpr int kCells = kColumns * kRows;

  TScreenAdm();
  void ReleaseParts() override;

  // Writes from (x, y) to the right; cells past column 79 or row 24 (or
  // before 0) are skipped one by one. A null text writes nothing.
  void PutText(int x, int y, const char* text, unsigned char index);
  void PutChars(int x, int y, unsigned char ch, unsigned char index, int count);
  void PutCells(int x, int y, const TCell* cells);
  // The palette index of one cell, the character kept.
  void SetAttr(int x, int y, unsigned char index);
  unsigned char GetChar(int x, int y) const;
  unsigned char GetAttr(int x, int y) const;
  // Ignored for column 80 and over or row 25 and over.
  void SetCursor(int x, int y);
  TPoint GetCursor() const;
  // Column 0, row 0: no view wants the cursor. The terminal's cursor is
  // then hidden at the next copy, or left in that corner on a terminal
  // that cannot hide it.
  void ParkCursor();
  void Clear();

  void FlushRect(TRectangle rect);
  // FlushRect; the status line uses it for row 24.
  void FlushRectAndMark(TRectangle rect);
  // The view's rectangle moved by its owner's origin.
  void FlushView(const TView* view);
  void FlushAll();
  // Bell, then the whole screen, every cell sent again: it also wipes out
  // whatever another program wrote to the terminal.
  void Repaint();
  // After the terminal changed its size: once it holds the whole screen
  // again, every cell is sent anew, since a smaller size in between cut
  // away what it could not show. Quietly: nobody asked for a repaint.
  void ShowAfterResize();

  // The 4000 bytes: characters column by column (x * 25 + y), then the
  // palette indices in the same order at 2000.
  const unsigned char* Buffer() const { return cells_; }
  // Set to 1 by every copy to the terminal.
  unsigned char flushed = 0;

 private:
  static bool Inside(int x, int y) { return x >= 0 && x < kColumns && y >= 0 && y < kRows; }
  static int Offset(int x, int y) { return x * kRows + y; }

  // True when row 24 differs from what the last copy sent of it; keeps
  // the row as it is now.
  bool LastRowChanged();

  unsigned char cursorX_ = 0;
  unsigned char cursorY_ = 0;
  unsigned char* cells_ = nullptr;
  // Characters, then palette indices, of row 24 as last sent (its last
  // cell is never sent).
  std::array<unsigned char, 2 * kColumns> sentLastRow_{};
};

// The program's one shadow screen, made by CreateScreen.
extern TScreenAdm* gScreen;
// Creates the shadow screen (after StartTerminal) and stores it in gScreen.
TScreenAdm* CreateScreen();
