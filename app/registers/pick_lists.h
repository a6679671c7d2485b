// Pick lists that give an input line its value from the rows of a table:
// Down opens them, Enter copies the chosen text into the line, Ins adds a
// row through the add form (app/record_forms.h) and reloads. The form then
// turns the chosen text back into the row's ID with IndexOfText.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "tesselkit/collection.h"
#include "tesselkit/history.h"

namespace krx {

// One column of a table, with the rows' IDs, in Polish alphabetical order.
class TAddHistory : public THistory {
 public:
  // `cut`: shown texts are cut to that many characters (0: no cut).
  TAddHistory(TRectangle rect, TInputLine* line, unsigned char cut);

  // Names the source without loading it.
  void SetSource(std::string_view table, std::string_view column, std::string_view order);
  // Names the source and loads "SELECT ID,<column> FROM <table> ORDER BY
  // <order>"; when `linked` is given, its text is read as an ID and
  // replaced by that row's text.
  void LoadFromTable(std::string_view table, std::string_view column, std::string_view order,
                     TInputLine* linked);
  // No Ins and no add form after the empty-list message.
  void DisableInsert();
  // The add form on the source table ("*"), then a reload; the linked line
  // is left as it is.
  void InsertRecord();

  void HandleEvent(TEventRecord* event) override;
  void RunList() override;
  void DrawList() override;

 protected:
  std::string table_, column_, order_;
  unsigned char cut_ = 0;
  bool insert_allowed_ = true;
};

// One row of a TAdd2History: its ID and two texts (a name and a tax number).
class TAdd2HistItem : public TObject {
 public:
  TAdd2HistItem(long id, std::string_view first, std::string_view second)
      : id(id), first(first), second(second) {}
  long id;
  std::string first, second;
};

// Rows with an ID and two texts, kept in the order they were added. F1
// shows the first text, F2 the second and the first; typed characters
// search from the start of the shown form.
class TAdd2History : public THistory {
 public:
  TAdd2History(TRectangle rect, TInputLine* line, unsigned char cut);

  // Names the table Ins adds to and reloads from (e.g. Odb, Nazwa, NIP, Nazwa).
  void SetSource(std::string_view table, std::string_view first, std::string_view second,
                 std::string_view order);
  void AddItem(long id, std::string_view first, std::string_view second);
  int Count() const;
  // Empties the typed text and focuses the first item.
  void ResetSearch();
  void InsertRecord();

  // The ID of the first item, in list order, whose first text is `text`; 0 for none.
  std::int32_t IndexOfText(const char* text) override;
  int SearchChar(unsigned char ch) override;
  void HandleEvent(TEventRecord* event) override;
  void RunList() override;
  void DrawList() override;
  void ReleaseParts() override;

  // 0: the first text only; 1: the second text and the first.
  unsigned char shown_form = 0;

 protected:
  TCollection* rows_ = nullptr;  // TAdd2HistItem, owned
  std::string typed_;
  std::string table_, first_, second_, order_;
  unsigned char cut_ = 0;
};

// Appends "SELECT ID,<column> FROM <table> ORDER BY <order>" to `list` as
// {text, ID}; when `linked` is given, its text is read as the wanted ID and
// replaced by that row's text. A failed query leaves the list as it was.
void FillListFromTable(std::string_view table, std::string_view column, std::string_view order,
                       THistory* list, TInputLine* linked);

}  // namespace krx
