/*
 * Shows labelled items one per row and turns keys into a 16-bit value. TCluster holds the shared
 * parts: item list, data transfer, row drawing and cursor stepping. Radio buttons keep value and
 * current equal, while check boxes use value as a bit set and current only as the cursor. Keys act
 * only while the cluster has the focus, and a change is drawn and copied to the screen at once.
 */
#include "tesselkit/cluster.h"

#include <cstring>
#include <string>

#include "tesselkit/group.h"
#include "tesselkit/keys.h"

TStrItem* MakeStrItem(const char* text, TStrItem* next) { return new TStrItem{DupString(text), next}; }

TCluster::TCluster(TRectangle rect, TStrItem* strings) : TView(rect) {
  options |= of::kSelectable;
  items = new TNoSortStringCollection;
  while (strings != nullptr) {
    TStrItem* node = strings;
    // The next pointer is read before the node is deleted. The text itself is not freed here: it
    // passes to items, whose FreeOneItem releases it later.
    strings = node->next;
    items->Insert(node->text);
    delete node;
  }
}

void TCluster::ReleaseParts() {
  if (items != nullptr) items->DisposeObject(items);
  items = nullptr;
  TView::ReleaseParts();
}

unsigned TCluster::DataLength() { return 2; }

void TCluster::GetData(void* buffer) { std::memcpy(buffer, &value, sizeof value); }

void TCluster::SetData(void* buffer, const char*, int) {
  // A null buffer leaves the value as it was.
  if (buffer != nullptr) std::memcpy(&value, buffer, sizeof value);
}

void TCluster::DrawAndFlush() {
  DrawView();
  if (gScreen != nullptr) gScreen->FlushView(this);
}

int TCluster::StepFor(unsigned keyCode) const {
  const int count = items->Count();
  // An empty cluster answers -1 like a foreign key, so callers leave the event alone. With three
  // items, Up from 0 gives 2 and Down from 2 gives 0.
  if (count == 0) return -1;
  if (keyCode == key::kUp || keyCode == key::kLeft) return current == 0 ? count - 1 : current - 1;
  if (keyCode == key::kDown || keyCode == key::kRight) return current + 1 >= count ? 0 : current + 1;
  return -1;
}

void TCluster::DrawRows(const char* on, const char* off, const std::function<bool(int)>& isOn,
                        unsigned char attrNormal, unsigned char attrFocus) {
  const bool focused = (state & sf::kFocused) != 0;
  // The far corner counts as part of the area here: columns 5 to 20 make 16 characters, and the
  // row loop includes b.y in the same way.
  const int width = bounds.b.x - bounds.a.x + 1;
  for (int row = 0; row < items->Count() && bounds.a.y + row <= bounds.b.y; ++row) {
    const unsigned char attr = focused && row == current ? attrFocus : attrNormal;
    std::string line = isOn(row) ? on : off;
    const char* text = static_cast<const char*>(items->ItemAt(row));
    if (text == nullptr) {
      line += ' ';
    } else {
      for (; *text; ++text) {
        if (*text != '~') line += *text;
      }
    }
    if (static_cast<int>(line.size()) < width) line.append(static_cast<std::size_t>(width) - line.size(), ' ');
    // Short lines were padded above and long ones are cut here, so each row has exactly width
    // characters and covers what stood there before.
    line.resize(static_cast<std::size_t>(width));
    PutText(bounds.a.x, bounds.a.y + row, line.c_str(), attr);
  }
  if (focused) {
    ShowCursor();
    SetCursor(bounds.a.x + 2, bounds.a.y + current);
  } else {
    state &= static_cast<std::uint16_t>(~sf::kCursorShown);
  }
}

void TRadioButtons::DrawView() {
  DrawRows(" (*) ", " ( ) ", [this](int item) { return item == current; }, 55, 56);
}

void TRadioButtons::HandleEvent(TEventRecord* event) {
  TCluster::HandleEvent(event);
  if (event->kind != evkind::kKey || !(state & sf::kFocused)) return;
  const int step = StepFor(event->KeyCode());
  // A key that moves nothing stays unhandled, so other views can still react to it.
  if (step < 0) return;
  MarkEventHandled(event);
  current = static_cast<std::uint16_t>(step);
  value = current;
  DrawAndFlush();
}

void TRadioButtons::SetData(void* buffer, const char* file, int line) {
  TCluster::SetData(buffer, file, line);
  // DrawView marks the row equal to current, so without this line newly loaded data would not
  // show.
  current = value;
}

void TCheckBoxes::DrawView() {
  // The test for 16 comes first because value has no bit for later items; they show as unmarked.
  DrawRows(" [X] ", " [ ] ", [this](int item) { return item < 16 && ((value >> item) & 1) != 0; }, 57, 58);
}

void TCheckBoxes::HandleEvent(TEventRecord* event) {
  TCluster::HandleEvent(event);
  if (event->kind != evkind::kKey || !(state & sf::kFocused)) return;
  const unsigned code = event->KeyCode();
  // Space flips one bit: with item 1 current, value 5 becomes 7, and the next press makes it 5
  // again.
  if (code == key::kSpace) {
    MarkEventHandled(event);
    // The value has sixteen bits: items beyond them cannot be marked.
    if (current < 16) value = static_cast<std::uint16_t>(value ^ (1u << current));
    DrawAndFlush();
    // Value and screen are already updated, so an owner that reads the value during the broadcast
    // gets the new set.
    if (owner != nullptr) {
      // The broadcast travels in the one event record: the key stays
      // handled for the dialog.
      SendEvent(owner, evkind::kBroadcast, kCmClusterPress, this);
      MarkEventHandled(event);
    }
    return;
  }
  const int step = StepFor(code);
  if (step < 0) return;
  MarkEventHandled(event);
  current = static_cast<std::uint16_t>(step);
  DrawAndFlush();
}
