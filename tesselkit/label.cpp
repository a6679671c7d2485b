/*
 * Shows a control's caption and lights it while that control has the focus. Focus broadcasts set
 * and clear lit, and DrawView picks its colours from it. Ctrl with the hot letter sends such a
 * broadcast to the owner itself, then lights the label and flushes the whole screen, since more
 * than the label may have changed.
 */
#include "tesselkit/label.h"

#include <cstring>
#include <vector>

#include "tesselkit/group.h"
#include "tesselkit/keys.h"
#include "tesselkit/polish.h"

namespace {

constexpr unsigned char kAttrNormal = 59;
constexpr unsigned char kAttrLit = 60;
constexpr unsigned char kAttrHot = 61;

}  // namespace

TLabel::TLabel(TRectangle rect, const char* text, TView* control)
    : TStaticText(rect, text), link(control), hotLetter(HotLetter(text)) {}

void TLabel::DrawView() {
  std::vector<TCell> cells(SafeStrLen(text) + 1);
  if (lit) {
    BuildAttrText(text, kAttrLit, kAttrLit, cells.data());
  } else {
    BuildAttrText(text, kAttrNormal, kAttrHot, cells.data());
  }
  PutCells(bounds.a.x, bounds.a.y, cells.data());
}

void TLabel::HandleEvent(TEventRecord* event) {
  TStaticText::HandleEvent(event);
  if (event->kind == evkind::kBroadcast && event->command == cm::kReceivedFocus) {
    const bool named = event->InfoView() == link && link != nullptr;
    // A focus change between two other controls needs no redraw; a lit label goes on, to turn
    // dark.
    if (!named && !lit) return;
    lit = named ? 1 : 0;
    DrawView();
    if (gScreen != nullptr) gScreen->FlushView(this);
    return;
  }
  if (event->kind != evkind::kKey || owner == nullptr || link == nullptr) return;
  if (owner->current == link || !(state & sf::kVisible) || hotLetter == 0) return;
  // Ctrl-D is decoded with the character 'd', so it is upper-cased to meet the 'D' of "~D~ata:".
  if (gCtrlFlag == 0 || PolishUpper(event->charCode) != hotLetter) return;
  MarkEventHandled(event);
  if (link->options & of::kSelectable) {
    // The broadcast travels in the one event record: mark it done so the
    // dialog does not take it for a key nobody handled.
    SendEvent(owner, evkind::kBroadcast, cm::kReceivedFocus, link);
    MarkEventHandled(event);
  }
  lit = 1;
  DrawView();
  if (gScreen != nullptr) gScreen->FlushAll();
}
