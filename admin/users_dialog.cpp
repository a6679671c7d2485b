#include "admin/users_dialog.h"

#include <string.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "admin/admin_ui.h"
#include "admin/local_server.h"
#include "admin/rights_dialog.h"
#include "admin/user_notes.h"
#include "app/db/password.h"
#include "app/db/txn.h"
#include "app/session/login.h"
#include "app/toolkit/toolkit_display.h"
#include "tesselkit/cluster.h"
#include "tesselkit/collection.h"
#include "tesselkit/application.h"
#include "tesselkit/column.h"
#include "tesselkit/desktop.h"
#include "tesselkit/label.h"
#include "tesselkit/literal.h"
#include "tesselkit/statictext.h"
#include "tesselkit/validator.h"

namespace krx {

namespace {

constexpr int kLoginLength = 10;
constexpr int kImieLength = 10;
constexpr int kNazwiskoLength = 20;
constexpr int kPasswordLength = 10;
constexpr int kKasjerLength = 40;

std::string D(const char* cp852) { return ToDisplayCharset(cp852); }

std::string Home() {
  const char* home = std::getenv("HOME");
  return home != nullptr ? home : "";
}

constexpr const char* kLoginTaken = "^cTaki login już istnieje."_cp852;

// Whether a user other than `id` (0: none) has `login`, as the server
// compares logins; nothing when the statement failed (shown).
std::optional<bool> LoginTaken(SqlConnection& conn, std::string_view login, long id) {
  SqlStatement taken(conn, "SELECT ID FROM Uzyt WHERE Login=? AND ID<>?", login, id);
  auto others = conn.Query(taken, {});
  if (!others) return std::nullopt;
  return others->RowCount() > 0;
}

// The login line's check: a login that may not be given, or that a user
// other than `id` has, is refused inside the form, so that nothing typed
// into it is lost; the box names the refused character. A failed look-up
// refuses too (its error was shown): the form keeps what was typed.
class TLoginValidator : public TValidator {
 public:
  TLoginValidator(SqlConnection& conn, long id) : TValidator(1), conn_(conn), id_(id) {}
  int CheckValue() override {
    refusal_.reset();
    if (RequiredAndEmpty()) return 0;
    refusal_ = LoginRefusal(Text());
    if (!refusal_) {
      const std::optional<bool> taken = LoginTaken(conn_, Text(), id_);
      if (!taken) {
        refusal_.emplace();
      } else if (*taken) {
        refusal_ = kLoginTaken;
      }
    }
    return refusal_ ? 0 : 1;
  }
  void Error() override {
    if (RequiredAndEmpty()) {
      TValidator::Error();
    } else if (refusal_ && !refusal_->empty()) {
      ShowErrorBox(*refusal_);
    }
  }

 private:
  SqlConnection& conn_;
  long id_;
  // Why CheckValue refused; empty when the look-up failed.
  std::optional<std::string> refusal_;
};

// The user form, 37x16, centred, with its controls.
struct UserForm {
  TDialog* dialog;
  TInputLine* login;
  TInputLine* imie;
  TInputLine* nazwisko;
  TCheckBoxes* access;
  TInputLine* password;
  TInputLine* kasjer;
};

// The password is required in the add form only: an empty one in the
// change form keeps the stored hash. The login is checked against the
// users other than `id` (0 in the add form) on `conn`.
UserForm MakeUserForm(const char* title, const char* ok_text, bool password_required, SqlConnection& conn, long id) {
  UserForm f{};
  f.dialog = new TDialog(TRectangle(0, 0, 37, 16), D(title).c_str());
  f.dialog->options |= of::kCentreX | of::kCentreY;
  f.login = new TInputLine(TRectangle(14, 2, 25, 3), kLoginLength);
  f.login->SetValidator(new TLoginValidator(conn, id));
  f.imie = RequiredLine(TRectangle(14, 3, 25, 4), kImieLength);
  f.nazwisko = RequiredLine(TRectangle(14, 4, 35, 5), kNazwiskoLength);
  f.access = new TCheckBoxes(TRectangle(2, 6, 35, 9),
                             MakeStrItem(D("Dostęp do modułu KRX-Magazyn"_cp852).c_str(),
                                         MakeStrItem(D("Dostęp do modułu krx-pkpir"_cp852).c_str(), nullptr)));
  f.password = new THasloInputLine(TRectangle(14, 10, 25, 11), kPasswordLength);
  if (password_required) f.password->SetValidator(new TValidator(1));
  f.kasjer = RequiredLine(TRectangle(14, 12, 35, 13), kKasjerLength);
  TDialog* d = f.dialog;
  d->Insert(new TLabel(TRectangle(6, 2, 13, 3), "Login:", f.login));
  d->Insert(f.login);
  d->Insert(new TLabel(TRectangle(7, 3, 13, 4), D("Imię:"_cp852).c_str(), f.imie));
  d->Insert(f.imie);
  d->Insert(new TLabel(TRectangle(3, 4, 13, 5), "Nazwisko:", f.nazwisko));
  d->Insert(f.nazwisko);
  d->Insert(f.access);
  d->Insert(new TLabel(TRectangle(6, 10, 13, 11), D("Hasło:"_cp852).c_str(), f.password));
  d->Insert(f.password);
  d->Insert(new TLabel(TRectangle(2, 12, 13, 13), "ID Kasjera:", f.kasjer));
  d->Insert(f.kasjer);
  d->Insert(new TButton(TRectangle(11, 14, 22, 16), ok_text, cm::kOK, bf::kDefault));
  d->Insert(new TButton(TRectangle(23, 14, 34, 16), D("Porzuć"_cp852).c_str(), cm::kCancel, 0));
  d->FocusSubview(f.login);
  return f;
}

// Runs the form. On OK its values, with the typed password turned into a
// new hash; the typed password is wiped in every case. Nothing when the
// form was left, or the password could not be hashed (told).
std::optional<TUzytDial::UserRecord> RunUserForm(UserForm& f) {
  const bool ok = gDeskTop->RunModal(f.dialog) == cm::kOK;
  std::optional<TUzytDial::UserRecord> user;
  if (ok) {
    TUzytDial::UserRecord r;
    r.login = LineText(f.login);
    r.imie = LineText(f.imie);
    r.nazwisko = LineText(f.nazwisko);
    r.kasjer = LineText(f.kasjer);
    r.access = f.access->value;
    const char* typed = f.password->text != nullptr ? f.password->text : "";
    bool hashed = true;
    if (*typed != '\0') {
      std::optional<std::string> hash = MakePasswordHash(typed);
      hashed = hash.has_value();
      if (hashed) r.pass_hash = std::move(*hash);
    }
    if (hashed) user = std::move(r);
  }
  if (f.password->text != nullptr) explicit_bzero(f.password->text, f.password->maxLen + 1u);
  f.dialog->DisposeObject(f.dialog);
  if (ok && !user) ShowErrorBox("^cDane NIE zostały zapisane!"_cp852);
  return user;
}

// "Usuń użytkownika": the user's login and names, laid out as in the user
// form, with "Usuń" (the default, focused: Enter deletes, as the registers'
// delete form does) and "Porzuć". True on "Usuń".
bool ConfirmDelete(std::string_view login, std::string_view imie, std::string_view nazwisko) {
  auto* form = new TDialog(TRectangle(0, 0, 37, 9), D("Usuń użytkownika"_cp852).c_str());
  form->options |= of::kCentreX | of::kCentreY;
  const struct {
    TRectangle label;
    const char* text;
    std::string_view value;
  } rows[] = {{TRectangle(6, 2, 13, 3), "Login:", login},
              {TRectangle(7, 3, 13, 4), "Imię:"_cp852, imie},
              {TRectangle(3, 4, 13, 5), "Nazwisko:", nazwisko}};
  for (const auto& row : rows) {
    const int y = row.label.a.y;
    form->Insert(new TStaticText(row.label, D(row.text).c_str()));
    form->Insert(new TStaticText(TRectangle(15, y, 35, y + 1), ToDisplayCharset(row.value).c_str()));
  }
  auto* remove = new TButton(TRectangle(11, 6, 22, 8), D("Usuń"_cp852).c_str(), cm::kOK, bf::kDefault);
  form->Insert(remove);
  form->Insert(new TButton(TRectangle(23, 6, 34, 8), D("Porzuć"_cp852).c_str(), cm::kCancel, 0));
  form->FocusSubview(remove);
  const bool confirmed = gDeskTop->RunModal(form) == cm::kOK;
  form->DisposeObject(form);
  return confirmed;
}

}  // namespace

TUzytDial::TUzytDial(TRectangle rect, const char* title) : TDialog(rect, title) {
  options |= of::kCentreX | of::kCentreY;
  const char vline = VerticalLine();
  list_ = new TIdxListBox(TRectangle(2, 3, 62, 11), 1, nullptr);
  Insert(list_);
  char label[64];
  std::snprintf(label, sizeof label, "Login     %c%s      %cNazwisko", vline, D("Imię"_cp852).c_str(), vline);
  Insert(new TLabel(TRectangle(3, 2, 34, 3), label, list_));
  Insert(new TButton(TRectangle(2, 13, 13, 15), D("Zmi~e~ń"_cp852).c_str(), kCmChangeUser, bf::kDefault));
  Insert(new TButton(TRectangle(14, 13, 25, 15), "~D~odaj", kCmAddUser, 0));
  Insert(new TButton(TRectangle(26, 13, 37, 15), D("~U~suń"_cp852).c_str(), kCmDeleteUser, 0));
  Insert(new TButton(TRectangle(2, 15, 25, 17), "Upr~w~nienia do MG", kCmUserRights, 0));
  close_ = new TButton(TRectangle(50, 13, 61, 15), "Zamknij", cm::kCancel, 0);
  Insert(close_);
  // A failed connection shows at the first statement.
  ConnectLocalServer(conn_, "krx");
  LoadList();
}

void TUzytDial::ReleaseParts() {
  DisconnectLocalServer(conn_);
  TDialog::ReleaseParts();
}

void TUzytDial::HandleEvent(TEventRecord* event) {
  TDialog::HandleEvent(event);
  if (event->kind != evkind::kCommand) return;
  switch (event->command) {
    case kCmChangeUser: ChangeUser(); break;
    case kCmAddUser: AddUser(); break;
    case kCmUserRights: EditRights(); break;
    case kCmDeleteUser: DeleteUser(); break;
    default: return;
  }
  MarkEventHandled(event);
}

void TUzytDial::LoadList() {
  auto rows = conn_.Query("SELECT ID,Login,Imie,Nazwisko FROM Uzyt", {});
  if (!rows) return;
  const char vline = VerticalLine();
  auto* items = new TCollection;
  while (rows->Next()) {
    char text[128];
    std::snprintf(text, sizeof text, "%s%c%s%c%s", FitColumn(ToDisplayCharset(rows->Text(1)), 10).c_str(), vline,
                  FitColumn(ToDisplayCharset(rows->Text(2)), 10).c_str(), vline,
                  ToDisplayCharset(rows->Text(3)).c_str());
    auto* item = new TLBItem;
    item->text = DupString(text);
    item->index = static_cast<std::int32_t>(std::atol(rows->CStr(0)));
    items->Insert(item);
  }
  ShowReloadedList(this, list_, items, close_);
}

bool TUzytDial::Store(long id, const UserRecord& user, std::string& stored_login) {
  // Files are named by the login: a login another user has, as the server
  // compares them, would hand that user's notes over. The form refused it
  // already; another administrator may have given it since.
  const std::optional<bool> taken = LoginTaken(conn_, user.login, id);
  if (!taken) return false;
  if (*taken) {
    ShowErrorBox(kLoginTaken);
    return false;
  }
  SqlStatement write(conn_);
  if (id == 0) {
    write.Add("INSERT INTO Uzyt (Login,Imie,Nazwisko,Access,Pass,Kasjer) VALUES (?,?,?,?,?,?)", user.login, user.imie,
              user.nazwisko, user.access, user.pass_hash, user.kasjer);
  } else {
    write.Add("UPDATE Uzyt SET Login=?,Imie=?,Nazwisko=?,Access=?", user.login, user.imie, user.nazwisko, user.access);
    // An empty password field keeps the stored hash.
    if (!user.pass_hash.empty()) write.Add(",Pass=?", user.pass_hash);
    write.Add(",Kasjer=? WHERE ID=?", user.kasjer, id);
  }
  if (!conn_.Execute(write, {})) return false;
  if (id == 0) {
    const std::optional<long long> new_id = conn_.LastInsertId({});
    if (!new_id) return false;
    id = static_cast<long>(*new_id);
  }
  SqlStatement read(conn_, "SELECT Login FROM Uzyt WHERE ID=?", id);
  auto row = conn_.Query(read, {});
  if (!row || !row->Next()) return false;
  stored_login = std::string(row->Text(0));
  return true;
}

void TUzytDial::AddUser() {
  UserForm form = MakeUserForm("Dodaj użytkownika"_cp852, "OK", true, conn_, 0);
  const std::optional<UserRecord> user = RunUserForm(form);
  if (!user) return;
  std::string stored;
  if (Store(0, *user, stored)) CopyNotesTemplate(Home(), stored);
  LoadList();
}

std::optional<SqlResult> TUzytDial::ReadFocusedUser(SqlText<long> select, long& id) {
  id = FocusedIndex(list_);
  if (id == 0) return std::nullopt;
  SqlStatement read(conn_, select, id);
  auto row = conn_.Query(read, {});
  if (!row || !row->Next()) return std::nullopt;
  return row;
}

void TUzytDial::ChangeUser() {
  long id = 0;
  auto row = ReadFocusedUser("SELECT Login,Imie,Nazwisko,Access,Kasjer FROM Uzyt WHERE ID=?", id);
  if (!row) return;
  const std::string old_login(row->Text(0));

  UserForm form = MakeUserForm("Zmień dane użytkownika"_cp852, "O~K~", false, conn_, id);
  SetLine(form.login, old_login);
  SetLine(form.imie, row->Text(1));
  SetLine(form.nazwisko, row->Text(2));
  auto access = static_cast<std::uint16_t>(std::atoi(row->CStr(3)));
  form.access->SetData(&access, __FILE__, __LINE__);
  SetLine(form.kasjer, row->Text(4));
  const std::optional<UserRecord> user = RunUserForm(form);
  if (!user) return;
  std::string stored;
  if (Store(id, *user, stored) && stored != old_login) MoveNotesFile(Home(), old_login, stored);
  LoadList();
}

void TUzytDial::DeleteUser() {
  long id = 0;
  auto row = ReadFocusedUser("SELECT Login,Imie,Nazwisko FROM Uzyt WHERE ID=?", id);
  if (!row) return;
  if (!ConfirmDelete(row->Text(0), row->Text(1), row->Text(2))) return;
  // Both go or neither: rights left without their user would be rows
  // nothing reads.
  TransactionGuard guard(conn_, {{"Uzyt", LockMode::kWrite}, {"UzytAcc", LockMode::kWrite}}, {});
  SqlStatement rights(conn_, "DELETE FROM UzytAcc WHERE Uzyt_ID=?", id);
  guard.Execute(rights, {});
  SqlStatement user(conn_, "DELETE FROM Uzyt WHERE ID=?", id);
  guard.Execute(user, {});
  if (!guard.Commit({})) ShowErrorBox("^cUżytkownik NIE został usunięty!"_cp852);
  LoadList();
}

void TUzytDial::EditRights() {
  const long id = FocusedIndex(list_);
  if (id != 0) EditUserRights(conn_, id);
}

void OpenUserList() {
  auto* dialog = new TUzytDial(TRectangle(0, 0, 64, 17), D("Użytkownicy"_cp852).c_str());
  gDeskTop->RunModal(dialog);
  dialog->DisposeObject(dialog);
}

}  // namespace krx
