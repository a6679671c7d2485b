// The generic forms without a server: labels and field geometry, the
// statements built from given field values, the reading of number fields,
// and the two-text pick list's search. Escaping works on an unconnected
// handle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/registers/pick_lists.h"
#include "app/registers/record_form_fields.h"
#include "app/registers/record_form_numbers.h"
#include "app/registers/record_form_sql.h"
#include "app/registers/record_forms.h"
#include "tesselkit/control_seams.h"
#include "tesselkit/encoding.h"
#include "tesselkit/frame.h"
#include "tesselkit/inputline.h"
#include "tesselkit/literal.h"
#include "tesselkit/terminal.h"
#include "tests/support/recording_reporter.h"

namespace krx {
namespace {

// Follows a column through the generic forms: its label and width, the range read from its
// description, the check of the typed text, and the statements built from the field values.
// MYSQL_FIELD records filled in by hand take the place of server metadata, and dialogs are built
// but not run, so the tests call CanClose themselves. gEncoding is global and decides the bytes of
// labels and range messages, so the tests that depend on it set it first. The last tests type into
// a two-text pick list and count its beeps through a terminal sink.
TEST(FormLayoutTest, LabelsAndGeometryFollowTheColumn) {
  gEncoding = encoding::kLatin2;
  EXPECT_EQ(ColumnLabel("Kategoria_ID"), "GRUPA");
  EXPECT_EQ(ColumnLabel("Konto"), std::string("Konto księgowe"_cp852));
  EXPECT_EQ(ColumnLabel("Czas"), std::string("Ilość dni na zapłatę"_cp852));
  // Compared exactly: another case is not in the table.
  EXPECT_EQ(ColumnLabel("konto"), "konto");
  EXPECT_EQ(ColumnLabel("Nazwa"), "Nazwa");
  gEncoding = encoding::kIso88592;
  EXPECT_EQ(ColumnLabel("MarzaProc"), std::string("Marża %"_iso88592));
  // Put back because the encoding is global and would otherwise carry over into whatever runs next
  // in this process.
  gEncoding = encoding::kLatin2;

  struct Case {
    unsigned long length;
    int right_edge;
    int max_length;
  };
  // The right edge is 22 plus the whole length, stopped at 72. The maximum length follows the
  // length modulo 256, where 0 or more than 100 gives 100. So 300 has edge 72 but a maximum of 300
  // - 256 = 44, and 256 leaves 0 and gives 100.
  const Case cases[] = {
      {10, 32, 10}, {49, 71, 49}, {50, 72, 50}, {100, 72, 100}, {101, 72, 100},
      {300, 72, 44}, {256, 72, 100}, {0, 22, 100}, {11, 33, 11},
  };
  for (const Case& c : cases) {
    const FieldGeometry g = FieldGeometryFor(c.length);
    EXPECT_EQ(g.right_edge, c.right_edge) << c.length;
    EXPECT_EQ(g.max_length, c.max_length) << c.length;
  }

  EXPECT_TRUE(IsPickColumn("Kategoria_ID"));
  EXPECT_TRUE(IsPickColumn("Filia_ID"));
  // "_ID" counts anywhere in the name, not just at its end, and its case matters. A plain "ID"
  // lacks the underscore, so the key column is no pick column.
  EXPECT_TRUE(IsPickColumn("X_IDY"));
  EXPECT_FALSE(IsPickColumn("ID"));
  EXPECT_FALSE(IsPickColumn("Kategoria_id"));
}

TEST(FormStatementTest, BuildsEachFormsStatementFromItsFields) {
  SqlConnection conn;
  // The last member marks a pick field, whose value is an id. The quotes, the backslash and the
  // backquotes are there to show which characters a value must have escaped: backquotes inside a
  // value stay as they are.
  const std::vector<FormField> goods = {
      {"Nazwa", "\x97ruba \"M6\" 'x'", false},  // "Śruba" in code page 852
      {"Kategoria_ID", "0", true},
      {"Uwagi", "C:\\dir `a`", false},
      {"Cena", "", false},
  };
  struct Case {
    const char* what;
    SqlStatement stmt;
    std::string text;
  };
  // An insert leaves the empty typed field to its column's default; an
  // update writes it, emptying what was stored.
  const std::string typed =
      "`Nazwa`=\"\x97ruba \\\"M6\\\" \\'x\\'\",`Kategoria_ID`=\"0\",`Uwagi`=\"C:\\\\dir `a`\"";
  const std::string values = typed + ",`Cena`=\"\"";
  const std::vector<FormField> nothing_typed = {{"Nazwa", "", false}, {"Widoczny", "", false}};
  // The extra text is added as raw SQL, with a comma only if a field comes before it; with
  // neither, the insert uses empty lists and the row takes its defaults. LIMIT 0 fetches column
  // descriptions without rows. In a filter, text fields become LIKE "%...%", pick fields compare
  // for equality even at "0", and empty fields add no condition. The filter's last argument limits
  // the fields used: 1 leaves just Nazwa.
  const Case cases[] = {
      {"insert", InsertStatement(conn, "Magazyn", goods, ""), "INSERT INTO `Magazyn` SET " + typed},
      {"insert with extra", InsertStatement(conn, "Magazyn", goods, "Filia_ID=3"),
       "INSERT INTO `Magazyn` SET " + typed + ",Filia_ID=3"},
      {"insert of the extra alone", InsertStatement(conn, "Magazyn", nothing_typed, "Filia_ID=3"),
       "INSERT INTO `Magazyn` SET Filia_ID=3"},
      {"insert of nothing", InsertStatement(conn, "Odb", nothing_typed, ""), "INSERT INTO `Odb` () VALUES ()"},
      {"insert of a typed flag", InsertStatement(conn, "Odb", {{"Nazwa", "", false}, {"Widoczny", "N", false}}, ""),
       "INSERT INTO `Odb` SET `Widoczny`=\"N\""},
      {"update", UpdateStatement(conn, "Magazyn", goods, 17), "UPDATE `Magazyn` SET " + values + " WHERE ID=17"},
      {"delete", DeleteStatement(conn, "Filia", 4), "DELETE FROM `Filia` WHERE ID=4"},
      {"metadata", MetadataQuery(conn, "Filia", "Symbol, Nazwa"), "SELECT `Symbol`,`Nazwa` FROM `Filia` LIMIT 0"},
      {"metadata of every column", MetadataQuery(conn, "Filia", "*"), "SELECT * FROM `Filia` LIMIT 0"},
      {"row", RowQuery(conn, "Filia", "ID,Nazwa", 9), "SELECT `ID`,`Nazwa` FROM `Filia` WHERE ID=9"},
      {"filter", FilterCondition(conn, "Magazyn", goods, 20),
       "`Magazyn`.`Nazwa` LIKE \"%\x97ruba \\\"M6\\\" \\'x\\'%\" AND `Magazyn`.`Kategoria_ID`=\"0\" AND "
       "`Magazyn`.`Uwagi` LIKE \"%C:\\\\dir `a`%\""},
      {"filter of the first field only", FilterCondition(conn, "Magazyn", goods, 1),
       "`Magazyn`.`Nazwa` LIKE \"%\x97ruba \\\"M6\\\" \\'x\\'%\""},
      {"filter of nothing", FilterCondition(conn, "Magazyn", {{"Nazwa", "", false}}, 20), ""},
  };
  for (const Case& c : cases) {
    // ok() is checked beside the text because the empty filter is a valid statement with an empty
    // text, which the text alone could not tell from a refused one.
    EXPECT_TRUE(c.stmt.ok()) << c.what;
    EXPECT_EQ(c.stmt.text(), c.text) << c.what;
  }
}

TEST(FormStatementTest, RefusesABadNameWithoutATextToSend) {
  SqlConnection conn;
  const std::vector<FormField> fine = {{"Nazwa", "x", false}};
  const std::vector<FormField> bad = {{"Nazwa`=1 WHERE 1 --", "x", false}};
  // Table and column names are both checked, and each name in a column list separately:
  // "Nazwa,Symbol FROM Uzyt --" fails on its second part. An empty list is refused, unlike "*".
  // Ready-made backquotes are refused too, since the builder adds its own.
  const SqlStatement refused[] = {
      InsertStatement(conn, "Filia; DROP TABLE Filia", fine, ""),
      InsertStatement(conn, "Filia", bad, ""),
      UpdateStatement(conn, "Filia", bad, 1),
      DeleteStatement(conn, "Fil ia", 1),
      MetadataQuery(conn, "Filia", "Nazwa,Symbol FROM Uzyt --"),
      MetadataQuery(conn, "Filia", ""),
      RowQuery(conn, "`Filia`", "Nazwa", 1),
      FilterCondition(conn, "Filia", bad, 20),
  };
  for (const SqlStatement& stmt : refused) {
    EXPECT_FALSE(stmt.ok());
    EXPECT_EQ(stmt.text(), "");
  }

  // Refused before any lock: reported once, nothing sent.
  RecordingReporter reporter;
  // 0 is the result for a row that was not inserted; the last argument is the unit the report is
  // filed under.
  EXPECT_EQ(InsertRow(conn, "Filia", bad, "", "u_dodaj"), 0);
  ASSERT_EQ(reporter.reports.size(), 1u);
  EXPECT_EQ(reporter.reports[0].unit, "u_dodaj");
}

TEST(FormStatementTest, OnlyARealValueOrPickCountsAsFilled) {
  struct Case {
    std::vector<FormField> fields;
    bool filled;
  };
  // A pick field at "0" means nothing was picked, while a typed "0" or even a single space is a
  // value. A form without fields counts as empty.
  const Case cases[] = {
      {{}, false},
      {{{"Nazwa", "", false}, {"Kategoria_ID", "0", true}}, false},
      {{{"Kategoria_ID", "0", true}, {"StVAT_ID", "0", true}}, false},
      {{{"Nazwa", "", false}, {"Kategoria_ID", "12", true}}, true},
      {{{"Nazwa", " ", false}, {"Kategoria_ID", "0", true}}, true},
      {{{"Nazwa", "0", false}}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(AnyFieldFilled(c.fields), c.filled) << c.fields.size();
}

// A column as the server describes it in a result's metadata.
MYSQL_FIELD Column(const char* name, enum_field_types type, unsigned long length, unsigned decimals,
                   unsigned flags = NUM_FLAG) {
  // Value-initialised, so the members not set here are null or zero rather than leftovers.
  MYSQL_FIELD field{};
  // The client library declares name as a non-const pointer, hence the cast. The field keeps the
  // pointer and not a copy, so the caller's text must outlive it; the string literals used here
  // do.
  field.name = const_cast<char*>(name);
  field.type = type;
  field.length = length;
  field.decimals = decimals;
  field.flags = flags;
  return field;
}

TEST(FormNumberTest, TheColumnsSizeGivesItsRange) {
  struct Case {
    const char* what;
    MYSQL_FIELD field;
    bool number;
    int scale;
    double min, max;
  };
  // For a double, the length counts digits: 12 with 2 decimals leaves 10 before the point, so
  // 9999999999.99. For decimal(8,3), the length of 10 less the point and the minus leaves 8
  // digits, 5 before the point. Integer ranges come from the type and the unsigned flag, not from
  // the display length. A double declared without a size reports 31 decimals, the server's mark
  // for no fixed number of them, and so has no range.
  const Case cases[] = {
      {"double(12,2)", Column("Cena", MYSQL_TYPE_DOUBLE, 12, 2), true, 2, -9999999999.99, 9999999999.99},
      {"unsigned double(5,1)", Column("X", MYSQL_TYPE_DOUBLE, 5, 1, NUM_FLAG | UNSIGNED_FLAG), true, 1, 0, 9999.9},
      {"int(11)", Column("Czas", MYSQL_TYPE_LONG, 11, 0), true, 0, -2147483648.0, 2147483647.0},
      {"unsigned int", Column("N", MYSQL_TYPE_LONG, 10, 0, NUM_FLAG | UNSIGNED_FLAG), true, 0, 0, 4294967295.0},
      {"tinyint", Column("T", MYSQL_TYPE_TINY, 4, 0), true, 0, -128, 127},
      {"unsigned smallint", Column("S", MYSQL_TYPE_SHORT, 5, 0, NUM_FLAG | UNSIGNED_FLAG), true, 0, 0, 65535},
      // The display length of decimal(8,3) counts the point and the minus.
      {"decimal(8,3)", Column("D", MYSQL_TYPE_NEWDECIMAL, 10, 3), true, 3, -99999.999, 99999.999},
      {"unsigned decimal(4,0)", Column("D", MYSQL_TYPE_NEWDECIMAL, 4, 0, NUM_FLAG | UNSIGNED_FLAG), true, 0, 0, 9999},
      {"varchar", Column("Nazwa", MYSQL_TYPE_VAR_STRING, 60, 0, 0), false, 0, 0, 0},
      {"char", Column("Widoczny", MYSQL_TYPE_STRING, 1, 0, 0), false, 0, 0, 0},
      {"double without a size", Column("F", MYSQL_TYPE_DOUBLE, 22, 31), false, 0, 0, 0},
      {"bigint", Column("B", MYSQL_TYPE_LONGLONG, 20, 0), false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const std::optional<NumberColumn> column = NumberColumnOf(c.field);
    // An ASSERT, so that a column wrongly taken as a number stops here instead of being compared
    // with the placeholder zeros of its row.
    ASSERT_EQ(column.has_value(), c.number) << c.what;
    if (!column) continue;
    EXPECT_EQ(column->scale, c.scale) << c.what;
    EXPECT_DOUBLE_EQ(column->min, c.min) << c.what;
    EXPECT_DOUBLE_EQ(column->max, c.max) << c.what;
  }
}

TEST(FormNumberTest, ReadsACommaAsThePointAndRefusesWhatIsNoNumberOfTheColumn) {
  // Dereferenced without a check: the range test above expects a number column for each of these
  // three descriptions.
  const NumberColumn price = *NumberColumnOf(Column("Cena", MYSQL_TYPE_DOUBLE, 12, 2));
  const NumberColumn days = *NumberColumnOf(Column("Czas", MYSQL_TYPE_LONG, 11, 0));
  const NumberColumn count = *NumberColumnOf(Column("N", MYSQL_TYPE_LONG, 10, 0, NUM_FLAG | UNSIGNED_FLAG));
  struct Case {
    const NumberColumn* column;
    const char* typed;
    const char* sent;  // null: refused
  };
  // Outer spaces go and a comma becomes a point; otherwise the text is sent as typed, so ",5" goes
  // out as ".5" and "+3" keeps its sign. Blank input gives an empty text, which is not a refusal.
  // The range check allows for rounding: 9999999999,994 comes back to the edge .99 and passes,
  // while 9999999999,999 would round up to 10000000000.00.
  const Case cases[] = {
      {&price, "12,99", "12.99"},
      {&price, "12.99", "12.99"},
      {&price, " 12,5 ", "12.5"},
      {&price, "-3", "-3"},
      {&price, "+3", "+3"},
      {&price, ",5", ".5"},
      {&price, "5,", "5."},
      {&price, "", ""},
      {&price, "   ", ""},
      {&price, "12x", nullptr},
      {&price, "1e9", nullptr},
      {&price, "0x1F", nullptr},
      {&price, "1.234,5", nullptr},
      {&price, "1,234,5", nullptr},
      {&price, "1 234", nullptr},
      {&price, "1`234", nullptr},
      {&price, "-", nullptr},
      {&price, ",", nullptr},
      {&price, "--3", nullptr},
      {&price, "3-", nullptr},
      {&price, "inf", nullptr},
      // What the column holds, to its last grosz.
      {&price, "9999999999,99", "9999999999.99"},
      {&price, "-9999999999,99", "-9999999999.99"},
      {&price, "99999999999", nullptr},
      {&price, "-10000000000", nullptr},
      // More decimals than kept: the server rounds them, here within the
      // column and, at its edge, past it.
      {&price, "12,999", "12.999"},
      {&price, "9999999999,994", "9999999999.994"},
      {&price, "9999999999,999", nullptr},
      {&days, "2147483647", "2147483647"},
      {&days, "2147483648", nullptr},
      {&days, "-2147483648", "-2147483648"},
      // A whole-number column takes no fraction, not even one the server
      // would round to a value in range; zeros after the point are no
      // fraction.
      {&days, "3,5", nullptr},
      {&days, "1,4", nullptr},
      {&days, "0,01", nullptr},
      {&days, "3,00", "3.00"},
      {&days, "3,", "3."},
      {&count, "-1", nullptr},
      {&count, "-0,4", nullptr},
      {&count, "-0,0", "-0.0"},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> sent = NumberText(c.typed, *c.column);
    // A null pointer cannot be compared as text, so refusals take their own branch.
    if (c.sent == nullptr) {
      EXPECT_FALSE(sent.has_value()) << '"' << c.typed << "\" gives " << sent.value_or("");
    } else {
      EXPECT_EQ(sent.value_or("<refused>"), c.sent) << '"' << c.typed << '"';
    }
  }
}

// The messages a form shows, kept instead of shown.
class RecordedMessages {
 public:
  RecordedMessages() {
    // The texts are static and outlast each recorder, so messages from an earlier test are dropped
    // here.
    texts.clear();
    // Answers kOK at once, so a refused field does not leave the test waiting for a key.
    gControlMessage = [](const char* text, std::uint16_t) -> std::uint16_t {
      texts.emplace_back(text);
      return cm::kOK;
    };
  }
  ~RecordedMessages() { gControlMessage = saved_; }
  // Static because the hook is a plain function pointer: a lambda that captured this object could
  // not be converted to one. Two recorders alive together would therefore share one list.
  static inline std::vector<std::string> texts;

 private:
  // Member initialisers run before the constructor's body, so this holds the earlier hook before
  // the body replaces it; the destructor puts it back.
  std::uint16_t (*saved_)(const char*, std::uint16_t) = gControlMessage;
};

TEST(FormNumberTest, AFormRefusesANumberFieldItsColumnCannotHoldAndSendsTheRestAsNumbers) {
  gEncoding = encoding::kLatin2;
  RecordedMessages messages;
  auto* dialog = new TDialog(TRectangle(0, 0, 74, 21), "test");
  // The empty table name leaves the number columns with what the column itself can hold. The third
  // line belongs to a text column and has no range.
  const std::vector<FormLine> lines = {
      AddFieldRow(dialog, 1, Column("Cena", MYSQL_TYPE_DOUBLE, 12, 2), false, {}),
      AddFieldRow(dialog, 2, Column("Czas", MYSQL_TYPE_LONG, 11, 0), false, {}),
      AddFieldRow(dialog, 3, Column("Uwagi", MYSQL_TYPE_VAR_STRING, 80, 0, 0), false, {}),
  };
  CheckNumberLines(lines);
  // The bounds are printed with the column's own decimals, two for the price and none for the
  // days.
  const std::string range_price = "^cTo pole musi zawierać liczbę z zakresu^n^n od: -9999999999.99^n do: 9999999999.99"_cp852;
  const std::string range_days = "^cTo pole musi zawierać liczbę z zakresu^n^n od: -2147483648^n do: 2147483647"_cp852;
  struct Case {
    const char* price;
    const char* days;
    std::string message;  // empty: the form closes
    int refused_line;
    std::vector<std::string> sent;
  };
  // In the fourth case " 7 " is a good price, and 3000000000 is above 2147483647, so the days line
  // is refused. An empty number field passes and is read back as empty, not as zero.
  const Case cases[] = {
      {"12,99", "", "", -1, {"12.99", "", "1,5 x"}},
      {"12x", "", range_price, 0, {}},
      {"99999999999", "14", range_price, 0, {}},
      {" 7 ", "3000000000", range_days, 1, {}},
      {"7", "3,5", range_days, 1, {}},
      {"", "30", "", -1, {"", "30", "1,5 x"}},
  };
  for (const Case& c : cases) {
    SetLineText(lines[0].line, c.price);
    SetLineText(lines[1].line, c.days);
    SetLineText(lines[2].line, "1,5 x");
    // The focus starts on the text line, which is not refused in any case, so finding it on
    // another line proves that the refusal moved it.
    dialog->current = lines[2].line;
    messages.texts.clear();
    // What a modal run asks of its views before it ends.
    const bool closes = dialog->TGroup::CanClose(cm::kOK) != 0;
    EXPECT_EQ(closes, c.message.empty()) << c.price << " " << c.days;
    if (!closes) {
      EXPECT_EQ(messages.texts, std::vector<std::string>{c.message}) << c.price;
      EXPECT_EQ(dialog->current, lines[c.refused_line].line) << "the focus goes to the refused field";
      // The comparison includes the spaces of " 7 ": checking a field must not rewrite it, even
      // when another field is the one refused.
      EXPECT_STREQ(lines[0].line->text, c.price) << "what was typed stays";
      continue;
    }
    EXPECT_TRUE(messages.texts.empty());
    // The conversion happens on reading: "12,99" comes back as "12.99", while the text field keeps
    // the comma in "1,5 x".
    const std::vector<FormField> fields = ReadFields(lines);
    ASSERT_EQ(fields.size(), c.sent.size());
    for (std::size_t i = 0; i < fields.size(); ++i) EXPECT_EQ(fields[i].value, c.sent[i]) << fields[i].name;
  }
  // Cancel never asks.
  SetLineText(lines[0].line, "12x");
  // The price now holds "12x", which would stop kOK, yet Cancel must still get through.
  EXPECT_NE(dialog->TGroup::CanClose(cm::kCancel), 0);
  dialog->DisposeObject(dialog);
}

TEST(FormNumberTest, DeclaredBoundsNarrowTheColumnsOfTheAddAndChangeForms) {
  gEncoding = encoding::kLatin2;
  const MYSQL_FIELD amount = Column("Cena", MYSQL_TYPE_DOUBLE, 12, 2);
  const NumberColumn held = *NumberColumnOf(amount);
  struct Range {
    const char* table;
    const char* column;
    double min, max;
  };
  // A declared bound replaces just its own side: Cena of Magazyn gets a lower bound of 0 and keeps
  // the column's upper one. Bounds belong to a table and column together, so Cena of Fakt stays as
  // wide as the column.
  const Range ranges[] = {
      {"Magazyn", "Cena", 0, 9999999999.99},
      {"Magazyn", "Stan_Min", 0, 9999999999.99},
      {"Magazyn", "MarzaProc", -100, 9999999999.99},
      {"Uslugi", "Cena_Jedn", 0, 9999999999.99},
      {"StVAT", "Procent", 0, 9999999999.99},
      {"Odb", "UpustProc", 0, 100},
      {"Dost", "UpustProc", 0, 100},
      // Not declared: what the column holds.
      {"Magazyn", "Stan", -9999999999.99, 9999999999.99},
      {"Fakt", "Cena", -9999999999.99, 9999999999.99},
  };
  for (const Range& r : ranges) {
    const NumberColumn range = FormRange(r.table, r.column, held);
    EXPECT_EQ(range.scale, 2) << r.table << "." << r.column;
    EXPECT_DOUBLE_EQ(range.min, r.min) << r.table << "." << r.column;
    EXPECT_DOUBLE_EQ(range.max, r.max) << r.table << "." << r.column;
  }
  const NumberColumn days = FormRange("Zaplata", "Czas", *NumberColumnOf(Column("Czas", MYSQL_TYPE_LONG, 11, 0)));
  EXPECT_DOUBLE_EQ(days.min, 0);
  EXPECT_DOUBLE_EQ(days.max, 2147483647.0);
  // The width is that of the longer bound as printed: -9999999999.99 takes 14 characters, and with
  // 0 as the lower bound 9999999999.99 takes 13.
  EXPECT_EQ(NumberWidth(held), 14);
  EXPECT_EQ(NumberWidth(FormRange("Magazyn", "Cena", held)), 13);
  EXPECT_EQ(NumberWidth(days), 10);

  // A form's field shows the longest number its column holds, and the
  // range message names the range.
  RecordedMessages messages;
  auto* dialog = new TDialog(TRectangle(0, 0, 74, 21), "test");
  const std::vector<FormLine> lines = {
      AddFieldRow(dialog, 1, amount, false, "Magazyn"),
      AddFieldRow(dialog, 2, Column("UpustProc", MYSQL_TYPE_DOUBLE, 12, 2), false, "Odb"),
      AddFieldRow(dialog, 3, Column("MarzaProc", MYSQL_TYPE_DOUBLE, 12, 2), false, "Magazyn"),
      AddFieldRow(dialog, 4, Column("Czas", MYSQL_TYPE_LONG, 11, 0), false, "Zaplata"),
      // A filter looks for whatever is stored.
      AddFieldRow(dialog, 5, amount, false, {}),
  };
  CheckNumberLines(lines);
  // Field widths follow the column, not the narrowed range. Cena of Magazyn gets 14 although its
  // range needs 13, and Czas gets 11 for -2147483648 although its range starts at 0.
  const int widths[] = {14, 14, 14, 11, 14};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].line->maxLen, widths[i]) << lines[i].name;
    EXPECT_EQ(lines[i].line->bounds.b.x, widths[i] + 22) << lines[i].name;
  }
  const std::string to = "^cTo pole musi zawierać liczbę z zakresu^n^n od: "_cp852;
  struct Case {
    int line;
    const char* typed;
    std::string message;  // empty: taken
  };
  // Declared bounds are compared after rounding to the column's decimals: 100,004 counts as 100.00
  // and passes, while 100,01 is refused. The last row has no table name, so -5 is taken in the
  // same column that refuses it in the first row.
  const Case cases[] = {
      {0, "-5", to + "0.00^n do: 9999999999.99"},
      {0, "9999999999,99", ""},
      {1, "150", to + "0.00^n do: 100.00"},
      {1, "-5", to + "0.00^n do: 100.00"},
      {1, "100,004", ""},
      {1, "100,01", to + "0.00^n do: 100.00"},
      {2, "-20", ""},
      {2, "-100,01", to + "-100.00^n do: 9999999999.99"},
      {3, "-1", to + "0^n do: 2147483647"},
      {4, "-5", ""},
  };
  for (const Case& c : cases) {
    // Each line gets a value within its range first, so only the line under test can keep the
    // dialog open.
    for (const FormLine& field : lines) SetLineText(field.line, "1");
    SetLineText(lines[c.line].line, c.typed);
    messages.texts.clear();
    const bool closes = dialog->TGroup::CanClose(cm::kOK) != 0;
    EXPECT_EQ(closes, c.message.empty()) << lines[c.line].name << " " << c.typed;
    if (closes) {
      EXPECT_TRUE(messages.texts.empty());
    } else {
      EXPECT_EQ(messages.texts, std::vector<std::string>{c.message}) << c.typed;
      EXPECT_EQ(dialog->current, lines[c.line].line);
    }
  }
  dialog->DisposeObject(dialog);
}

// Swallows the drawing and counts the beeps, so the list can redraw and signal a miss without a
// real terminal.
class BeepCounter : public TerminalSink {
 public:
  void Move(int, int) override {}
  void SetAttr(TerminalAttr) override {}
  void PutByte(unsigned char) override {}
  void PutLine(LineGlyph) override {}
  void Refresh() override {}
  void Beep() override { ++beeps; }
  int beeps = 0;
};

class TwoTextListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gEncoding = encoding::kLatin2;
    FillFrameChars(gEncoding, false);
    SetTerminalSink(&sink_);
    line_ = new TInputLine(TRectangle(2, 2, 40, 3), 40);
    list_ = new TAdd2History(TRectangle(41, 2, 44, 3), line_, 0);
    // The ids are out of order on purpose for the checks: a row number, an id and the alphabetical
    // position differ, so mixing them up shows. "alfa" appears twice, with ids 5 and 4.
    list_->AddItem(7, "Zenon", "111-111-11-11");
    // The literal is split because d is a hex digit: written together, \xa2d would be read as one
    // longer escape.
    list_->AddItem(3, "\x9d\xa2" "d\xab Hurt", "527-000-00-00");  // "Łódź Hurt" in code page 852
    list_->AddItem(5, "alfa", "");
    list_->AddItem(9, "Alfabet", "527-999");
    list_->AddItem(4, "alfa", "999");
  }
  void TearDown() override {
    // The list was given a pointer to the line, so it goes first.
    list_->DisposeObject(list_);
    line_->DisposeObject(line_);
    // The sink is a member of the fixture and dies with it, so the global pointer is cleared
    // before that.
    SetTerminalSink(nullptr);
  }
  BeepCounter sink_;
  TInputLine* line_ = nullptr;
  TAdd2History* list_ = nullptr;
};

TEST_F(TwoTextListTest, SearchesTheShownFormByTypedPrefix) {
  struct Case {
    unsigned char form;
    const char* typed;
    int focused;  // row in list order, -1 for a miss
    int beeps;    // one per typed character that missed
  };
  // Case does not matter, and the first matching row wins. In form 0, "alf" stops at row 2, and
  // "ALFAB" goes on to "Alfabet" in row 3. In form 1, "527" stops at row 1 and "-9" moves on to
  // row 3. For "zx", the z finds Zenon and only the x beeps.
  const Case cases[] = {
      {0, "z", 0, 0},
      {0, "ALFAB", 3, 0},
      {0, "alf", 2, 0},
      {0, "\x88\xa2", 1, 0},  // "łó" typed in small letters finds "Łódź"
      {0, "527", -1, 3},   // form 0 does not look at the tax number
      {1, "527-9", 3, 0},     // form 1 finds by the tax number first
      {1, "527", 1, 0},
      {1, "999", 4, 0},
      {1, "alfa", -1, 4},     // the name comes after the tax-number column
      {0, "zx", -1, 1},
  };
  for (const Case& c : cases) {
    list_->shown_form = c.form;
    // The counter runs on through the whole table, so each case compares against its starting
    // value.
    const int beeps = sink_.beeps;
    // Without the reset, characters typed in the case before would still be part of the prefix.
    list_->ResetSearch();
    int found = 1;
    // Only the answer to the last character is kept. The cast matters for bytes such as \x88,
    // which are negative where char is signed.
    for (const char* k = c.typed; *k != '\0'; ++k) found = list_->SearchChar(static_cast<unsigned char>(*k));
    if (c.focused < 0) {
      EXPECT_EQ(found, 0) << c.typed;
      // A miss starts afresh on the first row.
      EXPECT_EQ(list_->top + list_->row, 0) << c.typed;
      // The length is 1 after three or four misses as after one, so characters that missed do not
      // pile up into a prefix.
      EXPECT_EQ(list_->searchLength, 1) << c.typed;
    } else {
      EXPECT_EQ(found, 1) << c.typed;
      // row counts from the first visible line and top is that line's place in the list, so their
      // sum is the list position whatever the scrolling.
      EXPECT_EQ(list_->top + list_->row, c.focused) << c.typed;
    }
    EXPECT_EQ(sink_.beeps - beeps, c.beeps) << c.typed;
  }
}

TEST_F(TwoTextListTest, TheIndexOfATextIsTheFirstMatchInListOrder) {
  // The result is the item's id and not its row: of the two "alfa" items, the one with id 5 was
  // added first.
  EXPECT_EQ(list_->IndexOfText("alfa"), 5);
  EXPECT_EQ(list_->IndexOfText("Zenon"), 7);
  // Unlike the typed search, this comparison minds case; 0 means not found.
  EXPECT_EQ(list_->IndexOfText("ALFA"), 0);
  // The item with id 5 has an empty second text, so a 0 here shows that the second text is not
  // what is compared.
  EXPECT_EQ(list_->IndexOfText(""), 0);
  EXPECT_EQ(list_->Count(), 5);
}

}  // namespace
}  // namespace krx
