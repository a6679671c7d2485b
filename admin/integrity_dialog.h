// " Kontrola poprawności bazy danych ": the integrity check of one
// warehouse-and-sales database, its report and the repair it offers.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "tesselkit/history.h"
#include "tesselkit/inputline.h"
#include "tesselkit/listbox.h"
#include "tesselkit/window.h"

namespace krx {

inline constexpr std::uint16_t kCmCheckDatabase = 230;

// The report's lines, kept by the window.
class TReportListBox : public TListBox {
 public:
  TReportListBox(TRectangle rect, const std::vector<std::string>& lines);
  const char* ItemText(int index, int width) override;

 private:
  const std::vector<std::string>& lines_;
};

class TRaport1 : public TDialog {
 public:
  // Builds the window and reads the databases to pick from.
  TRaport1(TRectangle rect, const char* title);
  void HandleEvent(TEventRecord* event) override;

  void LoadDatabaseList();
  void CheckDatabase();
  // Appends a line (code page 852), after a separator when asked, and shows
  // it at once so that the report grows while the checks run.
  void AddLine(std::string_view text, bool separator_first);

 private:
  void Repair(const std::string& db_name, const std::string& path);

  std::vector<std::string> report_;
  std::string separator_;
  TReportListBox* list_ = nullptr;
  TInputLine* database_ = nullptr;
  THistory* history_ = nullptr;
};

// Command 30000: the window, run modally and destroyed.
void OpenIntegrityCheck();

}  // namespace krx
