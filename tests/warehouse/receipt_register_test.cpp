// The register's query and rows, and the PZ printout in both forms against
// golden files (display code page 852, the report manager's control words).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "app/db/sql.h"
#include "tesselkit/encoding.h"
#include "tesselkit/frame.h"
#include "warehouse/receipt_register.h"

namespace krx {
namespace {

// The printouts as a code page 852 display makes them.
class ReceiptRegisterTest : public ::testing::Test {
 protected:
  // The printout takes its frame characters from globals, so the mode and the character table are
  // both set before a test builds any line.
  void SetUp() override {
    gEncoding = encoding::kLatin2;
    FillFrameChars(encoding::kLatin2, false);
  }
  void TearDown() override { gEncoding = 0; }
};

TEST_F(ReceiptRegisterTest, WhereTextBoundsEachGivenRangeInclusively) {
  // The connection is never opened: the clause is built as text, so this test needs no server.
  SqlConnection conn;
  const std::string base = "WHERE Dost_ID=Dost.ID AND Filia_ID=2 AND SP=0";
  EXPECT_EQ(ReceiptRegisterWhere(conn, 2, {}).text(), base);
  // Dates go in with dots and come out quoted with dashes; the numbers stay unquoted. The four
  // fields are first date, last date, first number and last number, and an empty one adds no
  // condition.
  EXPECT_EQ(ReceiptRegisterWhere(conn, 2, {"2026.12.01", "2026.12.31", "3", "17"}).text(),
            base + " AND Data>=\"2026-12-01\" AND Data<=\"2026-12-31\" AND Nr>=3 AND Nr<=17");
  EXPECT_EQ(ReceiptRegisterWhere(conn, 2, {"", "", "", "9"}).text(), base + " AND Nr<=9");
}

TEST_F(ReceiptRegisterTest, RowsMarkCorrectedDocuments) {
  EXPECT_EQ(ReceiptRegisterRow("12", "2026-12-10", "FV/1", "T", "Hurt \"A\"", '|'),
            "12    | 2026-12-10 | FV/1                 |T| Hurt \"A\"");
  EXPECT_EQ(ReceiptRegisterRow("3", "2026-12-10", "F", "N", "X", '|'),
            "3     | 2026-12-10 | F                    | | X");
  // A longer number never shows as another: whole in the blank before the bar, or cut with the mark.
  EXPECT_EQ(ReceiptRegisterRow("123456", "2026-12-10", "F", "N", "X", '|'),
            "123456| 2026-12-10 | F                    | | X");
  // The number has six cells: 123456 fills them exactly, while 1234567 keeps five digits and ends
  // in the mark.
  EXPECT_EQ(ReceiptRegisterRow("1234567", "2026-12-10", "F", "N", "X", '|'),
            "12345>| 2026-12-10 | F                    | | X");
}

// The texts carry double and single quotes and a backslash, the second line has an empty field and
// a price of three decimals, so the golden files cover these cases too.
ReceiptPrintout Sample() {
  ReceiptPrintout p;
  p.number = "7";
  p.invoice = "FV/2026/\"12\"";
  p.date = "2026-12-10";
  p.korekta = "T";
  p.supplier = "Hurtownia \"Pod Lipa\" 'Zdroj' \\ Spolka jawna Kowalski i Nowaka";
  p.address = "ul. Prosta 1, 00-950 Warszawa";
  p.nip = "525-000-00-00";
  p.regon = "012345678";
  p.city = "Warszawa";
  p.symbol = "M1";
  p.index = "IDX2026";
  p.user = "Jan Testowy";
  p.lines = {{"Woda mineralna 1.5l", "11.07.19", "szt", 24, 1.19}, {"Sok jablkowy", "", "l", 2.5, 3.333}};
  p.corrections = {{"2026-12-11", "KOR/1", "Woda mineralna 1.5l", 20, 1.25}};
  return p;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The golden file's text; with KRX_UPDATE_GOLDEN set the file is written.
std::string Golden(const std::string& name, const std::string& actual) {
  const std::string path = std::string(KRX_SOURCE_DIR) + "/tests/warehouse/golden/" + name;
  // Written before it is read back, so in an updating run the comparison holds by construction.
  // Without the variable a missing file reads as empty text and the test fails.
  if (std::getenv("KRX_UPDATE_GOLDEN") != nullptr) std::ofstream(path, std::ios::binary) << actual;
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(ReceiptRegisterTest, PrintoutInBothFormsMatchesGoldenFiles) {
  const ReceiptPrintout p = Sample();
  ASSERT_EQ(p.supplier.size(), 61u);  // over 60: two lines
  const std::string quantities = Joined(ReceiptPrintoutLines(p, false));
  EXPECT_EQ(quantities, Golden("pz_quantities.txt", quantities));
  const std::string prices = Joined(ReceiptPrintoutLines(p, true));
  EXPECT_EQ(prices, Golden("pz_prices.txt", prices));
}

TEST_F(ReceiptRegisterTest, PrintoutWithoutCorrectionsHasNoCorrectionBlock) {
  ReceiptPrintout p = Sample();
  p.corrections.clear();
  // Sixty characters is the longest supplier that stays on one line; the sample's 61 take two.
  p.supplier = std::string(60, 'S');
  const std::string text = Joined(ReceiptPrintoutLines(p, false));
  EXPECT_EQ(text.find("KOREKTY:"), std::string::npos);
  EXPECT_NE(text.find("%BOLD_ONDOSTAWCA: " + p.supplier + "%BOLD_OFF\n"), std::string::npos);
  // A second supplier line would open with bold and ten blanks, the width of "DOSTAWCA: ", so its
  // absence shows that the name was not split.
  EXPECT_EQ(text.find("%BOLD_ON          "), std::string::npos);
}

}  // namespace
}  // namespace krx
