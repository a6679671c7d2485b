#include "ledger/ledger_conf.h"

#include <cstdlib>

#include "app/toolkit/toolkit_display.h"
#include "tesselkit/column.h"
#include "tesselkit/frame.h"
#include "tesselkit/literal.h"
#include "tesselkit/screen.h"

namespace krx::ledger {

TConf* gConf = nullptr;

namespace {

constexpr unsigned char kStatusAttr = 45;
constexpr std::size_t kLineWidth = 80;

std::string Cut(std::string_view text, std::size_t width) { return std::string(text.substr(0, width)); }

}  // namespace

std::string StatusTitleLine(std::string_view login) {
  std::string s = " KRX - " + ToDisplayCharset("Kramix") + " v.1.2 ";
  s += static_cast<char>(FrameChars[frame::kVLine]);
  s += ' ';
  s += ToDisplayCharset("użytkownik"_cp852);
  s += ": ";
  s += FitColumn(login, 10);
  return FitColumn(s, kLineWidth);
}

std::string StatusDatabaseLine(std::string_view description) {
  std::string d(description);
  if (d.size() < 66) d.resize(66, ' ');
  return FitColumn(" BAZA DANYCH: " + d, kLineWidth);
}

std::string StatusWarehouseLine(std::string_view warehouse, std::string_view index) {
  return FitColumn("     MAGAZYN: " + std::string(warehouse) + " /" + std::string(index), kLineWidth);
}

TConf::TConf(TRectangle rect) : TView(rect) {
  const char* home = std::getenv("HOME");
  temp_dir = std::string(home != nullptr ? home : "") + "/tmp/";
  title_line = FitColumn(" " + ToDisplayCharset("KRX - Kramix v.1.2"), kLineWidth);
  database_line = FitColumn(" ", kLineWidth);
  // Shown until a warehouse is chosen.
  warehouse_line = FitColumn(ToDisplayCharset(" KRX - Podatkowa Książka Przychodów i Rozchodów"_cp852), kLineWidth);
}

void TConf::SetUser(std::string_view user_login, std::string_view first, std::string_view last) {
  login = Cut(user_login, 10);
  first_name = Cut(first, 10);
  last_name = Cut(last, 20);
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

}  // namespace krx::ledger
