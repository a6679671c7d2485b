/*
 * Paints an 80 by 23 sample screen into gScreen and lets the user move the focus and press keys on
 * it. The screen draws its own cells first and its subviews afterwards, because its own drawing
 * starts by blanking the whole rectangle. Events go to the group before the screen looks for
 * Ctrl-X, which ends the modal run. The test fields change their look with the focus state, while
 * the key monitor keeps a short scrolling list and redraws itself at every key it receives.
 */
#include "tesselkit/demo/first_screen.h"

#include <cstdio>
#include <cstring>

#include "tesselkit/encoding.h"
#include "tesselkit/frame.h"
#include "tesselkit/keys.h"
#include "tesselkit/literal.h"
#include "tesselkit/terminal.h"

namespace {

// The text in the display code page.
const char* Shown(const char* cp852, const char* iso) { return gEncoding == encoding::kIso88592 ? iso : cp852; }

// Looked up at draw time: tkdemo fills the table with FillFrameChars, for the chosen encoding,
// before it builds any screen.
unsigned char F(int position) { return FrameChars[position]; }

// kFill and kTitle go straight to the screen object, in the place where the palette row passes a
// pair. The three Index values go to the drawing methods of the views instead, so the two groups
// are not interchangeable.
constexpr unsigned char kFill = 1;
constexpr unsigned char kTitle = 2;
constexpr unsigned char kFieldIndex = 45;
constexpr unsigned char kFocusedFieldIndex = 46;
constexpr unsigned char kMonitorIndex = 62;

}  // namespace

// Rectangles include both corners, so the monitor's last row is 11 + 4 - 1 = 14, one row for each
// of its lines.
TFirstScreen::TFirstScreen() : TGroup(TRectangle(0, 0, 79, 22)) {
  auto* first = new TTestField(TRectangle(4, 11, 24, 11), "Pole ~1~");
  Insert(first);
  Insert(new TTestField(TRectangle(4, 13, 24, 13), "Pole ~2~"));
  Insert(new TTestField(TRectangle(4, 15, 24, 15), "Pole ~3~"));
  Insert(new TKeyMonitor(TRectangle(30, 11, 78, 11 + TKeyMonitor::kLines - 1)));
  FocusSubview(first);
}

void TFirstScreen::DrawAll() {
  DrawView();
  Redraw();
}

// The screen's own cells are written at its rectangle, which the modal run
// has already moved to screen coordinates.
void TFirstScreen::DrawView() {
  if (gScreen == nullptr) return;
  TScreenAdm& s = *gScreen;
  const int x0 = bounds.a.x;
  const int y0 = bounds.a.y;
  // Both edges belong to the rectangle, hence the + 1: columns 0 to 79 need 80 blanks.
  for (int y = y0; y <= bounds.b.y; ++y) s.PutChars(x0, y, ' ', kFill, bounds.b.x - x0 + 1);

  s.PutText(x0 + 2, y0, Shown(" Próbka znaków Tesselkit "_cp852, " Próbka znaków Tesselkit "_iso88592), kTitle);

  // A single frame with its tees and cross.
  const int bx = x0 + 2;
  const int by = y0 + 2;
  // The straight lines go first and run through the corners and crossings; the corner, tee and
  // cross glyphs then overwrite those cells. Drawn the other way round, the lines would erase
  // them.
  s.PutChars(bx, by, F(frame::kHLine), kFill, 19);
  s.PutChars(bx, by + 2, F(frame::kHLine), kFill, 19);
  s.PutChars(bx, by + 4, F(frame::kHLine), kFill, 19);
  for (int y = by; y <= by + 4; ++y) {
    s.PutChars(bx, y, F(frame::kVLine), kFill, 1);
    s.PutChars(bx + 9, y, F(frame::kVLine), kFill, 1);
    s.PutChars(bx + 18, y, F(frame::kVLine), kFill, 1);
  }
  s.PutChars(bx, by, F(frame::kTopLeft), kFill, 1);
  s.PutChars(bx + 9, by, F(frame::kTopTee), kFill, 1);
  s.PutChars(bx + 18, by, F(frame::kTopRight), kFill, 1);
  s.PutChars(bx, by + 2, F(frame::kLeftTee), kFill, 1);
  s.PutChars(bx + 9, by + 2, F(frame::kCross), kFill, 1);
  s.PutChars(bx + 18, by + 2, F(frame::kRightTee), kFill, 1);
  s.PutChars(bx, by + 4, F(frame::kBottomLeft), kFill, 1);
  s.PutChars(bx + 9, by + 4, F(frame::kBottomTee), kFill, 1);
  s.PutChars(bx + 18, by + 4, F(frame::kBottomRight), kFill, 1);

  // A double frame.
  const int dx = x0 + 24;
  s.PutChars(dx, by, F(frame::kDHLine), kFill, 19);
  s.PutChars(dx, by + 4, F(frame::kDHLine), kFill, 19);
  for (int y = by; y <= by + 4; ++y) {
    s.PutChars(dx, y, F(frame::kDVLine), kFill, 1);
    s.PutChars(dx + 18, y, F(frame::kDVLine), kFill, 1);
  }
  s.PutChars(dx, by, F(frame::kDTopLeft), kFill, 1);
  s.PutChars(dx + 18, by, F(frame::kDTopRight), kFill, 1);
  s.PutChars(dx, by + 4, F(frame::kDBottomLeft), kFill, 1);
  s.PutChars(dx + 18, by + 4, F(frame::kDBottomRight), kFill, 1);
  s.PutText(dx + 3, by + 2, Shown("Podwójna"_cp852, "Podwójna"_iso88592), kFill);

  const int mx = x0 + 46;
  s.PutText(mx, by, "Znaczniki:", kFill);
  s.PutChars(mx + 11, by, F(frame::kRightMarker), kFill, 1);
  s.PutChars(mx + 13, by, F(frame::kLeftMarker), kFill, 1);
  s.PutText(mx, by + 2, Shown("Tło:"_cp852, "Tło:"_iso88592), kFill);
  s.PutChars(mx + 11, by + 2, F(frame::kFill), kFill, 10);

  s.PutText(x0 + 2, y0 + 8, "Litery:", kFill);
  s.PutText(x0 + 11, y0 + 8, Shown("ąćęłńóśżź ĄĆĘŁŃÓŚŻŹ"_cp852, "ąćęłńóśżź ĄĆĘŁŃÓŚŻŹ"_iso88592), kFill);
  s.PutText(x0 + 2, y0 + 9, "Paleta:", kFill);
  // One cell for each palette entry, starting at column 11 of the screen; up to column 79 there is
  // room for 69.
  for (int i = 0; i < kPaletteSize; ++i) s.PutChars(x0 + 11 + i, y0 + 9, '#', kPalette[i].pair, 1);

  s.PutText(x0 + 2, y0 + 20,
            Shown("Tab, Shift-Tab, strzałki: następne pole    Ctrl-X: koniec"_cp852,
                  "Tab, Shift-Tab, strzałki: następne pole    Ctrl-X: koniec"_iso88592),
            kFill);
}

void TFirstScreen::HandleEvent(TEventRecord* event) {
  // The group comes first so that the subviews can see the key. The kind is read again afterwards,
  // so an event that the group has turned into something else does not close the screen.
  TGroup::HandleEvent(event);
  if (event->kind == evkind::kKey && event->KeyCode() == key::Ctrl('x')) {
    EndDialog(cm::kCancel);
    MarkEventHandled(event);
  }
}

TTestField::TTestField(TRectangle rect, const char* label) : TView(rect), label_(DupString(label)) {
  // Without this option the field could not take the focus; the key monitor does not set it.
  options |= of::kSelectable;
}

void TTestField::ReleaseParts() {
  // The label is the field's own copy, made by DupString in the constructor, so it is released
  // here, before the base class releases its parts.
  DeleteStr(label_);
  label_ = nullptr;
  TView::ReleaseParts();
}

void TTestField::DrawView() {
  const bool focused = state & sf::kFocused;
  const unsigned char index = focused ? kFocusedFieldIndex : kFieldIndex;
  PutChars(bounds.a.x, bounds.a.y, ' ', index, bounds.b.x - bounds.a.x + 1);
  TCell cells[64];
  // The part of the label between tildes gets the second index. An unfocused field shows it in the
  // focused colour; a focused one passes the same index twice, so the whole row looks uniform.
  BuildAttrText(label_, index, focused ? index : kFocusedFieldIndex, cells);
  PutCells(bounds.a.x + 1, bounds.a.y, cells);
  if (focused) SetCursor(bounds.a.x + 1, bounds.a.y);
}

TKeyMonitor::TKeyMonitor(TRectangle rect) : TView(rect) {}

void TKeyMonitor::DrawView() {
  const int width = bounds.b.x - bounds.a.x + 1;
  for (int i = 0; i < kLines; ++i) {
    // The row is blanked before the text, so a shorter line leaves nothing of a longer one behind.
    // Lines not yet used are empty strings and show as blank rows.
    PutChars(bounds.a.x, bounds.a.y + i, ' ', kMonitorIndex, width);
    PutText(bounds.a.x, bounds.a.y + i, lines_[i], kMonitorIndex);
  }
}

void TKeyMonitor::HandleEvent(TEventRecord* event) {
  TView::HandleEvent(event);
  if (event->kind != evkind::kKey) return;
  // Moves the lower three lines up by one, 256 - 64 = 192 bytes, dropping the oldest and freeing
  // the last for the new key. Source and target overlap, so memcpy would not do.
  std::memmove(lines_[0], lines_[1], sizeof lines_ - sizeof lines_[0]);
  ++count_;
  // The remainder keeps the counter within its three columns: key 1000 shows as 0.
  std::snprintf(lines_[kLines - 1], sizeof lines_[0], "%3d. Kod: %04X Znak: %02X Ctrl: %d PL: %d", count_ % 1000,
                event->KeyCode(), event->charCode, gCtrlFlag, gPolishFlag);
  DrawView();
  if (gScreen != nullptr) gScreen->FlushView(this);
}
