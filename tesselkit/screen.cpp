#include "tesselkit/screen.h"

#include <cstdlib>
#include <cstring>

#include "tesselkit/terminal.h"
#include "tesselkit/group.h"

TScreenAdm* gScreen = nullptr;

TScreenAdm* CreateScreen() {
  gScreen = new TScreenAdm;
  return gScreen;
}

TScreenAdm::TScreenAdm() {
  cells_ = static_cast<unsigned char*>(AllocMemory(2 * kCells));
  std::memset(cells_, 0, 2 * kCells);
}

void TScreenAdm::ReleaseParts() {
  std::free(cells_);
  cells_ = nullptr;
  if (gScreen == this) gScreen = nullptr;
  TObject::ReleaseParts();
}

void TScreenAdm::PutText(int x, int y, const char* text, unsigned char index) {
  for (; text && *text; ++text, ++x) {
    if (!Inside(x, y)) continue;
    cells_[Offset(x, y)] = static_cast<unsigned char>(*text);
    cells_[kCells + Offset(x, y)] = index;
  }
}

void TScreenAdm::PutChars(int x, int y, unsigned char ch, unsigned char index, int count) {
  for (int i = 0; i < count; ++i, ++x) {
    if (!Inside(x, y)) continue;
    cells_[Offset(x, y)] = ch;
    cells_[kCells + Offset(x, y)] = index;
  }
}

void TScreenAdm::PutCells(int x, int y, const TCell* cells) {
  for (; cells && cells->ch; ++cells, ++x) {
    if (!Inside(x, y)) continue;
    cells_[Offset(x, y)] = cells->ch;
    cells_[kCells + Offset(x, y)] = cells->attr;
  }
}

void TScreenAdm::SetAttr(int x, int y, unsigned char index) {
  if (Inside(x, y)) cells_[kCells + Offset(x, y)] = index;
}

unsigned char TScreenAdm::GetChar(int x, int y) const { return Inside(x, y) ? cells_[Offset(x, y)] : 0; }

unsigned char TScreenAdm::GetAttr(int x, int y) const {
  return Inside(x, y) ? cells_[kCells + Offset(x, y)] : 0;
}

void TScreenAdm::SetCursor(int x, int y) {
  if (x < 0 || x >= kColumns || y < 0 || y >= kRows) return;
  cursorX_ = static_cast<unsigned char>(x);
  cursorY_ = static_cast<unsigned char>(y);
}

TPoint TScreenAdm::GetCursor() const { return {cursorX_, cursorY_}; }

void TScreenAdm::ParkCursor() {
  cursorX_ = 0;
  cursorY_ = 0;
}

void TScreenAdm::Clear() { std::memset(cells_, 0, 2 * kCells); }

void TScreenAdm::FlushRect(TRectangle rect) {
  const int left = rect.a.x < 0 ? 0 : rect.a.x;
  const int right = rect.b.x > kColumns - 1 ? kColumns - 1 : rect.b.x;
  const int top = rect.a.y < 0 ? 0 : rect.a.y;
  const int bottom = rect.b.y > kRows - 1 ? kRows - 1 : rect.b.y;
  auto flushRow = [this](int y, int from, int to) {
    for (int x = from; x <= to; ++x) {
      MoveTerminalCursor(x, y);
      SetTerminalAttr(cells_[kCells + Offset(x, y)]);
      PutCell(cells_[Offset(x, y)]);
    }
  };
  for (int y = top; y <= bottom && y < kRows - 1; ++y) flushRow(y, left, right);
  // Row 24 goes whole but for its last cell: writing (79,24) would scroll
  // the terminal.
  if (bottom == kRows - 1) {
    // ncurses sends only the cells that changed. The status line's blank
    // tail first went out as one erase, which not every terminal (nor a
    // capture of it) shows in the erase's colour; blanks sent one by one
    // later, where a box's help stood, would then differ from the erased
    // ones beside them. A changed row goes out whole, as it first did.
    if (LastRowChanged()) ForgetTerminalCells(0, kRows - 1, kColumns - 1);
    flushRow(kRows - 1, 0, kColumns - 2);
  }
  // A parked cursor is one no view wants: hidden where the terminal can
  // hide it, else left in the corner.
  ShowTerminalCursor(cursorX_ != 0 || cursorY_ != 0);
  MoveTerminalCursor(cursorX_, cursorY_);
  RefreshTerminal();
  flushed = 1;
}

bool TScreenAdm::LastRowChanged() {
  bool changed = false;
  for (int x = 0; x < kColumns - 1; ++x) {
    const unsigned char ch = cells_[Offset(x, kRows - 1)];
    const unsigned char index = cells_[kCells + Offset(x, kRows - 1)];
    changed = changed || sentLastRow_[x] != ch || sentLastRow_[kColumns + x] != index;
    sentLastRow_[x] = ch;
    sentLastRow_[kColumns + x] = index;
  }
  return changed;
}

void TScreenAdm::FlushRectAndMark(TRectangle rect) { FlushRect(rect); }

void TScreenAdm::FlushView(const TView* view) {
  if (view == nullptr) return;
  TRectangle rect = view->bounds;
  if (view->owner != nullptr) {
    const TPoint origin = view->owner->bounds.a;
    rect.Set(rect.a.x + origin.x, rect.a.y + origin.y, rect.b.x + origin.x, rect.b.y + origin.y);
  }
  if (rect.b.y > kRows - 1) rect.b.y = kRows - 1;
  if (rect.b.x > kColumns - 1) rect.b.x = kColumns - 1;
  FlushRect(rect);
}

void TScreenAdm::FlushAll() { FlushRect(TRectangle(0, 0, kColumns - 1, kRows - 1)); }

void TScreenAdm::Repaint() {
  BeepTerminal();
  ForgetTerminalContents();
  FlushAll();
}

void TScreenAdm::ShowAfterResize() {
  if (TerminalColumns() < kColumns || TerminalLines() < kRows) return;
  ForgetTerminalContents();
  FlushAll();
}
