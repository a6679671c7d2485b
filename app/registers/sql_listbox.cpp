/*
 * Finds rows by typed prefix and lets the user switch a list between named kinds, the chosen
 * number being stored in an ini file under the list's id. HandleEvent sorts the keys: typed
 * characters go to SearchPrefix, F11 to ChooseListKind, the others to the base list. A new focus
 * and a confirmed kind are both broadcast to the owner, which also supplies the row texts through
 * two callbacks. The constructor reads the stored kind, so SetListKindsFile has to run before a
 * list is built.
 */
#include "app/registers/sql_listbox.h"

#include <algorithm>
#include <cstdlib>

#include "app/toolkit/toolkit_display.h"
#include "tesselkit/application.h"
#include "tesselkit/button.h"
#include "tesselkit/cluster.h"
#include "tesselkit/desktop.h"
#include "tesselkit/ini.h"
#include "tesselkit/keys.h"
#include "tesselkit/literal.h"
#include "tesselkit/msgbox.h"
#include "tesselkit/polish.h"
#include "tesselkit/terminal.h"
#include "tesselkit/typed_key.h"
#include "tesselkit/window.h"

namespace krx {

namespace {

constexpr const char* kSection = "SQLListBox";
constexpr int kKindCount = 10;
constexpr std::size_t kMaxSearch = 80;
// Keys waiting after a miss are thrown away, at most this many.
constexpr int kDroppedKeys = 20;

void Flush(const TView* view) {
  if (gScreen != nullptr && view != nullptr) gScreen->FlushView(view);
}

// Whether `text` upper-cased starts with `prefix` (already upper-cased).
bool StartsWithUpper(const char* text, const std::string& prefix) {
  if (text == nullptr) return false;
  // The end of the text is tested before the character, so a text shorter than the prefix fails
  // without being read past its end: "No" against "NOW" stops at index 2.
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (text[i] == '\0' || UpperChar(static_cast<unsigned char>(text[i])) != static_cast<unsigned char>(prefix[i])) {
      return false;
    }
  }
  return true;
}

std::string gListKindsFile;

const std::string* UserFile() {
  if (gListKindsFile.empty()) return nullptr;
  return &gListKindsFile;
}

}  // namespace

void SetListKindsFile(std::string path) { gListKindsFile = std::move(path); }

std::vector<std::string> SplitListKinds(std::string_view names) {
  std::vector<std::string> kinds;
  std::size_t pos = 0;
  while (pos < names.size() && kinds.size() < kKindCount) {
    // The last word has no blank after it, so "not found" becomes the end of the text. Doubled
    // blanks give no empty kind: in "A  B" the second blank has end == pos and is skipped.
    const std::size_t end = std::min(names.find(' ', pos), names.size());
    if (end > pos) kinds.emplace_back(names.substr(pos, end - pos));
    pos = end + 1;
  }
  return kinds;
}

int ListKindDialogWidth(const std::vector<std::string>& kinds) {
  std::size_t widest = 0;
  for (const std::string& kind : kinds) widest = std::max(widest, kind.size());
  // A longest name of 10 gives 17 and so 24, one of 20 gives 27. The minimum also leaves room for
  // the second button, which ends at column 22.
  return std::max(24, static_cast<int>(widest) + 7);
}

TSQLListBox::TSQLListBox(TRectangle rect, std::uint16_t columns, TScrollBar* vBar, std::int32_t listId)
    : TListBox(rect, columns, vBar), list_id_(listId) {
  LoadListKind();
}

void TSQLListBox::SetListKinds(std::string_view names) {
  kind_names_ = ToDisplayCharset(names);
  // A kept kind this list does not have (an edited file) means the first.
  const std::size_t kinds = SplitListKinds(kind_names_).size();
  // Only the kind in memory is reset; the file keeps its number until the user confirms a choice.
  if (kinds != 0 && kind_ >= kinds) kind_ = 0;
}

void TSQLListBox::LoadListKind() {
  kind_ = 0;
  const std::string* file = UserFile();
  if (file == nullptr) return;
  TINIfile ini(true);
  std::string value;
  if (ini.ReadNumKey(file->c_str(), kSection, list_id_, value) != 1) return;
  // Only an edited file holds anything else; such a value means the first kind.
  const long kind = std::strtol(value.c_str(), nullptr, 10);
  // The range is tested before the narrowing, otherwise 258 would turn into kind 2. Text without
  // digits reads as 0.
  if (kind >= 0 && kind < kKindCount) kind_ = static_cast<unsigned char>(kind);
}

void TSQLListBox::SaveListKind() {
  const std::string* file = UserFile();
  if (file == nullptr) return;
  TINIfile ini(true);
  ini.WriteNumKey(file->c_str(), kSection, list_id_, std::to_string(kind_).c_str());
}

void TSQLListBox::ChooseListKind() {
  const std::vector<std::string> kinds = SplitListKinds(kind_names_);
  if (kinds.empty() || gDeskTop == nullptr) return;
  const int n = static_cast<int>(kinds.size());
  const int width = ListKindDialogWidth(kinds);
  TDialog* dialog = new TDialog(TRectangle(0, 0, width, n + 3), "Wybierz rodzaj listy");
  TStrItem* items = nullptr;
  // Built from the last name to the first, since each item takes the chain so far as its tail; the
  // button numbers then equal the kinds.
  for (int i = n - 1; i >= 0; --i) items = MakeStrItem(kinds[static_cast<std::size_t>(i)].c_str(), items);
  // One column short of the dialog's width, so the rows leave its right
  // frame whole; the marker and the longest name still fit.
  auto* radio = new TRadioButtons(TRectangle(1, 1, width - 1, n + 1), items);
  std::uint16_t value = kind_ < n ? kind_ : 0;
  radio->SetData(&value, nullptr, 0);
  dialog->Insert(radio);
  dialog->Insert(new TButton(TRectangle(1, n + 1, 10, n + 3), "~O~K", cm::kOK, bf::kDefault));
  dialog->Insert(new TButton(TRectangle(12, n + 1, 22, n + 3), ToDisplayCharset("Porzuć"_cp852).c_str(), cm::kCancel, 0));
  dialog->FocusSubview(radio);
  const std::uint16_t command = gDeskTop->RunModal(dialog);
  // The choice must be read before the dialog is disposed of, because the radio buttons go with
  // it.
  radio->GetData(&value);
  dialog->DisposeObject(dialog);
  if (command != cm::kOK) return;
  // Set before the broadcast, whose receiver asks GetListKind which query to run. OK on the
  // unchanged kind is saved and broadcast as well.
  kind_ = static_cast<unsigned char>(value);
  SaveListKind();
  DrawView();
  Flush(this);
  SendEvent(owner, evkind::kBroadcast, kCmListKindChanged, this);
  MarkEventHandled(&gEvent);
}

void TSQLListBox::ClearSearch() {
  search_text_.clear();
  if (owner != nullptr) DrawView();
}

bool TSQLListBox::SearchPrefix(unsigned char ch) {
  if (!search) return false;
  if (search_text_.size() < kMaxSearch) search_text_ += static_cast<char>(UpperChar(ch));
  // One pass over the rows, comparing in place: no copy per row.
  for (int index = 0; index < range; ++index) {
    if (!StartsWithUpper(search(index), search_text_)) continue;
    SetFocusedItem(index);
    return true;
  }
  // Stops early once no key is waiting. Without it the rest of a word typed ahead would begin a
  // new prefix.
  for (int i = 0; i < kDroppedKeys && ReadKey(nullptr) != 0; ++i) {
  }
  BeepTerminal();
  ClearSearch();
  // The message keeps its old spelling: users know it.
  MessageBox("^cnie ma takej pozycji.", mf::kInformation | mf::kOKButton);
  return false;
}

void TSQLListBox::DrawView() {
  TListBox::DrawView();
  if ((state & sf::kFocused) && focused >= topItem && focused - topItem <= pageSize) {
    // The cursor stands behind the matched characters: with three typed it is three columns right
    // of the list's edge, on the focused row.
    SetCursor(bounds.a.x + static_cast<int>(search_text_.size()), bounds.a.y + focused - topItem);
  }
}

void TSQLListBox::HandleEvent(TEventRecord* event) {
  if (event->kind != evkind::kKey || !(state & sf::kFocused) || gCtrlFlag) {
    TListBox::HandleEvent(event);
    return;
  }
  const unsigned code = event->KeyCode();
  switch (code) {
    case key::kF11:
      ClearSearch();
      MarkEventHandled(event);
      ChooseListKind();
      return;
    case key::kShiftTab: case key::kTab: case key::kEnter: case key::kHome: case key::kUp:
    case key::kPgUp: case key::kEnd: case key::kDown: case key::kPgDn:
    case key::kF1: case key::kF2: case key::kF3: case key::kF4: case key::kF5: case key::kF6:
    case key::kF7: case key::kF8: case key::kF9: case key::kF10: case key::kF12:
      // These keys can leave the found row, so the next typed character has to start a new prefix.
      // Left and Right below keep it.
      ClearSearch();
      TListBox::HandleEvent(event);
      return;
    case key::kLeft: case key::kRight:
      TListBox::HandleEvent(event);
      return;
    default:
      break;
  }
  // A blank counts as part of the prefix only after another character, as in "JAN K"; as the first
  // key it goes to the base list.
  if (code == key::kSpace && search_text_.empty()) {
    ClearSearch();
    TListBox::HandleEvent(event);
    return;
  }
  // Only typed characters search: Esc, Ins, Del and the like keep their
  // meaning for the dialog and never ring "not found".
  const bool typed = code == key::kSpace || (IsTypedCharacter(event) && event->charCode >= 0x20);
  if (typed && SearchPrefix(event->charCode)) {
    MarkEventHandled(event);
    ShowMove();
    return;
  }
  TListBox::HandleEvent(event);
}

void TSQLListBox::SetFocusedItem(int index) {
  TListBox::SetFocusedItem(index);
  // Sent after the base class has moved the focus, so a receiver that asks for the focused row
  // gets the new one.
  SendEvent(owner, evkind::kBroadcast, kCmFocusedRowChanged, this);
  MarkEventHandled(&gEvent);
}

const char* TSQLListBox::ItemText(int index, int) {
  const char* text = display ? display(index) : nullptr;
  return text != nullptr ? text : " ";
}

}  // namespace krx
