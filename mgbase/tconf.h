// The run state of krx-mg: the programs' shared run state (who works in
// which company database and warehouse, the status lines) with the
// station, the cashier and the settings of "$HOME/bin/krx-mg.cfg".
#pragma once
#include <string>
#include <string_view>

#include "app/session/company_choice.h"
#include "app/session/run_state.h"
#include "mgbase/settings.h"
#include "tesselkit/view.h"

namespace krx {

// The title line as drawn (80 characters, display code page).
std::string StatusTitleLine(std::string_view login);

// The programs' shared run state with what only krx-mg keeps.
class TConf : public TRunState {
 public:
  // This station's id (1-65535, its named lock held while connected),
  // taken after the warehouse choice; 0 until then, and for the whole run
  // when none could be taken.
  int pid = 0;
  std::string cashier;
  long user_id = 0;
  PrintSettings print;
  SalesOptions sales;
  std::string user_cfg_path;   // "$HOME/res/<login>.cfg", empty for an unsafe login

  explicit TConf(TRectangle rect);

  void ReadConfigFile();
  void ReadSalesOptions();
  // The first 10 characters of Opcje "Indeks"; unchanged when the row or
  // the statement fails.
  void ReadDocumentIndex();
  // `login` as stored in Uzyt: it names the user's files.
  void SetUser(std::string_view user_login, std::string_view first, std::string_view last,
               std::string_view cashier_text, long id);

 protected:
  std::string TitleLine() const override;
};

// The program's run state, while the event loop runs (null before).
extern TConf* gConf;

}  // namespace krx
