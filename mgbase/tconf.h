// The run state of krx-mg: who works where (user, company database,
// warehouse, document index), the settings of "$HOME/bin/krx-mg.cfg", and
// the three status lines it draws on the desktop.
#pragma once
#include <string>
#include <string_view>

#include "app/session/company_choice.h"
#include "mgbase/settings.h"
#include "tesselkit/view.h"

namespace krx {

// The status lines as drawn (80 characters each, display code page).
std::string StatusTitleLine(std::string_view login);
std::string StatusDatabaseLine(std::string_view description);
std::string StatusWarehouseLine(std::string_view warehouse, std::string_view index);


class TConf : public TView {
 public:
  // This station's id (1-65535, its named lock held while connected),
  // taken after the warehouse choice; 0 until then, and for the whole run
  // when none could be taken.
  int pid = 0;
  std::string first_name, last_name, login, cashier;
  long user_id = 0;
  long warehouse_id = 0;
  std::string warehouse_name, warehouse_symbol, document_index;
  PrintSettings print;
  SalesOptions sales;
  std::string database_name, database_description;
  std::string temp_dir;        // "$HOME/tmp/"
  std::string user_cfg_path;   // "$HOME/res/<login>.cfg", empty for an unsafe login
  std::string title_line, database_line, warehouse_line;

  explicit TConf(TRectangle rect);

  void ReadConfigFile();
  void ReadSalesOptions();
  // The first 10 characters of Opcje "Indeks"; unchanged when the row or
  // the statement fails.
  void ReadDocumentIndex();
  // `login` as stored in Uzyt: it names the user's files.
  void SetUser(std::string_view user_login, std::string_view first, std::string_view last,
               std::string_view cashier_text, long id);
  // Rebuilds the three lines, draws them and shows them.
  void UpdateStatus();
  void DrawView() override;
};

// The program's run state, while the event loop runs (null before).
extern TConf* gConf;

}  // namespace krx
