// The number columns of the generic forms: which columns take a number,
// the values their size lets them hold, and how a typed text is read for
// them. The server's lenient mode would read "12,99" as 12 and clip a
// value past the column to its largest one without a word, so the forms
// read the text themselves and send the server a plain number it takes
// whole. No screen here; the forms' validator and tests call these.
#pragma once
#include <mysql.h>

#include <optional>
#include <string>
#include <string_view>

namespace krx {

// What a number column holds: values from `min` to `max`, both included,
// kept with `scale` decimals.
struct NumberColumn {
  int scale = 0;
  double min = 0;
  double max = 0;
};

// The number column the server describes: a whole-number column by its
// type and sign, a fixed-point one (double(12,2), decimal(8,3)) by its
// digits and decimals. Nothing for a text or date column, nor for the
// number columns whose bounds a double does not hold exactly (BIGINT,
// fixed-point of more than 15 digits) or that have none (a floating
// column without a fixed size): the schema has none of these, and they
// are taken as text, as every column was before.
std::optional<NumberColumn> NumberColumnOf(const MYSQL_FIELD& field);

// A typed text read as a number for `column`: blanks around it dropped,
// "," read as the decimal point, then an optional sign and digits with at
// most one point ("12,99", "-3", ",5"). Gives the text to send ("12.99"),
// "" for an empty text (the server stores it as 0, as it always has), and
// nothing for a text that is no number ("12x", "1e9", "0x1F", "1.234,5"),
// for a fraction in a whole-number column ("3,5"), or for a value that,
// rounded to the column's decimals as the server rounds it, lies outside
// the column's range.
std::optional<std::string> NumberText(std::string_view typed, const NumberColumn& column);

// The text of the range message for `column`, in the display encoding.
std::string NumberRangeMessage(const NumberColumn& column);

// The characters the longest value of `column` takes, written with its
// decimals ("9999999999.99" is 13, "-9999999999.99" 14).
int NumberWidth(const NumberColumn& column);

// The largest discount a customer or supplier may be given, in percent.
inline constexpr double kLargestDiscount = 100;

// What the add and change forms accept in `column` of `table`: `held`, what
// the column's size holds, narrowed where the system declares that a value
// past a bound means nothing (a price or a quantity below 0, a discount
// above kLargestDiscount). The schema keeps these columns signed; the bounds
// are the forms', so existing databases need no change.
NumberColumn FormRange(std::string_view table, std::string_view column, const NumberColumn& held);

}  // namespace krx
