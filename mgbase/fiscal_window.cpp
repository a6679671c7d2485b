#include "mgbase/fiscal_window.h"

#include <string>

#include "app/db/sql.h"
#include "app/toolkit/toolkit_display.h"
#include "tesselkit/application.h"
#include "tesselkit/button.h"
#include "tesselkit/frame.h"
#include "tesselkit/literal.h"
#include "tesselkit/msgbox.h"
#include "tesselkit/statictext.h"
#include "tesselkit/window.h"

using krx::ToDisplayCharset;

namespace {

void ShowPrinterErrorNow(const std::string& errorText) {
  if (gDeskTop == nullptr) return;
  TDialog* dialog =
      new TDialog(TRectangle(0, 10, 79, 15), ToDisplayCharset(" Błąd drukarki fiskalnej "_cp852).c_str());
  // A server's text can make the message longer than the window is wide
  // (83 characters): what does not fit between the frame lines is left out
  // rather than drawn over the frame.
  constexpr std::size_t kInside = 78;
  const std::string text = "^c" + ToDisplayCharset(errorText).substr(0, kInside);
  dialog->Insert(new TStaticText(TRectangle(1, 1, 79, 2), text.c_str()));
  dialog->Insert(
      new TStaticText(TRectangle(1, 2, 79, 3), std::string(78, static_cast<char>(FrameChars[frame::kHLine])).c_str()));
  dialog->Insert(new TButton(TRectangle(66, 3, 77, 5), "~O~K", cm::kOK, bf::kDefault));
  gDeskTop->RunModal(dialog);
  dialog->DisposeObject(dialog);
}

}  // namespace

void TFiscalWindows::ShowPrinterError(const char* errorText) {
  // A cash voucher's cash-in or cash-out runs inside the voucher's lock:
  // the window waits until the voucher has been rolled back and unlocked.
  krx::ShowWhenUnlocked([text = std::string(errorText)] { ShowPrinterErrorNow(text); });
}

void TFiscalWindows::ShowInformation(const char* text) {
  MessageBox(ToDisplayCharset(text).c_str(), mf::kInformation | mf::kOKButton);
}
