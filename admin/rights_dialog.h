// "Uprawniania dla użytkownika ...": the menu rights of one user, marked
// and cleared in a list and saved, all or nothing, when the window closes.
#pragma once
#include <string>
#include <vector>

#include "admin/user_rights.h"
#include "app/db/sql.h"
#include "tesselkit/listbox.h"
#include "tesselkit/window.h"

namespace krx {

// The window's commands.
inline constexpr std::uint16_t kCmToggleRight = 10006;
inline constexpr std::uint16_t kCmAllRights = 230;
inline constexpr std::uint16_t kCmNoRights = 231;

class TAccListBox : public TListBox {
 public:
  TAccListBox(TRectangle rect, TScrollBar* bar, const std::vector<AccItem>& items);
  const char* ItemText(int index, int width) override;

 private:
  const std::vector<AccItem>& items_;
  std::string text_;
};

class TUzytAccDial : public TDialog {
 public:
  // Builds the window and reads the rights of user `user_id` on `conn`,
  // which must outlive the window.
  TUzytAccDial(TRectangle rect, const char* title, SqlConnection& conn, long user_id);
  void HandleEvent(TEventRecord* event) override;

  // Replaces the user's rights by the marked ones in one transaction; a
  // failure is shown and leaves the rights as they were.
  bool SaveRights();

 private:
  void LoadRights();
  // Shows the marks again after a change.
  void ShowMarks();

  SqlConnection& conn_;
  long user_id_;
  std::vector<AccItem> items_;
  TAccListBox* list_ = nullptr;
};

// The rights window of user `user_id`, run modally; it saves when it
// closes, however it is closed. Nothing opens when the user is gone.
void EditUserRights(SqlConnection& conn, long user_id);

}  // namespace krx
