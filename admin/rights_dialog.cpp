/*
 * Shows one user's menu rights as a list and stores the marked ones after the window has closed.
 * The constructor reads the Menu rows into `items_` and marks those the user holds; HandleEvent
 * changes marks in memory only, and SaveRights is what writes to UzytAcc. The list box reads the
 * dialog's own `items_` through a reference, so a changed mark needs just a redraw. EditUserRights
 * keeps the order: run, save, then dispose, since the marks live in the dialog.
 */
#include "admin/rights_dialog.h"

#include <cstdlib>

#include "admin/admin_ui.h"
#include "app/db/txn.h"
#include "app/toolkit/toolkit_display.h"
#include "tesselkit/button.h"
#include "tesselkit/application.h"
#include "tesselkit/desktop.h"
#include "tesselkit/frame.h"
#include "tesselkit/literal.h"
#include "tesselkit/screen.h"

namespace krx {

// `items` is still empty when the dialog passes it here. The box keeps a reference and not a copy,
// so it sees what LoadRights adds later; the vector must outlive the box.
TAccListBox::TAccListBox(TRectangle rect, TScrollBar* bar, const std::vector<AccItem>& items)
    : TListBox(rect, 1, bar), items_(items) {}

// The pointer returned leads into `text_`, which the next call overwrites, so it is good for one
// row at a time.
const char* TAccListBox::ItemText(int index, int) {
  if (index < 0 || static_cast<std::size_t>(index) >= items_.size()) return nullptr;
  text_ = AccItemText(items_[index], FrameChars[frame::kBottomLeft], FrameChars[frame::kHLine]);
  return text_.c_str();
}

TUzytAccDial::TUzytAccDial(TRectangle rect, const char* title, SqlConnection& conn, long user_id)
    : TDialog(rect, title), conn_(conn), user_id_(user_id) {
  options |= of::kCentreX | of::kCentreY;
  auto* bar = new TScrollBar(TRectangle(77, 2, 78, 16));
  Insert(bar);
  list_ = new TAccListBox(TRectangle(1, 2, 76, 16), bar, items_);
  Insert(list_);
  Insert(new TButton(TRectangle(2, 18, 13, 20), ToDisplayCharset("~Z~mień"_cp852).c_str(), kCmToggleRight, bf::kDefault));
  Insert(new TButton(TRectangle(15, 18, 26, 20), "~W~szystko", kCmAllRights, 0));
  Insert(new TButton(TRectangle(28, 18, 39, 20), "~N~ic", kCmNoRights, 0));
  Insert(new TButton(TRectangle(66, 18, 77, 20), "Zamknij", cm::kCancel, 0));
  // Must follow the creation of `list_`, whose item count and focus LoadRights sets.
  LoadRights();
  FocusSubview(list_);
}

void TUzytAccDial::LoadRights() {
  auto menu = conn_.Query("SELECT Grupa_ID,Access_ID,Nazwa FROM Menu ORDER BY Poz", {});
  if (!menu) return;
  while (menu->Next()) {
    AccItem item;
    item.group = std::atol(menu->CStr(0));
    item.right = std::atol(menu->CStr(1));
    item.name = ToDisplayCharset(menu->Text(2));
    items_.push_back(std::move(item));
  }
  SqlStatement read(conn_, "SELECT Access_ID FROM UzytAcc WHERE Uzyt_ID=?", user_id_);
  if (auto granted = conn_.Query(read, {})) {
    std::vector<long> rights;
    while (granted->Next()) rights.push_back(std::atol(granted->CStr(0)));
    MarkGranted(items_, rights);
  }
  // Set only once `items_` is full, as the count tells the list which indexes it may ask for. An
  // empty menu has no row 0 to focus.
  list_->SetItemCount(static_cast<int>(items_.size()));
  if (!items_.empty()) list_->SetFocusedItem(0);
}

void TUzytAccDial::HandleEvent(TEventRecord* event) {
  TDialog::HandleEvent(event);
  if (event->kind == evkind::kBroadcast && event->command == cm::kListItemSelected) {
    // The sender of the broadcast is not checked, `list_` being the only list box here. With no
    // items ToggleRight finds the index out of range and changes nothing.
    ToggleRight(items_, list_->focused);
  } else if (event->kind == evkind::kCommand && event->command == kCmToggleRight) {
    ToggleRight(items_, list_->focused);
  } else if (event->kind == evkind::kCommand && (event->command == kCmAllRights || event->command == kCmNoRights)) {
    SetAllRights(items_, event->command == kCmAllRights);
  } else {
    return;
  }
  ShowMarks();
  MarkEventHandled(event);
}

void TUzytAccDial::ShowMarks() {
  DrawViewNow(list_);
}

bool TUzytAccDial::SaveRights() {
  // All or nothing: a failure half-way must not leave the user with part
  // of the rights.
  TransactionGuard guard(conn_, {{"UzytAcc", LockMode::kWrite}}, {});
  // Clears and writes anew instead of comparing: with rights 3 and 5 stored and 5 and 7 marked,
  // both old rows go and 5 and 7 are inserted.
  SqlStatement clear(conn_, "DELETE FROM UzytAcc WHERE Uzyt_ID=?", user_id_);
  guard.Execute(clear, {});
  for (const AccItem& item : items_) {
    // Single results are not looked at: ok() stops the loop after a failure, the delete's
    // included, and Commit gives the final answer.
    if (!guard.ok()) break;
    // A heading can be marked too, when MarkGranted found its number among the user's rights. The
    // window's commands leave that mark alone, so the right is written back here.
    if (!item.marked) continue;
    SqlStatement grant(conn_, "INSERT INTO UzytAcc SET Uzyt_ID=?, Access_ID=?", user_id_, item.right);
    guard.Execute(grant, {});
  }
  if (guard.Commit({})) return true;
  ShowErrorBox("^cDane NIE zostały zapisane!"_cp852);
  return false;
}

void EditUserRights(SqlConnection& conn, long user_id) {
  SqlStatement read(conn, "SELECT Imie,Nazwisko FROM Uzyt WHERE ID=?", user_id);
  auto row = conn.Query(read, {});
  if (!row || !row->Next()) return;
  const std::string title = "Uprawniania dla użytkownika "_cp852 + std::string(row->Text(0)) + " " +
                            std::string(row->Text(1));
  auto* dialog = new TUzytAccDial(TRectangle(0, 0, 78, 20), ToDisplayCharset(title).c_str(), conn, user_id);
  gDeskTop->RunModal(dialog);
  dialog->SaveRights();
  dialog->DisposeObject(dialog);
}

}  // namespace krx
