#pragma once
// The fiscal printer driver's windows on the desktop: the printer's error
// window and its information boxes (the clock), both modal.

#include "fiscal/fiscal_printer.h"

class TFiscalWindows : public TFiscalReporter {
 public:
  // " Błąd drukarki fiskalnej " across the screen's width at rows 10-15,
  // the message centred on one line above "~O~K"; while a transaction of
  // this process holds locks, shown once they are gone (app/db/sql.h).
  void ShowPrinterError(const char* errorText) override;
  void ShowInformation(const char* text) override;
};
