/*
 * Drives radio buttons and check boxes with key events and checks their value, cursor and drawn
 * text. A radio group's value is the index of the chosen item and moves with the cursor; a check
 * box group's value is a set of bits, changed by Space at the cursor and announced to the owner by
 * a broadcast. Both exchange the value with a dialog as 16 bits through SetData and GetData.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "controls_fixture.h"
#include "tesselkit/cluster.h"
#include "tesselkit/literal.h"

namespace {

// Each call builds a new list, linked from the last item back to the first. The tildes do not
// appear in the drawn text.
TStrItem* ThreeItems() { return MakeStrItem("~G~otówka"_cp852, MakeStrItem("Przelew", MakeStrItem("Karta", nullptr))); }

// Records the broadcasts 264 its check boxes send.
class Listener : public TGroup {
 public:
  std::vector<TView*> presses;
  using TGroup::TGroup;
  // Records the sender first and then passes the event on, so the group still handles it as usual.
  void HandleEvent(TEventRecord* event) override {
    if (event->kind == evkind::kBroadcast && event->command == kCmClusterPress) presses.push_back(event->InfoView());
    TGroup::HandleEvent(event);
  }
};

}  // namespace

TEST(RadioButtons, ArrowsWrapAndTheValueFollowsTheCursor) {
  ControlsHarness h;
  auto* radio = h.Add(new TRadioButtons(TRectangle(2, 2, 20, 4), ThreeItems()));
  h.Focus(radio);
  const struct {
    unsigned key;
    // The value starts at 0, so the first Up wraps to 2 and the Down after it wraps back to 0.
    int value;
  } steps[] = {{key::kUp, 2}, {key::kDown, 0}, {key::kDown, 1}, {key::kRight, 2}, {key::kRight, 0}, {key::kLeft, 2}};
  for (const auto& s : steps) {
    EXPECT_TRUE(h.Key(s.key));
    EXPECT_EQ(radio->value, s.value);
    EXPECT_EQ(radio->current, s.value);
  }
  EXPECT_EQ(h.ScreenText(2, 2, 19), " ( ) Gotówka       "_cp852);
  EXPECT_EQ(h.ScreenText(2, 4, 19), " (*) Karta         ");
  EXPECT_EQ(gScreen->GetAttr(2, 4), 56);
  EXPECT_EQ(gScreen->GetAttr(2, 2), 55);
  // The view starts at column 2 and draws a space and a bracket first, which puts the mark, and
  // the cursor, in column 4.
  EXPECT_EQ(gScreen->GetCursor().x, 4);
  EXPECT_EQ(gScreen->GetCursor().y, 4);

  std::uint16_t in = 1;
  radio->SetData(&in, nullptr, 0);
  EXPECT_EQ(radio->current, 1);
  std::uint16_t out = 0;
  EXPECT_EQ(radio->DataLength(), 2u);
  radio->GetData(&out);
  EXPECT_EQ(out, 1);
  EXPECT_FALSE(h.Key(key::kSpace)) << "radio buttons have no choosing key";
}

TEST(CheckBoxes, SpaceTogglesTheCurrentBitAndTellsTheOwner) {
  HeadlessTerminal term;
  auto* dialog = new Listener(TRectangle(0, 0, 79, 24));
  auto* boxes = new TCheckBoxes(TRectangle(1, 1, 20, 3), ThreeItems());
  dialog->Insert(boxes);
  SendEvent(dialog, evkind::kBroadcast, cm::kReceivedFocus, boxes);
  // 5 is binary 101, items 0 and 2. Down and Space add bit 1, giving 7; two Ups go from item 1
  // through 0 to 2, and Space clears bit 2, leaving 3.
  std::uint16_t five = 5;
  dialog->SetData(&five, nullptr, 0);
  EXPECT_EQ(boxes->current, 0) << "check boxes keep their cursor on SetData";

  const auto press = [&](unsigned code) {
    gEvent = {};
    gEvent.kind = evkind::kKey;
    gEvent.info = code;
    dialog->HandleEvent(&gEvent);
  };
  press(key::kDown);
  press(key::kSpace);
  EXPECT_EQ(boxes->value, 7);
  ASSERT_EQ(dialog->presses.size(), 1u);
  EXPECT_EQ(dialog->presses[0], boxes);
  press(key::kUp);
  press(key::kUp);
  EXPECT_EQ(boxes->current, 2) << "Up wraps to the last item";
  press(key::kSpace);
  EXPECT_EQ(boxes->value, 3);
  EXPECT_EQ(ControlsHarness::ScreenText(1, 1, 12), " [X] Gotówka"_cp852);
  EXPECT_EQ(ControlsHarness::ScreenText(1, 3, 12), " [ ] Karta  ");
  EXPECT_EQ(gScreen->GetAttr(1, 3), 58);
  EXPECT_EQ(gScreen->GetAttr(1, 1), 57);
  dialog->DisposeObject(dialog);
}

TEST(CheckBoxes, ItemsBeyondSixteenCannotBeMarked) {
  ControlsHarness h;
  TStrItem* list = nullptr;
  for (int i = 0; i < 18; ++i) list = MakeStrItem("x", list);
  auto* boxes = h.Add(new TCheckBoxes(TRectangle(1, 1, 10, 18), list));
  h.Focus(boxes);
  // Index 16 is the seventeenth item and has no bit in a 16-bit value: Space is taken but changes
  // nothing. Index 15 is the last one with a bit, 0x8000.
  boxes->current = 16;
  EXPECT_TRUE(h.Key(key::kSpace));
  EXPECT_EQ(boxes->value, 0);
  boxes->current = 15;
  h.Key(key::kSpace);
  EXPECT_EQ(boxes->value, 0x8000);
}
