#pragma once
// The label beside a control: it names the control, lights up while the
// control has the focus, and Ctrl with its hot letter moves the focus
// there.

#include <cstdint>

#include "tesselkit/statictext.h"

class TLabel : public TStaticText {
 public:
  TView* link = nullptr;  // not owned
  // The upper-cased letter after the first "~"; 0 without one.
  unsigned char hotLetter = 0;
  // 1 while the linked control has the focus.
  std::int32_t lit = 0;

  // text marks the hot letter as in "~D~ata:".
  TLabel(TRectangle rect, const char* text, TView* control);

  // The text without "~": 59 with the hot letter in 61, all 60 while lit.
  void DrawView() override;
  // Follows the focus broadcasts; Ctrl and the hot letter focus the
  // control (when it can take the focus) and light the label. Ctrl-I,
  // Ctrl-M and Ctrl-V arrive as Tab, Enter and 22, so those letters, like
  // digits and Polish letters, cannot be reached this way.
  void HandleEvent(TEventRecord* event) override;
};
