/*
 * Runs the login dialog in a loop until the server check admits someone or the user cancels. The
 * two input lines and the dialog live through all attempts; each round copies their texts out,
 * passes them to CheckUserLogin and, on a refusal, empties them for the next try. The password
 * line hides its text only while it is being drawn, so the loop reads the real password from it.
 */
#include "app/session/login.h"

#include <cstring>
#include <string>

#include "app/toolkit/sinput_line.h"
#include "app/toolkit/toolkit_display.h"
#include "tesselkit/application.h"
#include "tesselkit/button.h"
#include "tesselkit/desktop.h"
#include "tesselkit/frame.h"
#include "tesselkit/label.h"
#include "tesselkit/literal.h"
#include "tesselkit/msgbox.h"
#include "tesselkit/statictext.h"
#include "tesselkit/validator.h"
#include "tesselkit/window.h"

namespace krx {

namespace {

std::string InputText(TInputLine* line) { return line->text != nullptr ? line->text : ""; }

// Empties the text in place and keeps the buffer. The cursor, scroll and mark positions go back to
// 0 with it, or they would point past the end of the now empty text.
void ClearInput(TInputLine* line) {
  if (line->text != nullptr) line->text[0] = '\0';
  line->curPos = line->firstPos = line->marked = 0;
}

}  // namespace

void THasloInputLine::DrawView() {
  // Drawn from a masked copy; the typed text itself stays as typed.
  const std::string typed = text != nullptr ? text : "";
  // Overwrites exactly the typed bytes and leaves the closing null, so "abc" is drawn as "###".
  // The bytes are put back right after the base class has drawn.
  if (text != nullptr) std::memset(text, '#', typed.size());
  TInputLine::DrawView();
  if (text != nullptr) std::memcpy(text, typed.data(), typed.size());
}

std::optional<LoggedInUser> LogInUser(unsigned access_bit, const std::function<void(const LoggedInUser&)>& admit) {
  TDialog* dialog = new TDialog(TRectangle(25, 6, 47, 14), ToDisplayCharset(" Użytkownik "_cp852).c_str());
  TInputLine* name = new TSInputLine(TRectangle(9, 2, 20, 3), 10);
  TInputLine* pass = new THasloInputLine(TRectangle(9, 4, 20, 5), 10);
  // OK with an empty line says so and keeps the dialog open with what was
  // typed and the focus on the empty line; nothing reaches the server.
  name->SetValidator(new TValidator(1));
  pass->SetValidator(new TValidator(1));
  dialog->Insert(name);
  dialog->Insert(new TLabel(TRectangle(2, 2, 8, 3), "Nazwa:", name));
  dialog->Insert(pass);
  dialog->Insert(new TLabel(TRectangle(2, 4, 8, 5), ToDisplayCharset("Hasło:"_cp852).c_str(), pass));
  // 21 characters fill columns 1 to 21 of the dialog. FrameChars is read here, so the frame set
  // must be filled before the login.
  dialog->Insert(new TStaticText(TRectangle(1, 5, 22, 6), std::string(21, static_cast<char>(FrameChars[frame::kHLine])).c_str()));
  dialog->Insert(new TButton(TRectangle(2, 6, 10, 8), "~O~K", cm::kOK, bf::kDefault));
  dialog->Insert(new TButton(TRectangle(11, 6, 20, 8), ToDisplayCharset("Porzuć"_cp852).c_str(), cm::kCancel, 0));
  std::optional<LoggedInUser> admitted;
  for (;;) {
    dialog->FocusSubview(name);
    const std::uint16_t command = gDeskTop->RunModal(dialog);
    if (command != cm::kOK) break;
    const std::string login = InputText(name), password = InputText(pass);
    admitted = CheckUserLogin(ProgramConnection(), login, password, access_bit, {"u_uzyt", 71, 75});
    if (admitted) {
      if (admit) admit(*admitted);
      break;
    }
    ClearInput(name);
    ClearInput(pass);
    MessageBox(ToDisplayCharset("^cBłędna nazwa użytkownika,^n^człe hasło lub brak dostępu."_cp852).c_str(),
               mf::kInformation | mf::kOKButton);
  }
  // Both ways out of the loop end here; after a cancel `admitted` is still empty, from the start
  // or from the last refusal.
  dialog->DisposeObject(dialog);
  return admitted;
}

}  // namespace krx
