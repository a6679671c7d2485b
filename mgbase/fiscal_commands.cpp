/*
 * Carries out the fiscal printer's menu commands on a driver that the caller owns. A command
 * number becomes one driver call once the cashier has been set; the period report first gathers
 * two dates and a report kind in a modal dialog, and the VAT rates are shown from what the driver
 * already holds. The driver answers a command or a report with a bool, and false ends in the same
 * failure box.
 */
#include "mgbase/fiscal_commands.h"

#include <array>
#include <string>

#include "app/toolkit/toolkit_display.h"
#include "tesselkit/application.h"
#include "tesselkit/button.h"
#include "tesselkit/cluster.h"
#include "tesselkit/frame.h"
#include "tesselkit/inputline.h"
#include "tesselkit/literal.h"
#include "tesselkit/msgbox.h"
#include "tesselkit/packed_date.h"
#include "tesselkit/statictext.h"
#include "tesselkit/validator.h"
#include "tesselkit/window.h"

using krx::ToDisplayCharset;

namespace {

// Takes code page 852 text and recodes it here, so callers pass their literals unconverted.
void Inform(const char* cp852) {
  MessageBox(ToDisplayCharset(cp852).c_str(), mf::kInformation | mf::kOKButton);
}

void InformFailure() { Inform("^cBłąd drukarki fiskalnej."_cp852); }

bool AskAndSetClock(TFiskalnaDrukarka& printer) {
  const std::uint16_t answer = MessageBox(
      ToDisplayCharset("^cUstawić datę i czas na drukarce^n^czgodny z zegarem w komputerze?^n^cMaks. +/- 1 godzina."_cp852)
          .c_str(),
      mf::kConfirmation | mf::kYesButton | mf::kNoButton);
  // Declining is the user's choice, not a printer failure.
  if (answer != cm::kYes) return true;
  return printer.SetClock();
}

}  // namespace

// With no driver the answer is true, so a caller does not take switched-off fiscal printing for a
// failure.
bool RunFiscalCommand(TFiskalnaDrukarka* printer, std::uint16_t command, const char* cashier) {
  if (printer == nullptr) return true;
  // The cashier is set before the command is looked at, so even an unknown number changes it; a
  // null name becomes an empty one.
  printer->SetCashier(cashier != nullptr ? cashier : "");
  bool ok = false;
  switch (command) {
    case 31000: ok = printer->PrintRegisterState(); break;
    case 31001: ok = printer->PrintShiftReportZeroing(); break;
    case 31002: ok = printer->PrintShiftReportReading(); break;
    case 31003: ok = printer->PrintDailyReport(); break;
    case 31004: ok = AskAndSetClock(*printer); break;
    case 31005: ok = printer->CancelTransaction(); break;
    case 31006: ok = printer->ShowClock(); break;
    default: ok = false; break;
  }
  if (!ok) InformFailure();
  return ok;
}

void PrintFiscalPeriodReport(TFiskalnaDrukarka* printer) {
  if (printer == nullptr) return;
  // Report codes by radio button position, so their order must match the labels below: the third
  // button has value 2 and sends 6.
  static constexpr std::array<std::uint8_t, 4> kKinds = {0, 1, 6, 7};
  TDialog* dialog = new TDialog(TRectangle(0, 0, 69, 11), " Raport okresowy ");
  dialog->options |= of::kCentreX | of::kCentreY;
  dialog->Insert(new TStaticText(TRectangle(2, 2, 21, 3), ToDisplayCharset("Przedział czasu od:"_cp852).c_str()));
  auto* first = new TDataInputLine(TRectangle(22, 2, 33, 3), 10);
  first->SetValidator(new TDataValidator(0));
  dialog->Insert(first);
  dialog->Insert(new TStaticText(TRectangle(35, 2, 38, 3), "do:"));
  auto* last = new TDataInputLine(TRectangle(39, 2, 50, 3), 10);
  last->SetValidator(new TDataValidator(0));
  dialog->Insert(last);
  auto* kind = new TRadioButtons(
      TRectangle(2, 4, 67, 8),
      MakeStrItem(ToDisplayCharset("raport pełny (fiskalny) z zakresu podanych dat"_cp852).c_str(),
                  MakeStrItem(ToDisplayCharset("podsumowanie sprzedaży (niefiskalny) z zakresu podanych dat"_cp852).c_str(),
                              MakeStrItem(ToDisplayCharset("raport miesięczny pełny (fiskalny)"_cp852).c_str(),
                                          MakeStrItem(ToDisplayCharset("miesięczne podsumowanie sprzedaży (niefiskalny)"_cp852).c_str(),
                                                      nullptr)))));
  dialog->Insert(kind);
  dialog->Insert(
      new TStaticText(TRectangle(1, 8, 69, 9), std::string(68, static_cast<char>(FrameChars[frame::kHLine])).c_str()));
  dialog->Insert(new TButton(TRectangle(25, 9, 36, 11), "~O~K", cm::kOK, bf::kDefault));
  dialog->Insert(new TButton(TRectangle(37, 9, 48, 11), ToDisplayCharset("Porzuć"_cp852).c_str(), cm::kCancel, 0));
  dialog->FocusSubview(first);

  // Without a desktop the dialog cannot run and counts as cancelled, so it is still disposed of
  // and nothing is printed.
  const std::uint16_t command = gDeskTop != nullptr ? gDeskTop->RunModal(dialog) : cm::kCancel;
  // The answers are copied out before the dialog is disposed of, because its input lines and radio
  // buttons go with it. A null text is read as empty.
  const std::string firstText = first->text != nullptr ? first->text : "";
  const std::string lastText = last->text != nullptr ? last->text : "";
  const std::uint16_t choice = kind->value;
  dialog->DisposeObject(dialog);
  if (command != cm::kOK) return;

  // A date left empty (or of any other length) goes as year, month and day 0.
  TPackedDate from{};
  TPackedDate to{};
  ParsePackedDate(firstText.c_str(), &from);
  ParsePackedDate(lastText.c_str(), &to);
  // A position beyond the table falls back to the first code, 0, instead of reading past the
  // array.
  if (!printer->PrintPeriodicReport(from, to, kKinds[choice < kKinds.size() ? choice : 0])) InformFailure();
}

void ShowFiscalVatRates(const TFiskalnaDrukarka* printer) {
  if (printer == nullptr) return;
  std::array<double, 7> rates{};
  printer->GetVatRates(rates[0], rates[1], rates[2], rates[3], rates[4], rates[5], rates[6]);
  Inform(FiscalVatRatesText(rates).c_str());
}
