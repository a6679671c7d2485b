// The application object of krx-mg: desktop with the user's notes, menu
// bar, status line, the start of the user's work (login, company database,
// warehouse) into the run state, the full menu with the user's rights and
// the dispatch of its commands.
#pragma once
#include "tesselkit/application.h"

namespace krx {

class FirmaApp : public TApplication {
 public:
  FirmaApp();
  void ReleaseParts() override;
  void HandleEvent(TEventRecord* event) override;
  void Run() override;
  void CreateDeskTop() override;
  void CreateMenuBar() override;
  void CreateStatusLine() override;

  void BuildMenu();
  bool StartSession();
  void QuitOrChangeDatabase(TEventRecord* event);
  void ShowAbout();
  void ConfigurePrinters();
};

}  // namespace krx
