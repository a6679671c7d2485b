#include "mgbase/tconf.h"

#include <cstdlib>

#include "app/db/sql.h"
#include "app/registers/sql_listbox.h"
#include "app/session/user_files.h"
#include "app/toolkit/toolkit_display.h"
#include "tesselkit/column.h"
#include "tesselkit/frame.h"
#include "tesselkit/literal.h"
#include "tesselkit/screen.h"

namespace krx {

TConf* gConf = nullptr;

namespace {

constexpr unsigned char kStatusAttr = 45;

std::string Home() {
  const char* home = std::getenv("HOME");
  return home != nullptr ? home : "";
}

std::string Cut(std::string_view text, std::size_t width) {
  return std::string(text.substr(0, width));
}

}  // namespace

std::string StatusTitleLine(std::string_view login) {
  std::string s = " KRX - ";
  s += ToDisplayCharset("Kramix");
  s += " v.2.0 ";
  s += static_cast<char>(FrameChars[frame::kVLine]);
  s += ' ';
  s += ToDisplayCharset("użytkownik"_cp852);
  s += ": ";
  s += FitColumn(login, 10);
  return FitColumn(s, 80);
}

std::string StatusDatabaseLine(std::string_view description) {
  std::string d(description);
  if (d.size() < 66) d.resize(66, ' ');
  return FitColumn(" BAZA DANYCH: " + d, 80);
}

std::string StatusWarehouseLine(std::string_view warehouse, std::string_view index) {
  return FitColumn("     MAGAZYN: " + std::string(warehouse) + " /" + std::string(index), 80);
}

TConf::TConf(TRectangle rect) : TView(rect) {
  temp_dir = Home() + "/tmp/";
  title_line = FitColumn(" " + ToDisplayCharset("KRX - Kramix v.2.0"), 80);
  database_line = FitColumn(" ", 80);
  warehouse_line = FitColumn(" KRX - system magazynowo-sprzedażowy"_cp852, 80);
  warehouse_line = ToDisplayCharset(warehouse_line);
  ReadConfigFile();
  ReadSalesOptions();
}

void TConf::ReadConfigFile() { print = ReadPrintSettings(SettingsFilePath()); }

void TConf::ReadSalesOptions() { sales = krx::ReadSalesOptions(SettingsFilePath()); }

void TConf::ReadDocumentIndex() {
  SqlConnection& db = ProgramConnection();
  // A failure keeps the index as it was, without a message.
  SqlErrorReporter* previous = SetSqlErrorReporter(nullptr);
  auto res = db.Query("SELECT Wart FROM Opcje WHERE Nazwa=\"Indeks\"", SqlSite{});
  SetSqlErrorReporter(previous);
  if (res && res->Next()) document_index = Cut(res->Text(0), kDocumentIndexWidth);
}

void TConf::SetUser(std::string_view user_login, std::string_view first, std::string_view last,
                    std::string_view cashier_text, long id) {
  login = Cut(user_login, 10);
  first_name = Cut(first, 10);
  last_name = Cut(last, 20);
  cashier = Cut(cashier_text, 40);
  user_id = id;
  user_cfg_path = UserFilePath(Home(), login, ".cfg").value_or("");
  SetListKindsFile(user_cfg_path);
}

void TConf::UpdateStatus() {
  warehouse_line = StatusWarehouseLine(warehouse_name, document_index);
  title_line = StatusTitleLine(login);
  database_line = StatusDatabaseLine(database_description);
  DrawView();
  if (gScreen != nullptr) gScreen->FlushAll();
}

void TConf::DrawView() {
  PutText(0, 0, title_line.c_str(), kStatusAttr);
  PutText(bounds.a.x, bounds.a.y - 1, database_line.c_str(), kStatusAttr);
  PutText(bounds.a.x, bounds.a.y, warehouse_line.c_str(), kStatusAttr);
}

}  // namespace krx
