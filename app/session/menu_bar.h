// The menu bar of the interactive programs and the menu item behind a right.
#pragma once
#include <cstdint>
#include <string>

#include "tesselkit/menu.h"

namespace krx {

// The menu bar that shows the date of its creation at column 69.
class TMyMenuBar : public TMenuBar {
 public:
  TMyMenuBar(TRectangle rect, TMenuList* menu);
  void DrawBar() override;

 private:
  std::string date_;
};

// The command of an item shown without its right; it must stay blocked.
inline constexpr std::uint16_t kNoRightCommand = 1;

// The menu item that needs right `right` of krx.UzytAcc for user `user_id`:
// the item itself when the user holds it, "* brak uprawnień *" (command
// kNoRightCommand) otherwise, and no item when the check fails.
TMenuEntry* NewAccessMenuItem(long user_id, long right, const char* name, const char* keyText, std::uint16_t keyCode,
                              std::uint16_t command, std::uint16_t helpCtx, TMenuEntry* next);

}  // namespace krx
