// The run state of krx-pkpir: who keeps the book of which company database
// and warehouse, and the three status texts it draws on the desktop.
#pragma once
#include <string>
#include <string_view>

#include "tesselkit/view.h"

namespace krx::ledger {

// The status texts as drawn (80 characters each, display code page).
std::string StatusTitleLine(std::string_view login);
std::string StatusDatabaseLine(std::string_view description);
std::string StatusWarehouseLine(std::string_view warehouse, std::string_view index);

class TConf : public TView {
 public:
  std::string first_name, last_name, login;
  long warehouse_id = 0;
  std::string warehouse_name, warehouse_symbol, document_index;
  std::string database_name, database_description;
  std::string temp_dir;  // "$HOME/tmp/", for the printouts
  std::string title_line, database_line, warehouse_line;

  explicit TConf(TRectangle rect);

  // Each text cut to its width in the run state (10, 10 and 20).
  void SetUser(std::string_view user_login, std::string_view first, std::string_view last);
  // Rebuilds the three texts, draws them and shows them.
  void UpdateStatus();
  void DrawView() override;
};

// The program's run state from FirmaApp::Run to the end (null outside).
extern TConf* gConf;

}  // namespace krx::ledger
