// The statement builder and the send routine's refusals, without a server:
// escaping works on an unconnected handle, and nothing here may be sent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/db/sql.h"
#include "app/db/stmt_counter.h"
#include "app/db/txn.h"
#include "tests/support/recording_reporter.h"

namespace krx {
namespace {

// Builds SQL text on connections that were never opened, compares it with the exact bytes
// expected, and then hands broken statements to the sending calls. A piece that fails, through a
// bad name, a wrong number of values or too much length, turns ok() false and empties the text;
// later pieces and an enclosing statement keep that failure. The sending tests create a
// RecordingReporter first and reset the statement counter, so the reports and a count of zero show
// that the refusal came before the server was involved.
TEST(SqlStatementTest, EscapesEveryValueByteForByte) {
  SqlConnection conn;
  struct Case {
    std::string value;
    std::string escaped;
  };
  // The value with a NUL is given with its length of 3, because a std::string made from the bare
  // literal would end at the NUL and the case would test only "a".
  const Case cases[] = {
      {"plain", "plain"},
      {"a\"b", "a\\\"b"},
      {"O'Brien", "O\\'Brien"},
      {"C:\\tmp", "C:\\\\tmp"},
      {std::string("a\0b", 3), "a\\0b"},
      {"line\nnext\r", "line\\nnext\\r"},
      {"\x1a", "\\Z"},
      // Code page 852 "Łódź" stays as it is.
      {"\x9d\xa2\x64\xab", "\x9d\xa2\x64\xab"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SqlStatement stmt(conn);
    stmt.Raw("x=").Quoted(c.value);
    ASSERT_TRUE(stmt.ok());
    EXPECT_EQ(stmt.text(), "x=\"" + c.escaped + "\"") << c.value;
  }
}

TEST(SqlStatementTest, NamesAreCheckedAndQuoted) {
  SqlConnection conn;
  // The name "9" matters here: MySQL takes a name made only of digits when it stands in
  // backquotes, which Name adds.
  for (const char* good : {"Towar", "KRX_DB", "mg_2005", "_x", "9"}) {
    SqlStatement stmt(conn);
    stmt.Raw("SELECT * FROM ").Name(good);
    ASSERT_TRUE(stmt.ok()) << good;
    EXPECT_EQ(stmt.text(), std::string("SELECT * FROM `") + good + "`");
  }
  // The dot is refused too, so "db.tab" cannot pass as one name; a qualified name takes two pieces
  // with a raw dot between them.
  for (const char* bad : {"", "Tow ar", "a`b", "x;DROP", "db.tab", "a-b", "Ł\xc3\xb3", "a\"", "a\n"}) {
    SqlStatement stmt(conn);
    // The good piece after the bad name checks that later text does not revive a failed statement.
    stmt.Raw("SELECT * FROM ").Name(bad).Raw(" WHERE 1");
    EXPECT_FALSE(stmt.ok()) << bad;
    EXPECT_TRUE(stmt.text().empty()) << "a failed statement keeps no text to send";
  }
}

TEST(SqlStatementTest, NumbersUseAPointWhateverTheValue) {
  SqlConnection conn;
  SqlStatement stmt(conn);
  // -0.004 rounds to zero and must lose its minus, giving 0.00; 19.999 with no decimals gives 20
  // without a point.
  stmt.Int(-42).Raw(",").Fixed(1234.5, 2).Raw(",").Fixed(-0.004, 2).Raw(",").Fixed(19.999, 0);
  // Hundredths round half away from zero, as every amount shown does.
  stmt.Raw(",").Fixed(45.50 * 1.23, 2).Raw(",").Fixed(-0.125, 2);
  // 45.50 * 1.23 is 55.965 and gives 55.97. -0.125 is an exact tie in binary, so it shows the rule
  // plainly: rounding half to even would give -0.12.
  EXPECT_EQ(stmt.text(), "-42,1234.50,0.00,20,55.97,-0.13");
}

TEST(SqlStatementTest, LongStatementIsBuiltWholeAndOneAboveTheLimitFails) {
  SqlConnection conn;
  const std::string value(5000, 'x');
  SqlStatement whole(conn);
  whole.Raw("INSERT INTO T VALUES(").Quoted(value).Raw(")");
  ASSERT_TRUE(whole.ok());
  EXPECT_EQ(whole.text(), "INSERT INTO T VALUES(\"" + value + "\")");

  // Exactly at the limit is fine; one byte more is not, and what follows
  // cannot bring it back.
  SqlStatement at_limit(conn);
  at_limit.Raw(std::string(SqlStatement::kMaxLength, 'a'));
  EXPECT_TRUE(at_limit.ok());

  SqlStatement over(conn);
  // The value alone has exactly the permitted length; the text before it and its two quotes push
  // the statement over.
  over.Raw("UPDATE T SET a=").Quoted(std::string(SqlStatement::kMaxLength, 'y')).Raw(" WHERE ID=1");
  EXPECT_FALSE(over.ok());
  EXPECT_TRUE(over.text().empty());

  // Escaping doubles a value of quotes; the limit applies to the escaped form.
  SqlStatement doubled(conn);
  // Each apostrophe becomes two bytes, so half the limit plus one is already too long once
  // escaped, although the raw value is far below the limit.
  doubled.Quoted(std::string(SqlStatement::kMaxLength / 2 + 1, '\''));
  EXPECT_FALSE(doubled.ok());
}

TEST(SqlStatementTest, ValuesTakeTheMarksEachByItsType) {
  SqlConnection conn;
  const std::string name = "O'Brien \"Łódź\"";
  // A string brings its own quotes, while SqlEscaped brings none, so its mark can stand inside
  // quotes written in the text, next to a literal %. SqlEscaped leaves % and _ alone, and they
  // still work as LIKE wildcards.
  SqlStatement sql(conn, "INSERT INTO US SET Nazwa=?,Ilosc=?,Cena=?,Kurs=?,Nr=?,Filia_ID=? WHERE Wzor LIKE \"?%\"",
                   name, 3, Decimals2(45.50 * 1.23), Decimals{1.23456, 4}, -7L, 2LL, SqlEscaped{"50%_a\"b"});
  ASSERT_TRUE(sql.ok()) << sql.error();
  EXPECT_EQ(sql.text(),
            "INSERT INTO US SET Nazwa=\"O\\'Brien \\\"Łódź\\\"\",Ilosc=3,Cena=55.97,Kurs=1.2346,Nr=-7,Filia_ID=2"
            " WHERE Wzor LIKE \"50%_a\\\"b%\"");

  // The same bytes as the statement built piece by piece.
  SqlStatement pieces(conn);
  pieces.Raw("GRANT SELECT ON ").Name("mg_2005").Raw(".* TO '").Escaped("ad'am").Raw("'@'%'");
  EXPECT_EQ(SqlStatement(conn, "GRANT SELECT ON ?.* TO '?'@'%'", SqlName{"mg_2005"}, SqlEscaped{"ad'am"}).text(),
            pieces.text());
}

TEST(SqlStatementTest, PartsJoinInTheSameFormAndCarryTheirFailure) {
  SqlConnection conn;
  SqlStatement sql(conn, "SELECT Nr FROM PZH WHERE Filia_ID=?", 1);
  sql.Add(" AND Data<=?", std::string("2026-12-17")).Add(" ORDER BY Nr");
  EXPECT_EQ(sql.text(), "SELECT Nr FROM PZH WHERE Filia_ID=1 AND Data<=\"2026-12-17\" ORDER BY Nr");

  SqlStatement filter(conn, " WHERE Nazwa=?", "a");
  // A statement used as a value goes in as it stands, without quotes or a second escaping. The two
  // marks touch because the filter's text starts with its own space.
  EXPECT_EQ(SqlStatement(conn, "SELECT * FROM ??", SqlName{"Towar"}, filter).text(),
            "SELECT * FROM `Towar` WHERE Nazwa=\"a\"");

  SqlStatement bad_name(conn, "SELECT * FROM ?", SqlName{"a b"});
  EXPECT_FALSE(bad_name.ok());
  SqlStatement joined(conn, "SELECT 1 FROM DUAL?", bad_name);
  EXPECT_FALSE(joined.ok());
  // The outer statement passes on the inner error, so a report names the first cause.
  EXPECT_EQ(joined.error(), bad_name.error());
  EXPECT_TRUE(joined.text().empty());
}

TEST(SqlStatementTest, TextKnownAtRunTimeMustMatchItsValues) {
  SqlConnection conn;
  const std::string text = "UPDATE T SET a=? WHERE ID=?";
  EXPECT_EQ(SqlStatement(conn, SqlRuntimeText{text}, "x", 5).text(), "UPDATE T SET a=\"x\" WHERE ID=5");
  // The text has two marks; one value is too few and three are too many, and both must fail when
  // the statement is built.
  for (const SqlStatement& wrong : {SqlStatement(conn, SqlRuntimeText{text}, "x"),
                                    SqlStatement(conn, SqlRuntimeText{text}, "x", 5, 6)}) {
    EXPECT_FALSE(wrong.ok());
    EXPECT_TRUE(wrong.text().empty());
    EXPECT_NE(wrong.error().find("nie zostalo wyslane"), std::string::npos);
  }
  // A value past the limit fails the statement as a piece does.
  EXPECT_FALSE(SqlStatement(conn, "x=?", std::string(SqlStatement::kMaxLength, 'y')).ok());
}

TEST(SqlSendTest, UnbuiltStatementIsReportedOnceAndNeverSent) {
  RecordingReporter reporter;
  SqlConnection conn;
  ResetStatementCount();

  SqlStatement over(conn);
  over.Raw("UPDATE T SET a=").Quoted(std::string(SqlStatement::kMaxLength, 'y'));
  EXPECT_FALSE(conn.Execute(over, {"u_test", 10}));

  SqlStatement bad_name(conn);
  bad_name.Raw("SELECT * FROM ").Name("a b");
  // Query gets two line numbers; the report for a statement that was not built carries the first,
  // 20.
  EXPECT_FALSE(conn.Query(bad_name, {"u_test", 20, 21}).has_value());

  EXPECT_FALSE(conn.SelectDatabase("mg; DROP", {"u_uzyt", 192}));
  EXPECT_FALSE(conn.Execute(SqlStatement(conn).Raw(std::string(SqlStatement::kMaxLength + 1, 'z')), {}));

  EXPECT_EQ(StatementCount(), 0u);
  ASSERT_EQ(reporter.reports.size(), 4u);
  EXPECT_EQ(reporter.reports[0].unit, "u_test");
  EXPECT_EQ(reporter.reports[0].line, 10);
  EXPECT_NE(reporter.reports[0].message.find("65536"), std::string::npos);
  EXPECT_EQ(reporter.reports[1].line, 20);
  EXPECT_EQ(reporter.reports[2].unit, "u_uzyt");
  EXPECT_EQ(reporter.reports[2].line, 192);
  EXPECT_EQ(reporter.reports[3].unit, "<none>");
}

TEST(SqlSendTest, ClosedConnectionFailsWithoutSendingOrCrashing) {
  RecordingReporter reporter;
  SqlConnection conn;
  ResetStatementCount();
  EXPECT_FALSE(conn.Execute("SELECT 1", {"u_test", 1}));
  EXPECT_FALSE(conn.Query("SELECT 1", {"u_test", 2}).has_value());
  EXPECT_FALSE(conn.LastInsertId({"u_test", 3}).has_value());
  // Closing a connection that was not opened, even twice, adds no report: the three counted below
  // come from the three calls above.
  conn.Close();
  conn.Close();
  EXPECT_EQ(StatementCount(), 0u);
  EXPECT_EQ(reporter.reports.size(), 3u);
}

TEST(TransactionGuardTest, BadLockListIsReportedBeforeAnythingIsSent) {
  RecordingReporter reporter;
  SqlConnection conn;
  ResetStatementCount();
  {
    TransactionGuard guard(conn, {{"Faktura", LockMode::kWrite}, {"Towar x", LockMode::kRead}}, {"u_test", 7});
    EXPECT_FALSE(guard.ok());
    EXPECT_FALSE(guard.Execute("INSERT INTO Faktura VALUES()", {"u_test", 8}));
    EXPECT_FALSE(guard.Commit({"u_test", 9}));
  }
  // Counted after the inner block, so a statement sent by the guard's destructor would show up
  // here as well.
  EXPECT_EQ(StatementCount(), 0u);
  ASSERT_EQ(reporter.reports.size(), 1u);
  EXPECT_EQ(reporter.reports[0].line, 7);
  EXPECT_FALSE(conn.HoldsTableLock());
}

}  // namespace
}  // namespace krx
