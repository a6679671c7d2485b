#pragma once
// Push buttons. A button turns Enter (when it is focused, or is the
// dialog's default button) and Ctrl with its hot letter (when it is not
// focused) into its command, as long as the command set enables it.

#include <cstdint>

#include "tesselkit/view.h"

namespace bf {
inline constexpr std::uint16_t kDefault = 1;
}  // namespace bf

class TButton : public TView {
 public:
  char* title = nullptr;  // owned, "~" around the hot letter
  unsigned char hotLetter = 0;
  std::uint16_t command = 0;
  std::uint16_t flags = 0;

  TButton(TRectangle rect, const char* title, std::uint16_t command, std::uint16_t flags);

  void ReleaseParts() override;
  void DrawView() override;
  void HandleEvent(TEventRecord* event) override;
};
