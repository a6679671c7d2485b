/*
 * Fills and refreshes krx-mg's run state. The constructor sets the status lines and loads both
 * groups of settings; the option dialogs call the same two readers again after saving. SetUser
 * adds the logged-in user and the path of that user's own settings, which also becomes the list
 * kinds file.
 */
#include "mgbase/tconf.h"

#include <cstdlib>

#include "app/db/sql.h"
#include "app/registers/sql_listbox.h"
#include "app/session/user_files.h"
#include "app/toolkit/toolkit_display.h"
#include "tesselkit/column.h"
#include "tesselkit/literal.h"

namespace krx {

TConf* gConf = nullptr;

namespace {

constexpr const char* kVersion = "v.2.0";

// An unset HOME gives an empty string, since building a std::string from null is not allowed.
std::string Home() {
  const char* home = std::getenv("HOME");
  return home != nullptr ? home : "";
}

}  // namespace

std::string StatusTitleLine(std::string_view login) { return StatusTitleLineFor(kVersion, login); }

TConf::TConf(TRectangle rect) : TRunState(rect) {
  title_line = FitColumn(" " + ToDisplayCharset("KRX - Kramix ") + kVersion, 80);
  warehouse_line = FitColumn(" KRX - system magazynowo-sprzedażowy"_cp852, 80);
  warehouse_line = ToDisplayCharset(warehouse_line);
  ReadConfigFile();
  ReadSalesOptions();
}

void TConf::ReadConfigFile() { print = ReadPrintSettings(SettingsFilePath()); }

// The `krx::` is needed: inside the class the plain name finds this method, which takes no path.
void TConf::ReadSalesOptions() { sales = krx::ReadSalesOptions(SettingsFilePath()); }

void TConf::ReadDocumentIndex() {
  SqlConnection& db = ProgramConnection();
  // A failure keeps the index as it was, without a message.
  SqlErrorReporter* previous = SetSqlErrorReporter(nullptr);
  auto res = db.Query("SELECT Wart FROM Opcje WHERE Nazwa=\"Indeks\"", SqlSite{});
  // Put back before the result is looked at, so the silence covers this one query and no later
  // one.
  SetSqlErrorReporter(previous);
  if (res && res->Next()) document_index = std::string(res->Text(0).substr(0, kDocumentIndexWidth));
}

void TConf::SetUser(std::string_view user_login, std::string_view first, std::string_view last,
                    std::string_view cashier_text, long id) {
  // The base class goes first because the path below is built from the member `login`.
  TRunState::SetUser(user_login, first, last);
  cashier = std::string(cashier_text.substr(0, 40));
  user_id = id;
  user_cfg_path = UserFilePath(Home(), login, ".cfg").value_or("");
  SetListKindsFile(user_cfg_path);
}

std::string TConf::TitleLine() const { return StatusTitleLine(login); }

}  // namespace krx
