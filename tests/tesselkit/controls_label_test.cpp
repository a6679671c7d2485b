/*
 * Checks that Ctrl and a label's hot letter move the focus to its linked control, and that the
 * label's lit flag and colours follow.
 */
#include <gtest/gtest.h>

#include "controls_fixture.h"
#include "tesselkit/inputline.h"
#include "tesselkit/label.h"

namespace {

struct LabelHarness : ControlsHarness {
  // Members are initialised in declaration order, so a line exists before its label takes the
  // pointer.
  TInputLine* date = Add(new TInputLine(TRectangle(10, 1, 21, 1), 10));
  TLabel* dateLabel = Add(new TLabel(TRectangle(2, 1, 8, 1), "~D~ata:", date));
  TInputLine* name = Add(new TInputLine(TRectangle(10, 2, 21, 2), 10));
  TLabel* nameLabel = Add(new TLabel(TRectangle(2, 2, 8, 2), "~N~azwa:", name));
  LabelHarness() {
    Focus(name);
    group->Redraw();
  }
};

}  // namespace

TEST(Label, CtrlAndHotLetterFocusTheControlAndLightTheLabel) {
  LabelHarness h;
  EXPECT_EQ(h.nameLabel->lit, 1);
  EXPECT_EQ(gScreen->GetAttr(2, 2), 60);
  EXPECT_EQ(gScreen->GetAttr(2, 1), 61) << "the hot letter";
  EXPECT_EQ(gScreen->GetAttr(3, 1), 59);
  EXPECT_EQ(h.ScreenText(2, 1, 5), "Data:");

  EXPECT_FALSE(h.Key(key::Ctrl('x'), 'x', true)) << "no label has X";
  EXPECT_TRUE(h.Key('d', 'd'));
  EXPECT_EQ(h.group->current, h.name) << "without Ctrl the letter is typed, not a jump";
  EXPECT_STREQ(h.name->text, "d");
  EXPECT_TRUE(h.Key(key::Ctrl('d'), 'd', true));
  EXPECT_EQ(h.group->current, h.date);
  EXPECT_EQ(h.dateLabel->lit, 1);
  EXPECT_EQ(h.nameLabel->lit, 0);
  EXPECT_EQ(gScreen->GetAttr(3, 1), 60);
  EXPECT_EQ(gScreen->GetAttr(3, 2), 59);

  EXPECT_FALSE(h.Key(key::Ctrl('d'), 'd', true)) << "nothing happens while the control has the focus";
}

TEST(Label, UnselectableControlOrNoHotLetter) {
  LabelHarness h;
  // Clearing the options makes the control refuse the focus, yet the key is still taken and the
  // label lit.
  h.date->options = 0;
  EXPECT_TRUE(h.Key(key::Ctrl('d'), 'd', true));
  EXPECT_EQ(h.group->current, h.name) << "the focus stays";
  EXPECT_EQ(h.dateLabel->lit, 1);

  // Without a pair of ~ signs the text yields no hot letter.
  auto* plain = h.Add(new TLabel(TRectangle(2, 3, 8, 3), "Uwagi:", h.date));
  EXPECT_EQ(plain->hotLetter, 0);
  // The focus goes back to name so that a focused date can't be why Ctrl-U is refused.
  h.group->FocusSubview(h.name);
  EXPECT_FALSE(h.Key(key::Ctrl('u'), 'u', true));
}
