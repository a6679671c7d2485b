/*
 * Draws a push button in a disabled, focused or plain look and turns a matching key press into the
 * button's command. Drawing and key handling both ask gCommands whether the command is enabled, so
 * look and reaction agree.
 */
#include "tesselkit/button.h"

#include <cstring>

#include "tesselkit/encoding.h"
#include "tesselkit/frame.h"
#include "tesselkit/group.h"
#include "tesselkit/keys.h"
#include "tesselkit/polish.h"

namespace {

constexpr unsigned char kShadowRight = 220;
constexpr unsigned char kShadowBelow = 223;

}  // namespace

TButton::TButton(TRectangle rect, const char* text, std::uint16_t cmd, std::uint16_t newFlags)
    : TView(rect), title(DupString(text)), hotLetter(HotLetter(text)), command(cmd), flags(newFlags) {
  options |= of::kSelectable;
}

void TButton::ReleaseParts() {
  DeleteStr(title);
  title = nullptr;
  TView::ReleaseParts();
}

void TButton::DrawView() {
  const bool enabled = IsCommandAllowed(&gCommands, command);
  const unsigned char normal = enabled ? 47 : 51;
  const unsigned char titleAttr = enabled ? (flags == bf::kDefault ? 48 : 47) : 51;
  const unsigned char focusedAttr = enabled ? 49 : 51;
  const unsigned char hotAttr = enabled ? 50 : 51;
  const TRectangle& r = bounds;
  const int width = r.b.x - r.a.x;
  const int length = static_cast<int>(VisibleLength(title));
  const int pad = (width - length) / 2;
  TCell cells[128];
  // BuildAttrText is given no size for cells, so the length is checked first. The count includes
  // the "~" marks, and a title of 128 characters or more leaves the button undrawn.
  if (SafeStrLen(title) >= sizeof(cells) / sizeof(cells[0])) return;
  // The focused face starts one column further right and covers the shadow column, and the shadow
  // row is blanked. The marker in the last column is put after the title, so a long title cannot
  // hide it.
  if (state & sf::kFocused) {
    PutChars(r.a.x, r.a.y, ' ', 2, 1);
    PutChars(r.a.x + 1, r.a.y, ' ', focusedAttr, width - 1);
    PutChars(r.a.x + 1, r.a.y, FrameChars[frame::kRightMarker], focusedAttr, 1);
    BuildAttrText(title, focusedAttr, focusedAttr, cells);
    PutCells(r.a.x + pad + 1, r.a.y, cells);
    PutChars(r.b.x - 1, r.a.y, FrameChars[frame::kLeftMarker], focusedAttr, 1);
    PutChars(r.a.x + 1, r.b.y - 1, ' ', 2, width - 1);
    SetCursor(r.a.x + 1, r.a.y);
    ShowCursor();
    return;
  }
  PutChars(r.a.x, r.a.y, ' ', normal, width - 1);
  BuildAttrText(title, titleAttr, hotAttr, cells);
  PutCells(r.a.x + pad, r.a.y, cells);
  // In ISO-8859-2 the bytes 220 and 223 are letters, so the shadow is drawn with blanks there.
  const bool plain = gEncoding == encoding::kIso88592;
  PutChars(r.b.x - 1, r.a.y, plain ? ' ' : kShadowRight, 2, 1);
  PutChars(r.a.x + 1, r.b.y - 1, plain ? ' ' : kShadowBelow, 2, width - 1);
  HideCursor();
}

void TButton::HandleEvent(TEventRecord* event) {
  TView::HandleEvent(event);
  if (event->kind != evkind::kKey || !IsCommandAllowed(&gCommands, command)) return;
  // Inside a group the owner's current view decides; the view's own flag counts only without an
  // owner.
  const bool focused = owner != nullptr ? owner->current == this : (state & sf::kFocused) != 0;
  const bool byLetter =
      !focused && hotLetter != 0 && gCtrlFlag && PolishUpper(event->charCode) == hotLetter;
  const bool byEnter = event->KeyCode() == key::kEnter && (flags == bf::kDefault || focused);
  if (!byLetter && !byEnter) return;
  // The key event is rewritten in place, so whoever reads this record next finds a command.
  event->kind = evkind::kCommand;
  event->command = command;
}
