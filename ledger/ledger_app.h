// The application object of krx-pkpir: the fixed menu and status line, the
// start of the user's work (login, company database, warehouse) into the
// run state, and the dispatch of the menu's commands.
#pragma once
#include <cstdint>

#include "tesselkit/application.h"

namespace krx::ledger {

// The menu's commands.
namespace cmd {
inline constexpr std::uint16_t kAbout = 30000;
inline constexpr std::uint16_t kLedger = 30001;
inline constexpr std::uint16_t kPrintLedger = 30002;
inline constexpr std::uint16_t kImport = 30003;
inline constexpr std::uint16_t kPickCounterparty = 30004;
inline constexpr std::uint16_t kLedgerSums = 30005;
}  // namespace cmd

class FirmaApp : public TApplication {
 public:
  // Builds desktop, menu bar and status line on an 80x25 terminal only;
  // main refuses any other size after releasing it.
  FirmaApp();
  void ReleaseParts() override;
  void HandleEvent(TEventRecord* event) override;
  // The run state, the start of the user's work and, when that succeeded,
  // the event loop until "Ko~n~iec".
  void Run() override;
  void CreateMenuBar() override;
  void CreateStatusLine() override;

  // Login, company database and warehouse; false at the first that fails.
  bool StartSession();
  void ShowAbout();
};

}  // namespace krx::ledger
