/*
 * Keeps the user, database and warehouse of the session and draws them as status lines. The Enter
 * methods run the choice dialogs and copy the result into the fields only when one was made, so a
 * cancel leaves the earlier values. DrawView prints only the stored lines; UpdateStatus must
 * rebuild them before a changed field shows.
 */
#include "app/session/run_state.h"

#include <cstdlib>
#include <optional>

#include "app/session/company_choice.h"
#include "app/toolkit/toolkit_display.h"
#include "tesselkit/application.h"
#include "tesselkit/column.h"
#include "tesselkit/desktop.h"
#include "tesselkit/frame.h"
#include "tesselkit/literal.h"
#include "tesselkit/screen.h"

namespace krx {

namespace {

constexpr unsigned char kStatusAttr = 45;
constexpr std::size_t kLineWidth = 80;

std::string Cut(std::string_view text, std::size_t width) { return std::string(text.substr(0, width)); }

}  // namespace

std::string StatusTitleLineFor(std::string_view version, std::string_view login) {
  std::string s = " KRX - " + ToDisplayCharset("Kramix") + " " + std::string(version) + " ";
  s += static_cast<char>(FrameChars[frame::kVLine]);
  s += ' ';
  s += ToDisplayCharset("użytkownik"_cp852);
  s += ": ";
  s += FitColumn(login, 10);
  return FitColumn(s, kLineWidth);
}

std::string StatusDatabaseLine(std::string_view description) {
  std::string d(description);
  // The label has 14 characters and 14 + 66 = 80, so a short description is padded to the full
  // line; a longer one is left to FitColumn.
  if (d.size() < 66) d.resize(66, ' ');
  return FitColumn(" BAZA DANYCH: " + d, kLineWidth);
}

std::string StatusWarehouseLine(std::string_view warehouse, std::string_view index) {
  // The label is padded to the same 14 characters as " BAZA DANYCH: ", so both values start in one
  // column.
  return FitColumn("     MAGAZYN: " + std::string(warehouse) + " /" + std::string(index), kLineWidth);
}

TRunState::TRunState(TRectangle rect) : TView(rect) {
  const char* home = std::getenv("HOME");
  // Without HOME this gives "/tmp/".
  temp_dir = std::string(home != nullptr ? home : "") + "/tmp/";
  // A blank line, so that DrawView has something to print before a database is chosen.
  database_line = FitColumn(" ", kLineWidth);
}

void TRunState::SetUser(std::string_view user_login, std::string_view first, std::string_view last) {
  login = Cut(user_login, 10);
  first_name = Cut(first, 10);
  last_name = Cut(last, 20);
}

void TRunState::ShowOnDesktop() {
  gDeskTop->Insert(this);
  DrawView();
  if (gScreen != nullptr) gScreen->FlushAll();
}

// Doesn't redraw: the new description appears with the next UpdateStatus, for instance the one in
// EnterWarehouse.
bool TRunState::EnterCompanyDatabase() {
  const std::optional<CompanyDatabase> chosen = ChooseDatabase();
  if (!chosen) return false;
  database_name = chosen->name;
  database_description = chosen->description;
  return true;
}

bool TRunState::EnterWarehouse(const std::function<void()>& when_none) {
  const std::optional<ChosenWarehouse> chosen = ChooseWarehouse(when_none);
  if (!chosen) return false;
  warehouse_id = chosen->id;
  warehouse_name = chosen->name;
  warehouse_symbol = chosen->symbol;
  document_index = chosen->document_index;
  UpdateStatus();
  return true;
}

void TRunState::UpdateStatus() {
  warehouse_line = StatusWarehouseLine(warehouse_name, document_index);
  title_line = TitleLine();
  database_line = StatusDatabaseLine(database_description);
  DrawView();
  if (gScreen != nullptr) gScreen->FlushAll();
}

void TRunState::DrawView() {
  PutText(0, 0, title_line.c_str(), kStatusAttr);
  // The database line lies one row above the view's top row: with bounds.a.y at 23 the two lines
  // take rows 22 and 23. At 1 it would land on the title's row.
  PutText(bounds.a.x, bounds.a.y - 1, database_line.c_str(), kStatusAttr);
  PutText(bounds.a.x, bounds.a.y, warehouse_line.c_str(), kStatusAttr);
}

void DisposeRunState(TRunState* state) {
  if (state == nullptr) return;
  // Removed first, so the desktop keeps no pointer to a disposed view. The desktop itself may
  // already be gone.
  if (gDeskTop != nullptr) gDeskTop->Remove(state);
  state->DisposeObject(state);
}

}  // namespace krx
