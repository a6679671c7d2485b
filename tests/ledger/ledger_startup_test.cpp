/*
 * Checks the texts the ledger program shows at start-up: the banner, and the status lines naming
 * the user, the database and the warehouse, drawn for the code page 852 display.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ledger/ledger_conf.h"
#include "ledger/ledger_startup.h"
#include "tesselkit/encoding.h"
#include "tesselkit/frame.h"

namespace krx::ledger {
namespace {

TEST(LedgerStartup, BannerAndStatusTexts) {
  EXPECT_EQ(LedgerBanner(), "\n\nKramix - PKPiR\nwersja 2.0.1 - 13/07/2004\n");
  gEncoding = encoding::kLatin2;
  FillFrameChars(gEncoding, false);
  const std::string title = StatusTitleLine("kowalski_jan");
  ASSERT_EQ(title.size(), 80u);
  // 0xb3 the frame's vertical line, 0xbe the code page 852 byte of "ż".
  EXPECT_EQ(title.substr(0, 44), " KRX - Kramix v.1.2 \xb3 u\xbeytkownik: kowalski_j");
  // The name starts at offset 34, after 20 characters of title, the frame byte and 13 of label; a
  // short one is padded with blanks.
  EXPECT_EQ(StatusTitleLine("ola").substr(34, 11), "ola        ");
  const std::string database = StatusDatabaseLine("Firma");
  ASSERT_EQ(database.size(), 80u);
  EXPECT_EQ(database.substr(0, 19), " BAZA DANYCH: Firma");
  EXPECT_EQ(StatusWarehouseLine("Centrala", "IDX2026ABC").substr(0, 35), "     MAGAZYN: Centrala /IDX2026ABC ");
}

}  // namespace
}  // namespace krx::ledger
