// The run state of krx-pkpir: the programs' shared run state (who keeps
// the book of which company database and warehouse, and the status lines)
// with the ledger's title.
#pragma once
#include <string>
#include <string_view>

#include "app/session/run_state.h"

namespace krx::ledger {

// The title line as drawn (80 characters, display code page).
std::string StatusTitleLine(std::string_view login);

class TConf : public TRunState {
 public:
  explicit TConf(TRectangle rect);

 protected:
  std::string TitleLine() const override;
};

// The program's run state from FirmaApp::Run to the end (null outside).
extern TConf* gConf;

}  // namespace krx::ledger
