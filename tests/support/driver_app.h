// The application object of the test drivers: the library's desktop, menu
// bar and status line, nothing else, so a driver shows the shared frame's
// pieces on their own at 80x25.
#pragma once
#include "tesselkit/application.h"
#include "tesselkit/screen.h"

class TDriverApp : public TApplication {
 public:
  TDriverApp() {
    CreateDeskTop();
    CreateMenuBar();
    CreateStatusLine();
    if (gScreen != nullptr) gScreen->FlushAll();
  }
};
