// The extra receipt lines, read from a company database on the throwaway
// server, travel in a receipt's closing to the stand-in.
#include <mysql.h>

#include <gtest/gtest.h>

#include <string>

#include "app/db/sql.h"
#include "mgbase/fiscal_menu.h"
#include "tesselkit/literal.h"
#include "tests/support/fiscal_standin_fixture.h"
#include "tests/support/test_server.h"

using krx::testsupport::ConnectAs;
using krx::testsupport::OptionFile;
using krx::testsupport::TestDatabase;

namespace {

// A failed ASSERT in a helper returns only from the helper: the test is marked as failed but goes
// on with the next statement.
void Execute(MYSQL* conn, const std::string& statement) {
  ASSERT_EQ(mysql_real_query(conn, statement.data(), statement.size()), 0) << mysql_error(conn);
}

}  // namespace

TEST(FiscalHeaderTest, MissingSecondLineSendsLinesOneAndThree) {
  TestDatabase database;
  {
    auto app = ConnectAs("app", database.name());
    Execute(app.get(), std::string("UPDATE Opcje SET Wart='") + "Dziękujemy za zakupy"_cp852 + "' WHERE Nazwa='eLine1'");
    // With eLine2 gone the others must close up: the receipt carries two extra lines, with no
    // empty one between them.
    Execute(app.get(), "DELETE FROM Opcje WHERE Nazwa='eLine2'");
    Execute(app.get(), std::string("UPDATE Opcje SET Wart='") + "Zapraszamy ponownie - sklep Łąka"_cp852 +
                             " 0123456789' WHERE Nazwa='eLine3'");
  }
  krx::SqlConnection db;
  std::string options = OptionFile("app");
  mysql_options(db.handle(), MYSQL_READ_DEFAULT_FILE, options.c_str());
  mysql_options(db.handle(), MYSQL_SET_CHARSET_NAME, "latin1");
  ASSERT_TRUE(db.Open(nullptr, nullptr, nullptr, database.name().c_str(), nullptr)) << db.LastError();

  StandIn server;
  ASSERT_TRUE(server.Start());
  TFiskalnaDrukarka driver(server.SocketPath());
  // The driver takes the lines before it is connected and keeps them until EndReceipt, whose
  // closing request carries them.
  SendReceiptHeader(driver, db);
  ASSERT_TRUE(driver.Connect());
  ASSERT_TRUE(driver.ReadRegisterNumber());
  ASSERT_TRUE(driver.BeginReceipt());
  ASSERT_TRUE(driver.ReceiptLine(1, "Mleko", 1, "A", 2.5, 2.5));
  EXPECT_TRUE(driver.EndReceipt(true, "KRX000001", 2.5));
  driver.Disconnect();

  auto receipts = server.Events("receipt");
  ASSERT_EQ(receipts.size(), 1u);
  // The letters are recoded on the way: ę, 0xA9 in code page 852, arrives as 0x91. The third line
  // is cut at 40 characters, which leaves seven of its ten digits.
  EXPECT_EQ(receipts[0]["extra"],
            "[\"Dzi\\u0091kujemy za zakupy\",\"Zapraszamy ponownie - sklep \\u009c\\u0086ka 0123456\"]");
  std::string closing;
  for (const std::string& text : server.Requests()) {
    // Keeps the last request that holds $y; if none was sent, closing stays empty and the prefix
    // check below fails.
    if (text.find("$y") != std::string::npos) closing = text;
  }
  EXPECT_EQ(closing.rfind("2;0;1;0;0;0;0;1;0;$y", 0), 0u) << closing;
}
