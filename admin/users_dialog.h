// "Użytkownicy": the rows of Uzyt, and from them a user added, a user's
// data, login and password changed, a user deleted, and the user's menu
// rights edited.
#pragma once
#include <optional>
#include <string>

#include "app/db/sql.h"
#include "tesselkit/button.h"
#include "tesselkit/listbox.h"
#include "tesselkit/window.h"

namespace krx {

// The window's commands.
inline constexpr std::uint16_t kCmAddUser = 10005;
inline constexpr std::uint16_t kCmChangeUser = 10006;
inline constexpr std::uint16_t kCmDeleteUser = 10007;
inline constexpr std::uint16_t kCmUserRights = 230;

class TUzytDial : public TDialog {
 public:
  // What the user form gives on OK. The password is hashed at once and
  // only the hash is kept (empty: none typed).
  struct UserRecord {
    std::string login, imie, nazwisko, kasjer, pass_hash;
    unsigned access = 0;
  };

  // Builds the window, connects to `krx` (a failed connection shows at the
  // first statement) and loads the list.
  TUzytDial(TRectangle rect, const char* title);
  // Disconnects, then releases the window.
  void ReleaseParts() override;
  void HandleEvent(TEventRecord* event) override;

  void LoadList();
  void AddUser();
  void ChangeUser();
  // The focused user, after a question naming them: the Uzyt row and its
  // UzytAcc rights go together (no other table refers to a user); the
  // user's files stay. Nothing with an empty list.
  void DeleteUser();
  // The focused user's menu rights; nothing with an empty list.
  void EditRights();

 private:
  // Writes the user `id` (0: a new one) unless another user has the login
  // (told); the login as stored afterwards, or nothing when nothing was
  // written.
  bool Store(long id, const UserRecord& user, std::string& stored_login);
  // The focused user's id (0 with an empty list) and the row `select`
  // reads for it, as the current row; nothing when the list is empty or
  // there is no row (a failed statement is shown).
  std::optional<SqlResult> ReadFocusedUser(SqlText<long> select, long& id);

  SqlConnection conn_;
  TIdxListBox* list_ = nullptr;
  TButton* close_ = nullptr;
};

// Command 30003: the window, run modally and destroyed.
void OpenUserList();

}  // namespace krx
