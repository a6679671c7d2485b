/*
 * Runs the add, change and delete dialogs of the generic registers and holds the field helpers
 * they share. Each entry point creates a dialog on the heap, and its constructor queries the
 * server and lays out one row per column of the result. The dialog then runs modally, and only
 * cm::kOK leads on to the method that writes; the values are read before the dialog is disposed
 * of, because the dialog owns the lines. In the change form the result columns, `lines_`,
 * `stored_` and the fields from ReadFields share one index, so a column skipped in one must be
 * skipped in all.
 */
#include "app/registers/record_forms.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include "app/registers/record_form_fields.h"
#include "app/toolkit/toolkit_display.h"
#include "tesselkit/application.h"
#include "tesselkit/button.h"
#include "tesselkit/control_seams.h"
#include "tesselkit/desktop.h"
#include "tesselkit/literal.h"
#include "tesselkit/msgbox.h"
#include "tesselkit/statictext.h"
#include "tesselkit/validator.h"

namespace krx {

namespace {

// Forms are built in this rectangle, then cut to the height of their fields.
const TRectangle kFormBounds(0, 0, 74, 21);

struct LabelEntry {
  const char* column;
  const char* label;  // code page 852
};

// Matched on the whole column name, so "Cena" and "Cena_Jedn" do not interfere. A column without
// an entry appears under its own name.
constexpr LabelEntry kLabels[] = {
    {"Kategoria_ID", "GRUPA"},
    {"Il_Jedn", "Ilość jednstkowa"_cp852},
    {"StVAT_ID", "Stawka VAT"},
    {"Stan_Min", "Stan minimalny"},
    {"MarzaProc", "Marża %"_cp852},
    {"Cena", "Cena sprzedaży"_cp852},
    {"SWW", "PKWiU"},
    {"Cena_Jedn", "Cena jednostkowa"},
    {"Czas", "Ilość dni na zapłatę"_cp852},
    {"Bank_konto", "Nr konta bankowego"},
    {"UpustProc", "Przyznany upust %"},
    {"Konto", "Konto księgowe"_cp852},
};

// `format` must hold exactly one %s. The view is copied because it need not end in a zero byte; a
// result over 127 bytes is cut.
std::string Label(const char* format, std::string_view text) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, format, std::string(text).c_str());
  return buffer;
}

}  // namespace

std::string ColumnLabel(std::string_view column) {
  for (const LabelEntry& entry : kLabels) {
    if (column == entry.column) return ToDisplayCharset(entry.label);
  }
  return std::string(column);
}

// The line starts at column 21, so it is one column wider than its text: a length of 12 gives
// right edge 34, 13 columns for 12 characters. From 50 on the edge stays at 72 and a longer text
// scrolls inside the line.
FieldGeometry FieldGeometryFor(unsigned long display_length) {
  FieldGeometry geometry;
  geometry.right_edge = display_length >= 50 ? 72 : static_cast<int>(display_length) + 22;
  // The line's maximum length is one byte; a length of 256 would give a
  // line that takes nothing.
  const int one_byte = static_cast<int>(display_length % 256);
  geometry.max_length = one_byte == 0 || one_byte > kMaxFieldValue ? kMaxFieldValue : one_byte;
  return geometry;
}

// Finds "_ID" anywhere in the name, while ReferencedTable cuts the last three characters, so the
// two agree only for names that end in it. The key column "ID" has no underscore and is not a pick
// column.
bool IsPickColumn(std::string_view column) { return column.find("_ID") != std::string_view::npos; }

std::string ReferencedTable(std::string_view column) {
  return std::string(column.substr(0, column.size() >= 3 ? column.size() - 3 : 0));
}

std::string FormTitle(const char* cp852) { return ToDisplayCharset(cp852); }

// The buffer must have room for maxLen characters and the closing zero. Cursor, scroll position
// and marking go back to the start, since the old ones could lie past the end of a shorter text.
void SetLineText(TInputLine* line, std::string_view text) {
  const std::size_t length = std::min<std::size_t>(text.size(), line->maxLen);
  std::memcpy(line->text, text.data(), length);
  line->text[length] = '\0';
  line->curPos = 0;
  line->firstPos = 0;
  line->marked = 0;
}

namespace {

// The display length a field of `column` needs: the server's, or more for a
// number whose longest value with its minus and point is longer
// ("-9999999999.99" in a double(12,2), whose length the server gives as 12).
unsigned long ShownLength(const MYSQL_FIELD& column, const std::optional<NumberColumn>& number) {
  if (!number) return column.length;
  return std::max(column.length, static_cast<unsigned long>(NumberWidth(*number)));
}

}  // namespace

FormLine AddFieldRow(TDialog* dialog, int row, const MYSQL_FIELD& column, bool required, std::string_view table) {
  FormLine field;
  field.name = column.name;
  // A pick column gets no number even though the server stores an integer: its line shows a name,
  // which must not be parsed, and CheckNumberLines would replace its THistoryValidator.
  if (!IsPickColumn(field.name)) field.number = NumberColumnOf(column);
  // As wide as anything the column holds: a value stored outside the form's
  // range is shown whole, then refused with the range.
  const FieldGeometry geometry = FieldGeometryFor(ShownLength(column, field.number));
  // Narrowed only after the width is taken. A signed double(12,2) price in Magazyn needs 14
  // characters for -9999999999.99; measured from the narrowed range of 0 to 9999999999.99 it would
  // get 13.
  if (field.number && !table.empty()) field.number = FormRange(table, field.name, *field.number);
  dialog->Insert(new TStaticText(TRectangle(1, row, 20, row + 1), Label("%19s:", ColumnLabel(field.name)).c_str()));
  field.line = new TSInputLine(TRectangle(21, row, geometry.right_edge, row + 1), geometry.max_length);
  dialog->Insert(field.line);
  if (IsPickColumn(field.name)) {
    field.pick = new TAddHistory(TRectangle(geometry.right_edge + 1, row, geometry.right_edge + 3, row + 1),
                                 field.line, 0);
    field.line->SetValidator(new THistoryValidator(required ? 1 : 0));
    dialog->Insert(field.pick);
  }
  return field;
}

namespace {

// Anything may be typed; on OK the text must be a number the column holds.
class TNumberFieldValidator : public TValidator {
 public:
  explicit TNumberFieldValidator(const NumberColumn& column) : TValidator(0), column_(column) {}
  // Tests whether there is a result, not whether it has text: an empty line gives an empty string,
  // which counts as present, so it passes.
  int CheckValue() override { return NumberText(Text(), column_) ? 1 : 0; }
  void Error() override { ControlMessage(NumberRangeMessage(column_).c_str(), kControlInfoBox); }

 private:
  // A copy, so the validator does not depend on the FormLine it was made from.
  NumberColumn column_;
};

}  // namespace

void CheckNumberLines(const std::vector<FormLine>& lines) {
  for (const FormLine& field : lines) {
    if (field.number) field.line->SetValidator(new TNumberFieldValidator(*field.number));
  }
}

// With `preset` the lines must already hold their IDs, so SetLineText has to run before this.
void LoadPickLists(const std::vector<FormLine>& lines, bool preset) {
  for (const FormLine& field : lines) {
    if (field.pick == nullptr) continue;
    field.pick->LoadFromTable(ReferencedTable(field.name), "Nazwa", "Nazwa", preset ? field.line : nullptr);
  }
}

// Fields take rows 1 to n and the buttons are two rows high: with 5 fields they start at row 7 and
// the lower edge is 9. That edge is also the height, because kFormBounds starts at 0.
void FinishForm(TDialog* dialog, const std::vector<FormLine>& lines) {
  const int n = static_cast<int>(lines.size());
  dialog->Insert(new TButton(TRectangle(50, n + 2, 61, n + 4), "~O~K", cm::kOK, bf::kDefault));
  dialog->Insert(new TButton(TRectangle(62, n + 2, 73, n + 4), FormTitle("Porzuć"_cp852).c_str(), cm::kCancel, 0));
  dialog->bounds.b.y = static_cast<short>(n + 4);
  if (!lines.empty()) dialog->FocusSubview(lines.front().line);
}

std::vector<FormField> ReadFields(const std::vector<FormLine>& lines) {
  std::vector<FormField> fields;
  fields.reserve(lines.size());
  for (const FormLine& line : lines) {
    FormField field{line.name, line.line->text, line.pick != nullptr};
    // The name on the line is exchanged for its ID here, so the statements never see the name.
    if (field.pick) field.value = std::to_string(static_cast<long>(line.pick->IndexOfText(line.line->text)));
    if (line.number) {
      // An empty line stays "" and does not become "0", so an insert still leaves the column to
      // its default and a filter still skips it.
      if (std::optional<std::string> number = NumberText(field.value, *line.number)) field.value = std::move(*number);
    }
    fields.push_back(std::move(field));
  }
  return fields;
}

namespace {

// Runs a form modally on the desktop; 53 without one.
std::uint16_t RunForm(TDialog* dialog) {
  dialog->options |= of::kCentreX | of::kCentreY;
  // Without a desktop the answer is cancel, so nothing is written.
  return gDeskTop != nullptr ? gDeskTop->RunModal(dialog) : cm::kCancel;
}

// ---- " Dodaj dane " ----

class TAddDial : public TDialog {
 public:
  TAddDial(TRectangle rect, const char* title, std::string_view table, std::string_view columns,
           std::string_view extra)
      : TDialog(rect, title), table_(table), columns_(columns), extra_(extra) {
    BuildFields();
  }

  // The new row's ID; 0 when nothing was filled or a statement failed.
  long InsertRecord() {
    const std::vector<FormField> fields = ReadFields(lines_);
    // A pick left at "0" does not count as filled, and neither does `extra_`: a form with nothing
    // but the caller's own assignment inserts no row.
    if (!AnyFieldFilled(fields)) {
      MessageBox(FormTitle("^cNie wypełniono żadnego pola.^n^cDane nie zostały dodane."_cp852).c_str(),
                 mf::kInformation | mf::kOKButton);
      return 0;
    }
    return InsertRow(ProgramConnection(), table_, fields, extra_, "u_dodaj");
  }

 private:
  // A failed metadata query leaves the empty full-size form, which Esc closes.
  void BuildFields() {
    SqlConnection& db = ProgramConnection();
    auto res = db.Query(MetadataQuery(db, table_, columns_), {"u_dodaj", __LINE__});
    if (!res) return;
    // The limit counts rows on the form, not columns of the result, so the skipped ID takes no
    // place.
    for (unsigned i = 0; i < res->FieldCount() && lines_.size() < kMaxFormFields; ++i) {
      const MYSQL_FIELD& column = res->Field(i);
      if (std::strcmp(column.name, "ID") == 0) continue;
      // The row number comes from the lines so far, not from `i`, so skipping ID leaves no gap. A
      // pick may stay empty here and is then stored as "0".
      lines_.push_back(AddFieldRow(this, static_cast<int>(lines_.size()) + 1, column, false, table_));
    }
    CheckNumberLines(lines_);
    LoadPickLists(lines_, false);
    FinishForm(this, lines_);
  }

  std::string table_, columns_, extra_;
  std::vector<FormLine> lines_;
};

// ---- " Zmień dane " ----

class TChangeDial : public TDialog {
 public:
  TChangeDial(TRectangle rect, const char* title, std::string_view table, std::string_view columns, long id)
      : TDialog(rect, title), table_(table), columns_(columns), id_(id) {
    BuildFields();
  }

  void UpdateRecord() {
    std::vector<FormField> fields = ReadFields(lines_);
    for (std::size_t i = 0; i < fields.size(); ++i) {
      // A stored text longer than its line is shown cut; left as shown it
      // goes back whole rather than cut.
      const std::string& stored = stored_[i];
      // With a line of 40 characters and a stored text of 60, an unchanged line holds the first 40
      // and all 60 are written back; after any edit the text goes as typed. Picks are left out
      // because their value is an ID by now, not the text on the line.
      if (!fields[i].pick && stored.size() > lines_[i].line->maxLen &&
          fields[i].value == std::string_view(stored).substr(0, lines_[i].line->maxLen)) {
        fields[i].value = stored;
      }
    }
    SqlConnection& db = ProgramConnection();
    db.Execute(UpdateStatement(db, table_, fields, id_), {"u_zmien", __LINE__});
  }

 private:
  void BuildFields() {
    SqlConnection& db = ProgramConnection();
    auto res = db.Query(RowQuery(db, table_, columns_, id_), {"u_zmien", __LINE__});
    if (!res) return;
    for (unsigned i = 0; i < res->FieldCount() && lines_.size() < kMaxFormFields; ++i) {
      const MYSQL_FIELD& column = res->Field(i);
      lines_.push_back(AddFieldRow(this, static_cast<int>(lines_.size()) + 1, column, true, table_));
    }
    CheckNumberLines(lines_);
    // Sized even when the row is no longer there, because UpdateRecord reads an entry for every
    // line.
    stored_.assign(lines_.size(), std::string());
    if (res->Next()) {
      for (std::size_t i = 0; i < lines_.size(); ++i) {
        // The line index serves as the column index, which holds because the loop above skips no
        // column, not even ID.
        stored_[i] = res->Text(static_cast<unsigned>(i));
        SetLineText(lines_[i].line, stored_[i]);
      }
    }
    // Has to follow the loop above: it reads the ID each pick line was just given and replaces it
    // with the name.
    LoadPickLists(lines_, true);
    FinishForm(this, lines_);
  }

  std::string table_, columns_;
  long id_;
  std::vector<FormLine> lines_;
  std::vector<std::string> stored_;
};

// ---- " Usuń dane " ----

class TDelDial : public TDialog {
 public:
  TDelDial(TRectangle rect, const char* title, std::string_view table, std::string_view columns, long id)
      : TDialog(rect, title), table_(table), columns_(columns), id_(id) {
    BuildFields();
  }

  void RemoveRecord() {
    SqlConnection& db = ProgramConnection();
    db.Execute(DeleteStatement(db, table_, id_), {"u_usun", __LINE__});
  }

 private:
  void BuildFields() {
    SqlConnection& db = ProgramConnection();
    auto res = db.Query(RowQuery(db, table_, columns_, id_), {"u_usun", __LINE__});
    if (!res) return;
    const unsigned count = std::min<unsigned>(res->FieldCount(), kMaxFormFields);
    // Called once before the loop, since all fields come from the same row. If the row is gone,
    // every field shows "---".
    const bool found = res->Next();
    for (unsigned i = 0; i < count; ++i) {
      const MYSQL_FIELD& column = res->Field(i);
      const int r = static_cast<int>(i) + 1;
      // Uses the range the column itself holds, without FormRange, as the value is only shown and
      // never checked.
      const int width = FieldGeometryFor(ShownLength(column, NumberColumnOf(column))).max_length;
      const int right = width >= 50 ? 73 : width + 23;
      Insert(new TStaticText(TRectangle(1, r, 20, r + 1), Label("%20s:", column.name).c_str()));
      std::string value = "---";
      // Cut to the width of its box: a double(12,2) has width 14, so `right` is 37 and 15
      // characters fit. NULL keeps the "---", which sets it apart from an empty text.
      if (found && !res->IsNull(i)) value = res->Text(i).substr(0, static_cast<std::size_t>(right - 22));
      Insert(new TStaticText(TRectangle(22, r, right, r + 1), value.c_str()));
    }
    const int n = static_cast<int>(count);
    auto* remove = new TButton(TRectangle(50, n + 2, 61, n + 4), FormTitle("Usuń"_cp852).c_str(), cm::kOK,
                               bf::kDefault);
    Insert(remove);
    Insert(new TButton(TRectangle(62, n + 2, 73, n + 4), FormTitle("Porzuć"_cp852).c_str(), cm::kCancel, 0));
    bounds.b.y = static_cast<short>(n + 4);
    // Enter deletes: the default button has the focus.
    FocusSubview(remove);
  }

  std::string table_, columns_;
  long id_;
};

}  // namespace

// Returns 0 for a cancelled form, an empty one and a failed insert alike, so the caller cannot
// tell them apart.
long AddRecord(std::string_view table, std::string_view columns, std::string_view extra) {
  auto* dial = new TAddDial(kFormBounds, FormTitle(" Dodaj dane ").c_str(), table, columns, extra);
  const long id = RunForm(dial) == cm::kOK ? dial->InsertRecord() : 0;
  dial->DisposeObject(dial);
  return id;
}

void ChangeRecord(std::string_view table, std::string_view columns, long id) {
  auto* dial = new TChangeDial(kFormBounds, FormTitle(" Zmień dane "_cp852).c_str(), table, columns, id);
  if (RunForm(dial) == cm::kOK) dial->UpdateRecord();
  dial->DisposeObject(dial);
}

// `columns` only chooses what is shown for confirmation; the row is deleted by `id` alone.
void DeleteRecord(std::string_view table, std::string_view columns, long id) {
  auto* dial = new TDelDial(kFormBounds, FormTitle(" Usuń dane "_cp852).c_str(), table, columns, id);
  if (RunForm(dial) == cm::kOK) dial->RemoveRecord();
  dial->DisposeObject(dial);
}

}  // namespace krx
