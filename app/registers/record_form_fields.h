// The field rows the add, change and column-filter forms share: a label,
// a TSInputLine and, for an "_ID" column, a TAddHistory of the referenced
// table's names. Internal to the generic forms.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/registers/pick_lists.h"
#include "app/registers/record_form_numbers.h"
#include "app/registers/record_form_sql.h"
#include "app/toolkit/sinput_line.h"
#include "tesselkit/window.h"

namespace krx {

struct FormLine {
  std::string name;
  TSInputLine* line = nullptr;  // owned by the dialog
  TAddHistory* pick = nullptr;  // owned by the dialog; null for a typed column
  std::optional<NumberColumn> number;  // a typed number column
};

// Inserts the row of `column` (as the server describes it) at row `row` of
// `dialog`: the "%19s:" label, the input line and, for a pick column, its
// list with a THistoryValidator (`required`: the field may not stay empty).
// A number column takes what FormRange gives for `table` in an add or change
// form; a filter, which looks for whatever is stored, passes no table and
// takes what the column holds. The line is wide enough for the longest
// number the column holds.
FormLine AddFieldRow(TDialog* dialog, int row, const MYSQL_FIELD& column, bool required, std::string_view table);

// Gives every typed number line a validator that keeps the form open, its
// message shown and the focus on that line, while the text is no number
// its column can hold (NumberText).
void CheckNumberLines(const std::vector<FormLine>& lines);

// Loads every pick list from its referenced table's names; with
// `preset` each line's text is read as an ID and shown as that row's name.
void LoadPickLists(const std::vector<FormLine>& lines, bool preset);

// "~O~K" (52, default) and "Porzuć" (53) below `count` fields, the lower
// edge at count + 4 and the focus on the first line.
void FinishForm(TDialog* dialog, const std::vector<FormLine>& lines);

// The fields as they stand; a pick column's value is the ID of the chosen
// name ("0" when the text is no name of its list), a number column's value
// the number read from its text (NumberText: "12,99" gives "12.99"), or
// the text as typed when it is none.
std::vector<FormField> ReadFields(const std::vector<FormLine>& lines);

// Sets a line's text, cut to its maximum length.
void SetLineText(TInputLine* line, std::string_view text);

// The referenced table of a pick column: its name less the last three
// characters ("Kategoria_ID" refers to "Kategoria").
std::string ReferencedTable(std::string_view column);

// A form title in the display code page, from a code page 852 literal.
std::string FormTitle(const char* cp852);

}  // namespace krx
