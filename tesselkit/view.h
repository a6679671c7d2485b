#pragma once
// Everything on the screen is a view: a rectangle that draws itself into
// the shadow screen and handles events. A view's rectangle is in its
// owner's coordinates, and every drawing primitive adds the owner's
// origin, and only the owner's, to the position it is given.
//
// The virtual slots keep one order for every view class of the library
// and the programs; classes that add slots append them.

#include <cstdint>

#include "tesselkit/event.h"
#include "tesselkit/object.h"
#include "tesselkit/rect.h"
#include "tesselkit/screen.h"

class TGroup;

namespace sf {
inline constexpr std::uint16_t kVisible = 0x1;
inline constexpr std::uint16_t kCursorShown = 0x2;
inline constexpr std::uint16_t kShadow = 0x8;
inline constexpr std::uint16_t kFocused = 0x40;
inline constexpr std::uint16_t kModal = 0x200;
}  // namespace sf

namespace of {
inline constexpr std::uint16_t kSelectable = 0x1;
inline constexpr std::uint16_t kCentreX = 0x100;
inline constexpr std::uint16_t kCentreY = 0x200;
}  // namespace of

class TView : public TObject {
 public:
  TRectangle bounds;
  std::uint16_t state = sf::kVisible;
  std::uint16_t options = 0;
  // Selects the status-line definition while the view is focused; 0
  // means the owner's.
  std::uint16_t helpCtx = 0;
  TView* next = nullptr;
  TGroup* owner = nullptr;

  explicit TView(TRectangle rect) : bounds(rect) {}

  // Slot 2: DrawView.
  virtual void DrawAll();
  // Slot 3: blanks in palette index 1 over rows a.y-b.y and columns
  // a.x to b.x - 1.
  virtual void DrawView();
  // Slot 4: the owner's Redraw, then this view's DrawAll.
  virtual void Redraw();
  // Slot 5: takes the focus broadcasts 258 and 259.
  virtual void HandleEvent(TEventRecord* event);
  // Slot 6: reads a key when nothing is pending, offers a pending event to
  // the status line (and the application when a key became a command),
  // and idles when there is still nothing.
  virtual void NextEvent(TEventRecord* event);
  // Slot 7: a key from the terminal, Polish keys of the Wyse 120 turned
  // into the letter of the current encoding.
  virtual void NextKeyEvent(TEventRecord* event);
  // Slot 8: there is no mouse.
  virtual void NextMouseEvent(TEventRecord* event);
  // Slot 9.
  virtual void Idle();
  // Slot 10: on = 1 sets the bits, any other value clears them.
  virtual void ChangeStateBits(std::uint16_t mask, int on);
  // Slot 11: true when every bit of mask is set.
  virtual bool HasStateBits(std::uint16_t mask);
  // Slot 12: the bytes of the view's data.
  virtual unsigned DataLength();
  // Slot 13.
  virtual void GetData(void* buffer);
  // Slot 14: file and line name the caller's place for error reports;
  // callers without one pass null and 0.
  virtual void SetData(void* buffer, const char* file, int line);
  // Slot 15.
  virtual std::uint16_t HelpContext();
  // Slot 16: the owner's focused view, null without owner.
  virtual TView* Current();
  // Slot 17: 53.
  virtual std::uint16_t Execute();
  // Slot 18: hands the command to the owner's current view when that is
  // another view.
  virtual void EndDialog(std::uint16_t command);
  // Slot 19: 1 when the view lets its dialog close with command.
  virtual int CanClose(std::uint16_t command);
  // Later units know this slot as Valid.
  int Valid(std::uint16_t command) { return CanClose(command); }

  void PutText(int x, int y, const char* text, unsigned char attr);
  void PutChars(int x, int y, unsigned char ch, unsigned char attr, int count);
  void PutCells(int x, int y, const TCell* cells);
  void SetCursor(int x, int y);
  void HideCursor();
  void ShowCursor();
  void Show();
  void Hide();
  // The view whose next is this one.
  TView* Prev();
  // The next view in the ring, null when this view is its owner's head.
  TView* NextView();
  // Prev, null when this view is its owner's newest.
  TView* PrevView();
  TView* MarkEventHandled(TEventRecord* event);

 protected:
  // The owner's top-left corner, added by every primitive.
  TPoint Origin() const;
};

// Draws `view` and copies it to the terminal at once, while it is on the
// screen (its group is inserted somewhere); outside a full redraw. A view
// without the focus hides the cursor as it draws: the cursor stays where
// the focused view put it.
void DrawViewNow(TView* view);

// Text with "~" marks into cells: attr1 until a "~", then attr2 until the
// next, and so on; the marks are dropped. The cells end with a zero pair
// and must hold the text's length + 1. Returns the number of characters.
int BuildAttrText(const char* text, unsigned char attr1, unsigned char attr2, TCell* cells);
// The same with one attribute and no marks.
int MakeCells(TCell* cells, const char* text, unsigned char attr);

// The application frame plugs in here: NextEvent offers pending events to
// the status line and the application, and calls the application's Idle.
// Both are null until the frame sets them.
extern TView* gStatusLineView;
extern TView* gApplicationView;
