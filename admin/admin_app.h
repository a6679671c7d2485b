// The application object of krx-admin: its menu bar and status line, the
// administrator's login before the event loop, and the dispatch of the
// menu's commands to the windows that each connect on their own.
#pragma once
#include "tesselkit/application.h"

namespace krx {

class AdminApp : public TApplication {
 public:
  AdminApp();
  // Wipes the administrator's credentials, then releases the frame.
  void ReleaseParts() override;
  void HandleEvent(TEventRecord* event) override;
  // The login first; a cancelled login ends the program.
  void Run() override;
  void CreateMenuBar() override;
  void CreateStatusLine() override;
};

// The dialog " Login administratora serwera mySQL ": true when confirmed
// with OK, the credentials then kept (nothing is checked against the
// server here); false when cancelled.
bool LogInAdministrator();

}  // namespace krx
