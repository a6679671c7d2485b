#pragma once
// TPrnCfgDial: the five printers of the printer configuration file, edited
// one at a time: queue name, user name, lines per page and a profile
// picked from the profile directory. Switching printers and closing the
// dialog, Esc included, save what the lines hold.

#include <array>
#include <string>

#include "tesselkit/history.h"
#include "tesselkit/inputline.h"
#include "tesselkit/statictext.h"
#include "tesselkit/window.h"

class TPrnCfgDial : public TDialog {
 public:
  // Creates the configuration file with printer 1's defaults (and the
  // profile directory) when it cannot be read, then shows printer 1.
  TPrnCfgDial(TRectangle bounds, const char* title, const char* configPath);

  // Saves the current printer first.
  void ReleaseParts() override;
  // Buttons 1 to 5 (commands 10001-10005) save the current printer and
  // show the chosen one.
  void HandleEvent(TEventRecord* event) override;

  int CurrentPrinter() const { return current_; }

 private:
  void LoadPrinter(int printer);
  void SavePrinter();
  void MoveMarker();

  int current_ = 1;
  std::string configPath_;
  TStaticText* marker_ = nullptr;
  THistory* profiles_ = nullptr;
  // Queue name, user name, lines per page, profile name.
  std::array<TInputLine*, 4> lines_{};
};

// The 59x16 dialog " Konfiguracja drukarek (TKPM v1.9.2) " on the
// configuration file, run on the desktop and disposed of.
void RunPrinterConfigDialog(const char* configPath);
