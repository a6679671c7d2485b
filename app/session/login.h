// The dialog " Użytkownik " with which every interactive program admits its
// user, and the masked password line it uses.
#pragma once
#include <functional>
#include <optional>

#include "app/db/password_login.h"
#include "tesselkit/inputline.h"

namespace krx {

// An input line that shows "#" for every character typed; its data stays
// the plain text.
class THasloInputLine : public TInputLine {
 public:
  using TInputLine::TInputLine;
  void DrawView() override;
};

// Asks for the login and password until a user whose Access has
// `access_bit` is admitted (kAccessWarehouse for krx-mg, kAccessLedger for
// krx-pkpir) or the user gives up. Every refusal clears both lines and shows
// the same message. Statements are reported under the unit "u_uzyt".
// `admit`, when given, takes the user in while the dialog is still on the
// screen, so what it draws is there when the dialog goes.
std::optional<LoggedInUser> LogInUser(unsigned access_bit,
                                      const std::function<void(const LoggedInUser&)>& admit = {});

}  // namespace krx
