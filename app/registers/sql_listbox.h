// The list box of the program's registers: item texts come from the owner
// (which keeps the rows), F11 switches between up to ten list kinds kept
// per user and list in "$HOME/res/<login>.cfg", and typed characters find
// a row by prefix.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tesselkit/listbox.h"

namespace krx {

// Broadcasts to the owner, the list box as info.
inline constexpr std::uint16_t kCmFocusedRowChanged = 240;
inline constexpr std::uint16_t kCmListKindChanged = 800;

// The ids under which the lists keep their kind in the user's file.
namespace listid {
inline constexpr std::int32_t kGoodsInfo = 1;
inline constexpr std::int32_t kPriceList = 2;
inline constexpr std::int32_t kCustomers = 3;
inline constexpr std::int32_t kSuppliers = 4;
inline constexpr std::int32_t kServices = 5;
inline constexpr std::int32_t kGoods = 6;
inline constexpr std::int32_t kOpeningStock = 7;
inline constexpr std::int32_t kBelowMinimum = 8;
inline constexpr std::int32_t kSaleGoods = 9;
inline constexpr std::int32_t kStockCardGoods = 10;
}  // namespace listid

// The kinds of a kind-names text, in kind order: its blank-separated words,
// at most ten (kinds 0 to 9).
std::vector<std::string> SplitListKinds(std::string_view names);

// The file that keeps the list kinds the user chose ("$HOME/res/<login>.cfg"
// of the logged-in user), set by the program after the login. Empty: no
// user file, the kinds are not kept.
void SetListKindsFile(std::string path);
// The width of "Wybierz rodzaj listy" for these kinds: the longest name
// plus 7, at least 24.
int ListKindDialogWidth(const std::vector<std::string>& kinds);

class TSQLListBox : public TListBox {
 public:
  // Text of item `index`, kept by the owner; null shows " ".
  using TextSource = std::function<const char*(int index)>;

  TSQLListBox(TRectangle rect, std::uint16_t columns, TScrollBar* vBar, std::int32_t listId);

  TextSource display;  // what the row shows
  TextSource search;   // what a typed prefix is compared with

  // The kinds' names, blank-separated, each its columns joined by commas
  // ("Nazwa,NIP,Widoczny KOD,Nazwa,NIP"); none: F11 does nothing. A kind
  // loaded beyond the names becomes the first.
  void SetListKinds(std::string_view names);
  unsigned char GetListKind() const { return kind_; }
  std::int32_t ListId() const { return list_id_; }

  // The kind kept in the user's file for this list, 0 when there is none
  // (no per-user file, no key, or a value outside 0-9).
  void LoadListKind();
  // Writes the kind to the user's file; a failed write goes unnoticed and
  // the kind stays in use for this list.
  void SaveListKind();
  // The dialog "Wybierz rodzaj listy"; on a new kind, broadcast 800.
  void ChooseListKind();
  void ClearSearch();
  // Appends ch, upper-cased the Polish way, to the typed prefix and focuses
  // the first row whose search text starts with it. A miss drops up to 20
  // waiting keys, rings, starts the prefix afresh and tells the user.
  bool SearchPrefix(unsigned char ch);
  const std::string& SearchText() const { return search_text_; }

  void DrawView() override;
  void HandleEvent(TEventRecord* event) override;
  // Also broadcasts 240 to the owner.
  void SetFocusedItem(int index) override;
  const char* ItemText(int index, int width) override;

 private:
  std::int32_t list_id_;
  unsigned char kind_ = 0;
  std::string kind_names_;
  std::string search_text_;
};

}  // namespace krx
