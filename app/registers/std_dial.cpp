/*
 * Shows query results in a list window and turns its action buttons into calls of virtual methods.
 * Reload builds the statement, FetchRows formats each row through FormatRow into a new collection,
 * and InstallRows swaps that collection in and sets the focus and the commands that need a row.
 * The old rows stay until the new ones are complete, so a failed query changes nothing in the
 * list. Both dialog classes share these helpers; they differ in that one picks its query by list
 * kind and reloads when the kind changes, while the other has a single text. The query texts must
 * be set before Reload, which does nothing without one.
 */
#include "app/registers/std_dial.h"

#include <functional>

#include "app/toolkit/toolkit_display.h"
#include "tesselkit/busybox.h"
#include "tesselkit/event.h"
#include "tesselkit/literal.h"
#include "tesselkit/msgbox.h"
#include "tesselkit/scrollbar.h"

namespace krx {

namespace {

// InsertButtons gives these numbers to the buttons and RunAction turns them back into method
// calls, so a new action needs an entry in both.
constexpr std::uint16_t kCmAdd = 200;
constexpr std::uint16_t kCmDelete = 201;
constexpr std::uint16_t kCmChange = 202;
constexpr std::uint16_t kCmPrint = 203;
constexpr std::uint16_t kCmFilter = 204;
constexpr std::uint16_t kCmExport = 205;
constexpr std::uint16_t kCmCustom = 206;

// Stands in for pure virtual methods: a subclass may leave out an action and still compile, and
// choosing that action shows this message.
void MissingOverride() { MessageBox("^cERROR^n^cVirtual function !?", mf::kInformation | mf::kOKButton); }

// The action buttons in the order they stand, then "Zamknij"; returns it.
TButton* InsertButtons(TDialog* dialog, std::uint16_t flags, const std::string& customLabel) {
  struct Button {
    std::uint16_t flag;
    const char* label;  // code page 852; null: the custom label
    std::uint16_t command;
  };
  const Button buttons[] = {
      {regbtn::kAdd, "~D~odaj", kCmAdd},          {regbtn::kChange, "Zmi~e~ń"_cp852, kCmChange},
      {regbtn::kCustom, nullptr, kCmCustom},      {regbtn::kDelete, "~U~suń"_cp852, kCmDelete},
      {regbtn::kPrint, "D~r~ukuj", kCmPrint},     {regbtn::kFilter, "~F~iltr", kCmFilter},
      {regbtn::kExport, "Do ~p~liku", kCmExport},
  };
  // Buttons are 11 wide and 12 apart, and one that is not asked for leaves no gap: kAdd with
  // kDelete gives columns 2 and 14. Up to five fit in front of "Zamknij", the fifth running from
  // 50 to 61.
  int x = 2;
  for (const Button& button : buttons) {
    if (!(flags & button.flag)) continue;
    const std::string label = button.label != nullptr ? ToDisplayCharset(button.label) : customLabel;
    dialog->Insert(new TButton(TRectangle(x, 18, x + 11, 20), label.c_str(), button.command, 0));
    x += 12;
  }
  TButton* close = new TButton(TRectangle(63, 18, 74, 20), "Zamknij", cm::kCancel, 0);
  dialog->Insert(close);
  return close;
}

// Runs the reload's statement and formats its rows into a new collection
// in the order of the result; null when the statement failed (reported).
// A collection holds at most TCollection::kMaxCount rows: the rows past it
// are not formatted (the collection would refuse them), `cut` tells.
TCollection* FetchRows(const SqlStatement& sql, const SqlSite& site,
                       const std::function<TLBItem*(const SqlResult&)>& format, bool& cut) {
  // The busy box closes on every way out.
  struct Busy {
    Busy() { OpenBusyBox(0, nullptr); }
    ~Busy() { CloseBusyBox(); }
  } busy;
  auto result = ProgramConnection().Query(sql, site);
  if (!result) return nullptr;
  // In the loop the count is tested before Next, so no row is fetched that could not be stored.
  auto* rows = new TCollection;
  while (rows->Count() < TCollection::kMaxCount && result->Next()) rows->Insert(format(*result));
  // Compares the whole result with what was kept: with a limit of 65535, a result of 70000 rows
  // sets `cut` and one of exactly 65535 does not.
  cut = result->RowCount() > static_cast<std::uint64_t>(rows->Count());
  return rows;
}

// Said once the busy box is gone and the rows are in the list.
void TellListCut() {
  MessageBox(ToDisplayCharset("^cLista pokazuje tylko pierwsze^n^c65535 pozycji.^n^cUstaw filtr, aby zawęzić listę."_cp852)
                 .c_str(),
             mf::kInformation | mf::kOKButton);
}

// Hands fresh rows to the list, keeps the focused row (lowered to the
// last), sets Zmień and Usuń for every window that issues them, and gives
// the focus to the list, or to "Zamknij" when the list is empty.
void InstallRows(TDialog* dialog, TListBox* list, TButton* close, TCollection*& rows, TCollection* fresh) {
  // Read before ReplaceList changes the list. The position is kept, not the record: with row 7
  // focused and five rows coming back, the focus goes to row 4.
  const int remembered = list->range != 0 ? list->focused : 0;
  list->ReplaceList(fresh);  // disposes of the old rows
  // `rows` is the dialog's own pointer and still names the disposed collection here. It must be
  // renewed before SetFocusedItem, whose broadcast and drawing can lead back to the row texts.
  rows = fresh;
  const int count = fresh->Count();
  if (count > 0) {
    AllowCommand(&gCommands, kCmChange);
    AllowCommand(&gCommands, kCmDelete);
    list->SetFocusedItem(remembered < count ? remembered : count - 1);
  } else {
    // Only the two commands that work on a row are blocked, so an entry can still be added to an
    // empty list.
    BlockCommand(&gCommands, kCmChange);
    BlockCommand(&gCommands, kCmDelete);
  }
  TView* target = count > 0 ? static_cast<TView*>(list) : close;
  if (dialog->owner == nullptr) {
    // Not on the screen yet: the modal loop focuses and draws it.
    dialog->FocusSubview(target);
    return;
  }
  SendEvent(dialog, evkind::kBroadcast, list->focused != 0 && count > 0 ? cm::kReceivedFocus : cm::kReleasedFocus,
            target);
  dialog->MarkEventHandled(&gEvent);
  dialog->DrawAll();
  if (gScreen != nullptr) gScreen->FlushView(dialog);
}

// Commands 200-206 to the action they stand for; false for any other.
template <class Register>
bool RunAction(Register* dial, std::uint16_t command) {
  // A template because the two dialog classes declare the actions separately, with no common base
  // that has them. The result only says that the number was known, not that the action changed
  // anything.
  switch (command) {
    case kCmAdd: dial->AddEntry(); return true;
    case kCmDelete: dial->DeleteEntry(); return true;
    case kCmChange: dial->ChangeEntry(); return true;
    case kCmPrint: dial->PrintList(); return true;
    case kCmFilter: dial->FilterList(); return true;
    case kCmExport: dial->ExportList(); return true;
    case kCmCustom: dial->CustomCommand(); return true;
    default: return false;
  }
}

// The list box leaves the rows to the dialog.
void DisposeRows(TCollection*& rows) {
  if (rows != nullptr) rows->DisposeObject(rows);
  // Cleared so that a later call does nothing and the row helpers below answer with null or 0.
  rows = nullptr;
}

TLBItem* ItemAt(TCollection* rows, int index) {
  if (rows == nullptr || index < 0 || index >= rows->Count()) return nullptr;
  // The cast holds because FetchRows, which fills the collection, inserts only what FormatRow
  // returns, a TLBItem.
  return static_cast<TLBItem*>(rows->ItemAt(index));
}

const char* TextAt(TCollection* rows, int index) {
  const TLBItem* item = ItemAt(rows, index);
  return item != nullptr ? item->text : nullptr;
}

long FocusedIdOf(const TListBox* list, TCollection* rows) {
  // Also covers a dialog whose parts are already released, where the list pointer is null. Callers
  // take 0 as "no row", so a row formatted with ID 0 looks the same to them.
  if (list == nullptr || list->range == 0) return 0;
  const TLBItem* item = ItemAt(rows, list->focused);
  return item != nullptr ? item->index : 0;
}

}  // namespace

TLBItem* NewRowItem(std::string_view text, long id) {
  auto* item = new TLBItem;
  // The detour through std::string supplies the terminating zero, which a string_view need not
  // have.
  item->text = DupString(std::string(text).c_str());
  item->index = static_cast<std::int32_t>(id);
  return item;
}

// ---------------------------------------------------------------- TStdDial2

TStdDial2::TStdDial2(TRectangle rect, const char* title, std::uint16_t flags, std::int32_t listId,
                     const char* customLabel)
    : TDialog(rect, title) {
  if (customLabel != nullptr) custom_label_ = customLabel;
  options |= of::kCentreX | of::kCentreY;
  TScrollBar* bar = new TScrollBar(TRectangle(74, 2, 74, 16));
  listBox = new TSQLListBox(TRectangle(2, 2, 73, 16), 1, bar, listId);
  // Both callbacks go through this dialog to rows_, so they follow each reload without being set
  // again. ItemText and SearchText are not virtual: a subclass that searches by another text has
  // to replace the `search` callback.
  listBox->display = [this](int index) { return ItemText(index); };
  listBox->search = [this](int index) { return SearchText(index); };
  Insert(bar);
  Insert(listBox);
  closeButton = InsertButtons(this, flags, custom_label_);
}

void TStdDial2::SetSelect(unsigned kind, std::string_view text) {
  // Kinds count from 0 in the order of the names given to SetListKinds. A number past the array is
  // ignored without a message.
  if (kind < select_.size()) select_[kind] = text;
}

void TStdDial2::SetOrderBy(unsigned kind, std::string_view text) {
  if (kind < order_.size()) order_[kind] = text;
}

void TStdDial2::SetWhere(std::optional<std::string_view> condition, bool andFlag) {
  where_.clear();
  // The keyword is stored with the condition: "Filia_ID=3" with andFlag becomes "AND Filia_ID=3".
  // One text serves every kind, so the selects must agree on having a WHERE of their own. An empty
  // condition still leaves the bare keyword; only nullopt clears it. The list changes at the next
  // Reload.
  if (condition) where_ = (andFlag ? "AND " : "WHERE ") + std::string(*condition);
}

void TStdDial2::Reload() {
  const unsigned kind = listBox->GetListKind();
  if (kind >= select_.size() || select_[kind].empty()) return;
  // The texts the register was given, SQL its program built whole.
  SqlStatement sql(ProgramConnection());
  // Raw takes the text as it stands, so typed values must be escaped before they get into a select
  // or filter. The parts join in SQL's order: select, then the filter, then ORDER BY with the
  // current kind's columns.
  sql.Raw(select_[kind]);
  if (!where_.empty()) sql.Add(" ").Raw(where_);
  if (!order_[kind].empty()) sql.Add(" ORDER BY ").Raw(order_[kind]);
  bool cut = false;
  TCollection* fresh =
      FetchRows(sql, {"u_stddial2", 226, 233}, [this](const SqlResult& row) { return FormatRow(row); }, cut);
  // rows_ and the list are still untouched here, so the window goes on showing the previous
  // result.
  if (fresh == nullptr) return;
  InstallRows(this, listBox, closeButton, rows_, fresh);
  if (cut) TellListCut();
}

const char* TStdDial2::ItemText(int index) const { return TextAt(rows_, index); }

const char* TStdDial2::SearchText(int index) const { return TextAt(rows_, index); }

long TStdDial2::FocusedId() const { return FocusedIdOf(listBox, rows_); }

int TStdDial2::RowCount() const { return rows_ != nullptr ? rows_->Count() : 0; }

void TStdDial2::UpdateHeader(bool) { MissingOverride(); }
void TStdDial2::AddEntry() { MissingOverride(); }
void TStdDial2::DeleteEntry() { MissingOverride(); }
void TStdDial2::ChangeEntry() { MissingOverride(); }
void TStdDial2::PrintList() { MissingOverride(); }
void TStdDial2::FilterList() { MissingOverride(); }
void TStdDial2::ExportList() { MissingOverride(); }
void TStdDial2::CustomCommand() { MissingOverride(); }

TLBItem* TStdDial2::FormatRow(const SqlResult&) {
  MissingOverride();
  // FetchRows inserts whatever comes back, so an empty line with ID 0 is returned even here.
  return NewRowItem({}, 0);
}

void TStdDial2::HandleEvent(TEventRecord* event) {
  // The base dialog goes first; the tests below work on what it has left in the event.
  TDialog::HandleEvent(event);
  if (event->kind == evkind::kBroadcast && event->command == kCmListKindChanged) {
    // The list box has already stored the new kind when this broadcast arrives, so both Reload and
    // the header use it.
    Reload();
    UpdateHeader(true);
    MarkEventHandled(event);
    return;
  }
  if (event->kind == evkind::kCommand && RunAction(this, event->command)) MarkEventHandled(event);
}

void TStdDial2::ReleaseParts() {
  // The rows go first and the pointers are cleared before the base class releases the views. A
  // text asked for during that release then comes back as null instead of from a freed item.
  DisposeRows(rows_);
  listBox = nullptr;
  closeButton = nullptr;
  TDialog::ReleaseParts();
}

// ---------------------------------------------------------------- TStdDial

TStdDial::TStdDial(TRectangle rect, const char* title, std::uint16_t flags, const char* customLabel)
    : TDialog(rect, title) {
  if (customLabel != nullptr) custom_label_ = customLabel;
  options |= of::kCentreX | of::kCentreY;
  TScrollBar* bar = new TScrollBar(TRectangle(74, 2, 74, 16));
  // This list gets no callbacks and has no kinds; it works from the collection InstallRows hands
  // it.
  listBox = new TIdxListBox(TRectangle(2, 2, 73, 16), 1, bar);
  Insert(bar);
  Insert(listBox);
  closeButton = InsertButtons(this, flags, custom_label_);
}

// Takes the complete statement, filter and order included, since Reload adds nothing to it.
void TStdDial::SetQuery(std::string_view text) { query_ = text; }

void TStdDial::Reload() {
  if (query_.empty()) return;
  SqlStatement sql(ProgramConnection());
  sql.Raw(query_);
  bool cut = false;
  TCollection* fresh =
      FetchRows(sql, {"u_stddial", 179, 186}, [this](const SqlResult& row) { return FormatRow(row); }, cut);
  if (fresh == nullptr) return;
  InstallRows(this, listBox, closeButton, rows_, fresh);
  if (cut) TellListCut();
}

long TStdDial::FocusedId() const { return FocusedIdOf(listBox, rows_); }

int TStdDial::RowCount() const { return rows_ != nullptr ? rows_->Count() : 0; }

void TStdDial::AddEntry() { MissingOverride(); }
void TStdDial::DeleteEntry() { MissingOverride(); }
void TStdDial::ChangeEntry() { MissingOverride(); }
void TStdDial::PrintList() { MissingOverride(); }
void TStdDial::FilterList() { MissingOverride(); }
void TStdDial::ExportList() { MissingOverride(); }
void TStdDial::CustomCommand() { MissingOverride(); }

TLBItem* TStdDial::FormatRow(const SqlResult&) {
  MissingOverride();
  return NewRowItem({}, 0);
}

void TStdDial::HandleEvent(TEventRecord* event) {
  TDialog::HandleEvent(event);
  // Only the action commands matter here, as this dialog has no list kinds to switch.
  if (event->kind == evkind::kCommand && RunAction(this, event->command)) MarkEventHandled(event);
}

void TStdDial::ReleaseParts() {
  DisposeRows(rows_);
  listBox = nullptr;
  closeButton = nullptr;
  TDialog::ReleaseParts();
}

}  // namespace krx
