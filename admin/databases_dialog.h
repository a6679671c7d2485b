// "Bazy danych systemu KRX": the rows of KRX_DB, and from them a database
// hidden or shown and renamed for the users, a new warehouse-and-sales
// database created, one dropped, and the hosts' access to one.
#pragma once
#include <optional>
#include <string>

#include "app/db/sql.h"
#include "tesselkit/button.h"
#include "tesselkit/listbox.h"
#include "tesselkit/window.h"

namespace krx {

// The window's commands.
inline constexpr std::uint16_t kCmChangeDatabase = 10000;
inline constexpr std::uint16_t kCmAddDatabase = 10001;
inline constexpr std::uint16_t kCmDeleteDatabase = 10002;
inline constexpr std::uint16_t kCmHostAccess = 10004;

class TBazyDial : public TDialog {
 public:
  // Builds the window, connects to `krx` (a failed connection shows at the
  // first statement) and loads the list.
  TBazyDial(TRectangle rect, const char* title);
  // Disconnects, then releases the window.
  void ReleaseParts() override;
  void HandleEvent(TEventRecord* event) override;

  // The rows again, the one of KRX_DB.ID `current` focused (the first
  // when none is).
  void LoadList(long current = 0);
  void ChangeDatabase();
  void AddDatabase();
  void DeleteDatabase();
  void OpenHostAccess();

 private:
  // KRX_DB.ID of the focused row; 0 when the list is empty.
  long FocusedId() const;
  // DB_Name of row `id`: nothing after a failed statement (shown) or when
  // the row is gone.
  std::optional<std::string> ReadName(long id);
  // Whether `name` may become a new database: not reserved, not on the
  // server, not in KRX_DB. The box tells the user when not.
  bool NameIsFree(const std::string& name);

  SqlConnection conn_;
  TIdxListBox* list_ = nullptr;
  TButton* close_ = nullptr;
};

// Command 30002: the window, run modally and destroyed.
void OpenDatabaseList();

}  // namespace krx
