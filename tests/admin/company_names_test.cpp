// The names and texts of the company-databases windows without a server:
// the internal name of a new database, which names may reach the server,
// the list rows and the GRANT and REVOKE statements.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "admin/company_names.h"
#include "app/db/sql.h"
#include "tesselkit/literal.h"

namespace krx {
namespace {

TEST(DatabaseNameTest, NormalisedNamesAndWhichMayBeSent) {
  struct Case {
    std::string typed;
    std::string name;
  };
  const Case cases[] = {
      {"Firma 1", "firma_1"},
      {"ŁÓDŹ"_cp852, "__d_"},
      {"ĄĘŚŻ"_cp852, "____"},
      {"2024", "2024"},
      {"a-b.c", "a_b_c"},
      {"MYSQL", "mysql"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NormaliseDatabaseName(c.typed), c.name) << c.name;
    EXPECT_TRUE(IsAcceptableDatabaseName(c.name)) << c.name;
  }
  for (const std::string& bad : std::vector<std::string>{"", "a-b", "x y", "a`b", "firma;DROP", std::string(65, 'a')}) {
    EXPECT_FALSE(IsAcceptableDatabaseName(bad)) << bad;
  }
  EXPECT_TRUE(IsAcceptableDatabaseName(std::string(64, 'a')));
  for (const char* reserved : {"krx", "mysql", "MySQL", "information_schema", "performance_schema", "sys"}) {
    EXPECT_TRUE(IsReservedDatabaseName(reserved)) << reserved;
  }
  for (const char* own : {"firma_1", "krx2", "mysql_", "sys1"}) EXPECT_FALSE(IsReservedDatabaseName(own)) << own;
  EXPECT_EQ(LikePatternFor("firma_1"), "firma\\_1");
  EXPECT_EQ(LikePatternFor("a%b\\"), "a\\%b\\\\");
}

TEST(DatabaseRowTest, KindAndStateOfEveryValue) {
  struct Case {
    const char* typ;
    const char* akt;
    const char* row;
  };
  const Case cases[] = {
      {"0", "1", "MAG|aktywna |firma_1   | -    |Sklep"},
      {"1", "0", "FK |nieakt. |firma_1   | -    |Sklep"},
      {"5", "5", "???|???     |firma_1   | -    |Sklep"},
  };
  for (const Case& c : cases) EXPECT_EQ(DatabaseRowText(c.typ, c.akt, "firma_1", "Sklep", '|'), c.row);
  // A longer name is cut to its column, so the line keeps its columns.
  EXPECT_EQ(DatabaseRowText("0", "1", "bardzo_dluga", "X", '|'), "MAG|aktywna |bardzo_dlu| -    |X");
  EXPECT_EQ(HostRowText("localhost", "Y", '|'), "localhost            | TAK");
  EXPECT_EQ(HostRowText("10.0.0.%", "N", '|'), "10.0.0.%             | ");
  EXPECT_EQ(HostRowText("bardzo-dlugi-host.firma.pl", "Y", '|'), "bardzo-dlugi-host.fi | TAK");
}

TEST(AccountGrantTest, UserAndHostAreQuotedAndEscaped) {
  SqlConnection conn;  // escaping needs a handle, not a server
  SqlStatement grant(conn);
  BuildAccountGrant(grant, true, "firma_1", "krxapp", "%");
  EXPECT_EQ(grant.text(), "GRANT ALL PRIVILEGES ON `firma_1`.* TO 'krxapp'@'%'");
  SqlStatement revoke(conn);
  BuildAccountGrant(revoke, false, "firma_1", "o'hara", "10.0.0.%");
  EXPECT_EQ(revoke.text(), "REVOKE ALL PRIVILEGES ON `firma_1`.* FROM 'o\\'hara'@'10.0.0.%'");
  SqlStatement bad(conn);
  BuildAccountGrant(bad, true, "a b", "krxapp", "%");
  EXPECT_FALSE(bad.ok());
}

}  // namespace
}  // namespace krx
