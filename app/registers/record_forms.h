// The generic record forms every register uses: " Dodaj dane ",
// " Zmień dane " and " Usuń dane " over named columns of a table of the
// company database. The fields come from the server's column metadata; a
// column whose name holds "_ID" is picked by name from the referenced
// table (the name less its last three characters), never typed.
//
// Table and column names come from program constants and the server's
// metadata only; one outside [A-Za-z0-9_] is refused, nothing is written.
// The statements themselves, and the insert under the transaction guard,
// are in app/record_form_sql.h, usable without a screen.
#pragma once
#include <string>
#include <string_view>

namespace krx {

// A form holds at most this many fields, each value at most kMaxFieldValue
// characters.
inline constexpr int kMaxFormFields = 21;
inline constexpr int kMaxFieldValue = 100;

// The label shown in front of a column's field, in the display code page;
// a column not in the table of labels is shown by its own name.
std::string ColumnLabel(std::string_view column);

// Where a field's input line ends and how much it takes, from the
// column's display length as the server gives it.
struct FieldGeometry {
  int right_edge;  // right edge of the input line in the form
  int max_length;  // characters the line takes (the display length modulo
                   // 256, capped at kMaxFieldValue; 0 counts as the cap)
};
FieldGeometry FieldGeometryFor(unsigned long display_length);

// A column that is picked from a list: its name holds "_ID".
bool IsPickColumn(std::string_view column);

// " Dodaj dane " over `columns` (a comma-separated list, or "*" for every
// column but ID) of `table`; on OK the row is inserted under the table's
// write lock together with `extra` (one more assignment such as
// "Filia_ID=3", program text; empty for none). A field left empty takes
// its column's default, one typed is stored as typed. The new row's ID, or
// 0 when cancelled, nothing was filled or a statement failed.
long AddRecord(std::string_view table, std::string_view columns, std::string_view extra = {});

// " Zmień dane " over `columns` of row `id`; OK writes every field back.
void ChangeRecord(std::string_view table, std::string_view columns, long id);

// " Usuń dane " showing `columns` of row `id`; "Usuń" (the default button)
// deletes it.
void DeleteRecord(std::string_view table, std::string_view columns, long id);

}  // namespace krx
