#pragma once
// The dialogs behind printing: " Drukowanie " (printer, copies and the two
// options) and the dialog-backed TPrintUi that the programs install so
// that reports show their menu, viewer and printing dialog.

#include <array>
#include <string>

#include "tesselkit/printui.h"
#include "tesselkit/window.h"

// Runs the 46x13 dialog " Drukowanie ", centred on the desktop and filled
// from `choice` with "~O~K" focused, and takes its values back into
// `choice` however it ended; returns the end command (53 without a
// desktop).
int RunPrintDialog(const std::array<std::string, 5>& names, TPrintChoice& choice);

class TDialogPrintUi : public TPrintUi {
 public:
  int RunPrintDialog(const std::array<std::string, 5>& names, TPrintChoice& choice) override;
  int RunReportMenu(const char* title) override;
  void ShowFile(const char* file, const char* title) override;
  void ConfigurePrinters(const char* configPath) override;
};

// Installs one TDialogPrintUi for the rest of the run.
void InstallPrintDialogs();
