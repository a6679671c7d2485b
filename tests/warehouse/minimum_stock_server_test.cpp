// The goods below their minimum stock: which cards, the missing quantity,
// the printout's title and the export's exact bytes.
#include <string>

#include "tesselkit/clock.h"
#include "tests/support/recording_reporter.h"
#include "tests/warehouse/stock_reports_fixture.h"
#include "warehouse/minimum_stock.h"

namespace krx {
namespace {

// Runs the minimum-stock printout and its text export over a few cards and checks which are listed
// and with what shortage. Card inserts rows into the group made by SetUp; Export writes a file,
// closes it and returns its bytes, so tabs, line ends and code page bytes are compared exactly.
// The row and header texts of the list are tested apart, from plain values.
class MinimumStockTest : public StockReportTest {
 protected:
  void SetUp() override {
    StockReportTest::SetUp();
    Sql("INSERT INTO Kategoria (Nazwa) VALUES ('Napoje')");
    group_ = Id("Kategoria", "Nazwa='Napoje'");
  }
  // A warehouse of 0 stands for the current one, ctx_.id; another number places the card where the
  // report must not see it.
  void Card(const std::string& code, const std::string& name, double stock, double minimum, long warehouse = 0) {
    Sql(Sprintf("INSERT INTO Magazyn (Kod,Nazwa,Kategoria_ID,Il_Jedn,Stan,Stan_Min,Filia_ID) "
               "VALUES ('%s','%s',%ld,'szt',%.2f,%.2f,%ld)",
               code.c_str(), name.c_str(), group_, stock, minimum, warehouse != 0 ? warehouse : ctx_.id));
  }
  std::string Export(bool* written = nullptr) {
    const std::string path = (dir_.path() / "min_ilosci.txt").string();
    ExportFile file;
    EXPECT_TRUE(file.Open(path));
    const bool ok = WriteMinimumStockExport(file, ctx_);
    if (written != nullptr) *written = ok;
    // Closed before the bytes are read back, so that buffered output is in the file.
    EXPECT_TRUE(file.Close());
    return FileBytes(path);
  }
  static std::string Title() {
    // The literal is split after \x98 because the following c is a hex digit and would be read as
    // part of the escape.
    return std::string("Przekroczone ilo\x98" "ci minimalne towar\xa2w na dzie\xe4 ") + TodayText() + "\r\n\r\n";
  }
  long group_ = 0;
};

TEST_F(MinimumStockTest, OnlyStocksBelowTheMinimumWithTheMissingQuantity) {
  Card("A1", "Woda\tgazowana", 2.5, 10);  // a tab inside the name stays
  // A stock equal to its minimum is not below it, so this card stays out, as does 0 against 0. A
  // stock of -1 against 0 is listed, with 0-(-1)=1.00 missing.
  Card("E1", "Rowny", 10, 10);
  Card("Z1", "Bez minimum", 0, 0);
  Card("N1", "Ujemny", -1, 0);
  Card("X1", "Inny magazyn", 1, 10, ctx_.id + 1);
  const auto before = Checksums();
  const std::string bytes = Export();
  EXPECT_EQ(bytes.substr(0, Title().size()), Title());
  std::string body = bytes.substr(Title().size());
  // Server order: compare as a set of lines.
  EXPECT_NE(body.find("A1\tNapoje\tWoda\tgazowana\tszt\t2.50\t10.00\t7.50\r\n"), std::string::npos);
  EXPECT_NE(body.find("N1\tNapoje\tUjemny\tszt\t-1.00\t0.00\t1.00\r\n"), std::string::npos);
  // Both lines were found above; an equal total length then rules out further lines without
  // relying on their order.
  EXPECT_EQ(body.size(), std::string("A1\tNapoje\tWoda\tgazowana\tszt\t2.50\t10.00\t7.50\r\n"
                                     "N1\tNapoje\tUjemny\tszt\t-1.00\t0.00\t1.00\r\n\r\n")
                             .size());
  EXPECT_EQ(body.substr(body.size() - 4), "\r\n\r\n");

  TPrnMgr* report = NewReport();
  ASSERT_TRUE(BuildMinimumStockReport(report, ctx_));
  const std::string printed = Joined(Lines(report));
  report->DisposeObject(report);
  EXPECT_NE(printed.find(std::string("Przekroczone stany minimalne ilo\x98" "ci towar\xa2w na dzie\xe4 ") +
                         TodayText()),
            std::string::npos);
  EXPECT_NE(printed.find("7.50"), std::string::npos);
  EXPECT_EQ(printed.find("Rowny"), std::string::npos);
  EXPECT_EQ(printed.find("Bez minimum"), std::string::npos);
  EXPECT_EQ(printed.find("Inny magazyn"), std::string::npos);
  EXPECT_EQ(Checksums(), before);
}

TEST_F(MinimumStockTest, EmptyAndFailedExports) {
  Card("E1", "Rowny", 10, 10);
  // With no card to list, the file still gets its title and the closing blank line.
  EXPECT_EQ(Export(), Title() + "\r\n");
  // The query needs Kategoria, so it now fails. The title is written before the query runs and
  // remains, while the closing blank line is left out.
  Sql("DROP TABLE Kategoria");
  RecordingReporter reporter;
  bool written = true;
  EXPECT_EQ(Export(&written), Title());
  EXPECT_FALSE(written);
  TPrnMgr* report = NewReport();
  EXPECT_FALSE(BuildMinimumStockReport(report, ctx_));
  report->DisposeObject(report);
  ASSERT_EQ(reporter.reports.size(), 2u);
  // The export ran first and the printout second; the line number tells which of the two
  // statements was reported.
  EXPECT_EQ(reporter.reports[0].unit, "u_stmin");
  EXPECT_EQ(reporter.reports[0].line, 215);
  EXPECT_EQ(reporter.reports[1].line, 147);
}

TEST(MinimumStockTexts, ListLinesByKind) {
  // The kind sets the order of the columns, not their widths: the name has 32 cells, so 40
  // characters lose their last 8.
  const std::string name(40, 'N'), cut(32, 'N');
  EXPECT_EQ(MinimumStockRow(0, "K1", "Napoje", name, 2.5, '|'),
            Sprintf("%-13s|%-10s|%-32s|%12.2lf", "K1", "Napoje", cut.c_str(), 2.5));
  EXPECT_EQ(MinimumStockRow(1, "K1", "Napoje", "Woda", 2.5, '|'),
            Sprintf("%-10s|%-32s|%-13s|%12.2lf", "Napoje", "Woda", "K1", 2.5));
  EXPECT_EQ(MinimumStockHeader(2, '|'), Sprintf("%-72s", Sprintf("%-32s|%-13s|%-10s|%s", "Nazwa", "KOD", "Grupa",
                                                               "Stan mag.").c_str()));
  // A kind with no layout gives a single blank, not an empty string.
  EXPECT_EQ(MinimumStockRow(5, "K1", "Napoje", "Woda", 2.5, '|'), " ");
}

}  // namespace
}  // namespace krx
