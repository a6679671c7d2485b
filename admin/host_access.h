// "Dostęp do bazy danych": the hosts that the server's grant table lets use
// one company database, and a grant or revoke for the option file's
// account at a typed host.
#pragma once
#include <string>
#include <string_view>

#include "app/db/sql.h"
#include "tesselkit/listbox.h"
#include "tesselkit/window.h"

namespace krx {

inline constexpr std::uint16_t kCmGrantHost = 10000;
inline constexpr std::uint16_t kCmRevokeHost = 10001;

class TAccessDial : public TDialog {
 public:
  // Works on `conn` (the databases window's); loads the list of `db_name`.
  TAccessDial(TRectangle rect, const char* title, SqlConnection& conn, std::string db_name);
  void HandleEvent(TEventRecord* event) override;

  void LoadList();
  void GrantHost();
  void RevokeHost();

 private:
  void ChangeHost(bool grant);

  SqlConnection& conn_;
  std::string db_name_;
  TIdxListBox* list_ = nullptr;
};

// The box text (code page 852) for a grant the server refused because it
// has no account `user`@`host` (it makes none on GRANT): which account is
// missing, and that the server's administrator creates it first.
std::string MissingAccountText(std::string_view user, std::string_view host);

// Grants (or revokes) all privileges on `db` to `user`@`host` on `conn`.
// A grant to an account the server lacks is told with MissingAccountText;
// every other failure opens the SQL error window. True when the server
// took it.
bool ChangeAccountGrant(SqlConnection& conn, bool grant, std::string_view db, std::string_view user,
                        std::string_view host);

}  // namespace krx
