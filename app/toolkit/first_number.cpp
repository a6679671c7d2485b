/*
 * Asks in a modal dialog for the number a new document series starts at. The dialog is built, its
 * field preset and focused, then it runs on the desktop and is disposed once the field has been
 * read. Leaving it by anything but OK gives 1, the same value as accepting the preset, so a caller
 * cannot tell a cancel apart.
 */
#include "app/toolkit/first_number.h"

#include <string>

#include "app/toolkit/toolkit_display.h"
#include "tesselkit/application.h"
#include "tesselkit/button.h"
#include "tesselkit/desktop.h"
#include "tesselkit/inputline.h"
#include "tesselkit/label.h"
#include "tesselkit/literal.h"
#include "tesselkit/numtext.h"
#include "tesselkit/statictext.h"
#include "tesselkit/window.h"

namespace krx {

namespace {

constexpr long kFirstNumberMin = 1;
constexpr long kFirstNumberMax = 9999;

std::string D(std::string_view cp852) { return ToDisplayCharset(cp852); }

}  // namespace

long AskFirstNumber(std::string_view kind) {
  if (gDeskTop == nullptr) return 1;
  TDialog* dialog = new TDialog(TRectangle(0, 0, 41, 13), D(" Numeracja początkowa "_cp852).c_str());
  dialog->options |= of::kCentreX | of::kCentreY;
  dialog->Insert(new TStaticText(TRectangle(1, 2, 40, 3), D("^cWystawiasz pierwszy dokument typu:"_cp852).c_str()));
  // The kind is recoded like the literals, since it arrives in the same code page.
  dialog->Insert(new TStaticText(TRectangle(1, 4, 40, 5), ("^c" + D(kind)).c_str()));
  dialog->Insert(new TStaticText(TRectangle(1, 6, 40, 7), D("^cMożesz teraz nadać początkowy numer"_cp852).c_str()));
  dialog->Insert(new TStaticText(TRectangle(1, 7, 40, 8), D("^ctej grupie dokumentów."_cp852).c_str()));
  // Four characters are just enough for kFirstNumberMax, 9999; a larger limit needs a longer field
  // too.
  TInputLine* number = new TInputLine(TRectangle(20, 9, 25, 10), 4);
  number->SetValidator(new TLongMinMaxValidator(1, kFirstNumberMin, kFirstNumberMax));
  dialog->Insert(number);
  dialog->Insert(new TLabel(TRectangle(2, 9, 19, 10), D("Numer początkowy:"_cp852).c_str(), number));
  dialog->Insert(new TButton(TRectangle(15, 11, 26, 13), "~O~K", cm::kOK, bf::kDefault));
  dialog->Insert(new TButton(TRectangle(27, 11, 38, 13), D("Porzuć"_cp852).c_str(), cm::kCancel, 0));
  // The field itself gives the buffer's size; the bytes are zero except for the preset "1".
  std::string first(number->DataLength(), '\0');
  first[0] = '1';
  number->SetData(first.data(), __FILE__, __LINE__);
  dialog->FocusSubview(number);
  const std::uint16_t command = gDeskTop->RunModal(dialog);
  // The text is read here because the field belongs to the dialog disposed next.
  const long chosen = command == cm::kOK ? TextToLong(number->text) : 1;
  dialog->DisposeObject(dialog);
  return chosen;
}

}  // namespace krx
