// The run state both interactive programs keep on their desktop: who works
// in which company database and warehouse, and the three status lines it
// draws. Each program derives its own, with its title and what only it
// keeps, and owns the one object from its Run to its end.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "tesselkit/view.h"

namespace krx {

// The status lines as drawn (80 characters each, display code page): the
// title with the program's `version` ("v.1.2") and the user's login, the
// company database and the warehouse with its document index.
std::string StatusTitleLineFor(std::string_view version, std::string_view login);
std::string StatusDatabaseLine(std::string_view description);
std::string StatusWarehouseLine(std::string_view warehouse, std::string_view index);

class TRunState : public TView {
 public:
  std::string first_name, last_name, login;
  long warehouse_id = 0;
  std::string warehouse_name, warehouse_symbol, document_index;
  std::string database_name, database_description;
  std::string temp_dir;  // "$HOME/tmp/", for the printouts
  std::string title_line, database_line, warehouse_line;

  // The program's constructor sets the first title and warehouse lines.
  explicit TRunState(TRectangle rect);

  // Each text cut to its width in the run state (10, 10 and 20).
  void SetUser(std::string_view user_login, std::string_view first, std::string_view last);
  // Inserted into the desktop, drawn and shown.
  void ShowOnDesktop();
  // The user's choice of company database; false when none was chosen.
  bool EnterCompanyDatabase();
  // The user's choice of warehouse (`when_none` as ChooseWarehouse takes
  // it), shown in the status lines; false when none was chosen.
  bool EnterWarehouse(const std::function<void()>& when_none);
  // Rebuilds the three lines, draws them and shows them.
  void UpdateStatus();
  void DrawView() override;

 protected:
  // The program's title line for `login`.
  virtual std::string TitleLine() const = 0;
};

// Takes `state` off the desktop and disposes of it; null does nothing.
void DisposeRunState(TRunState* state);

}  // namespace krx
