// The register windows of krx-mg: a list of the rows of one query and a
// row of action buttons. TStdDial2 runs one query per list kind (F11) with
// one filter for all kinds; TStdDial runs one query text. Subclasses give
// the texts, format one list line per row and implement the actions.
//
//   auto* dial = new TOdbiorcyDial(...);   // sets kinds, selects, orders
//   dial->Reload();
//   gDeskTop->RunModal(dial);
//   TObject::DisposeObject(dial);
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/db/sql.h"
#include "app/registers/sql_listbox.h"
#include "tesselkit/button.h"
#include "tesselkit/collection.h"
#include "tesselkit/listbox.h"
#include "tesselkit/window.h"

namespace krx {

// Button flags. The buttons stand in this order: Dodaj, Zmień, the custom
// one, Usuń, Drukuj, Filtr, Do pliku; then Zamknij at column 63.
namespace regbtn {
inline constexpr std::uint16_t kAdd = 0x01;      // "~D~odaj", 200
inline constexpr std::uint16_t kDelete = 0x02;   // "~U~suń", 201
inline constexpr std::uint16_t kChange = 0x04;   // "Zmi~e~ń", 202
inline constexpr std::uint16_t kPrint = 0x08;    // "D~r~ukuj", 203
inline constexpr std::uint16_t kFilter = 0x10;   // "~F~iltr", 204
inline constexpr std::uint16_t kExport = 0x20;   // "Do ~p~liku", 205
inline constexpr std::uint16_t kCustom = 0x40;   // the custom label, 206
}  // namespace regbtn

// A list line: its text (copied) and the row's ID.
TLBItem* NewRowItem(std::string_view text, long id);

class TStdDial2 : public TDialog {
 public:
  TStdDial2(TRectangle rect, const char* title, std::uint16_t flags, std::int32_t listId,
            const char* customLabel = nullptr);

  void SetSelect(unsigned kind, std::string_view text);
  void SetOrderBy(unsigned kind, std::string_view text);
  // "WHERE <condition>", or "AND <condition>" for a select with a WHERE
  // of its own; nullopt clears the filter. The condition is SQL the
  // program built (the filter forms escape what was typed).
  void SetWhere(std::optional<std::string_view> condition, bool andFlag = false);
  // Runs the current kind's query (nothing when the kind has no select)
  // and refills the list, keeping the focused row (lowered to the last).
  // Enables "Zmi~e~ń" and "~U~suń" (201, 202) in the one global command set
  // when there are rows, else disables them and focuses "Zamknij". A failed
  // query shows the error window (u_stddial2 226/233) and keeps the rows.
  // A list holds at most TCollection::kMaxCount rows: of a longer result it
  // takes the first and then tells the user that a filter narrows it.
  void Reload();

  const char* ItemText(int index) const;
  const char* SearchText(int index) const;
  // The ID of the focused row; 0 when the list is empty.
  long FocusedId() const;
  int RowCount() const;

  // The header of the current kind; redrawn when `redraw`.
  virtual void UpdateHeader(bool redraw);
  virtual void AddEntry();
  virtual void DeleteEntry();
  virtual void ChangeEntry();
  virtual void PrintList();
  virtual void FilterList();
  virtual void ExportList();
  virtual void CustomCommand();
  // One list line from the current row of `row` (NewRowItem).
  virtual TLBItem* FormatRow(const SqlResult& row);

  void HandleEvent(TEventRecord* event) override;
  void ReleaseParts() override;

  TSQLListBox* listBox = nullptr;
  TButton* closeButton = nullptr;

 protected:
  std::array<std::string, 10> select_, order_;
  std::string where_;
  TCollection* rows_ = nullptr;  // TLBItem, in query order
  std::string custom_label_;
};

class TStdDial : public TDialog {
 public:
  TStdDial(TRectangle rect, const char* title, std::uint16_t flags, const char* customLabel = nullptr);

  void SetQuery(std::string_view text);
  // As TStdDial2::Reload over the query text (u_stddial 179/186).
  void Reload();

  long FocusedId() const;
  int RowCount() const;

  virtual void AddEntry();
  virtual void DeleteEntry();
  virtual void ChangeEntry();
  virtual void PrintList();
  virtual void FilterList();
  virtual void ExportList();
  virtual void CustomCommand();
  virtual TLBItem* FormatRow(const SqlResult& row);

  void HandleEvent(TEventRecord* event) override;
  void ReleaseParts() override;

  TIdxListBox* listBox = nullptr;
  TButton* closeButton = nullptr;

 protected:
  std::string query_;
  TCollection* rows_ = nullptr;
  std::string custom_label_;
};

}  // namespace krx
