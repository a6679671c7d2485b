#pragma once
// What the printer manager asks of the user: message boxes, the printing
// dialog, the report menu, the viewer and the printer configuration
// dialog. The application installs the
// implementation that runs the real dialogs; tests install one that answers
// from a script and records what was shown. While none is installed,
// nothing is shown, every question is answered with No or Cancel, and no
// dialog runs.

#include <array>
#include <string>

// MessageBox flags: the kind in the low two bits, the buttons above.
namespace box {
constexpr unsigned kError = 0x401;        // error with OK
constexpr unsigned kInformation = 0x402;  // information with OK
constexpr unsigned kYesNo = 0x303;        // confirmation with Yes and No
constexpr int kYes = 51;
constexpr int kCancel = 53;
}  // namespace box

// The values of the printing dialog " Drukowanie ".
struct TPrintChoice {
  int printer = 0;      // radio button index, 0 to 4
  std::string copies;   // the copies line, up to two digits
  unsigned options = 0; // bit 0 confirm paper, bit 1 print without frame characters
};

class TPrintUi {
 public:
  virtual ~TPrintUi() = default;
  // " Drukowanie " with the five printers' user names; edits `choice` and
  // returns the closing command (53 for Porzuc or Esc).
  virtual int RunPrintDialog(const std::array<std::string, 5>& names, TPrintChoice& choice) = 0;
  // " Raport " with the title; returns 52 (preview), 51 (print) or 53.
  virtual int RunReportMenu(const char* title) = 0;
  // The full-screen viewer over a file.
  virtual void ShowFile(const char* file, const char* title) = 0;
  // The printer configuration dialog on a configuration file.
  virtual void ConfigurePrinters(const char* configPath) = 0;
};

// The installed implementation, or null. The caller keeps ownership.
void SetPrintUi(TPrintUi* ui);
TPrintUi* PrintUi();
