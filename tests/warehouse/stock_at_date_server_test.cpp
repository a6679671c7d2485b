// The current stock and the stock at a date on the fixture: the hand-checked
// figures, the two ways of summing, the options and the failures.
#include <string>

#include "app/db/stmt_counter.h"
#include "tests/support/recording_reporter.h"
#include "tests/warehouse/stock_reports_fixture.h"
#include "warehouse/stock_at_date.h"

namespace krx {
namespace {

// Builds the stock at a date and the current stock on a database and compares the printed lines
// with rows formatted here. Report() runs one build, hands out its result on request and returns
// the lines; Goods(), Values() and Totals() give the expected rows. These read the frame
// characters when called, so they follow the encoding set at that moment. Tests call Seed() before
// they expect figures, and reset the statement count just before the build they measure. Checksums
// taken before and after show that a report changed no table it reads.
class StockAtDateTest : public StockReportTest {
 protected:
  std::vector<std::string> Report(const StockAtDateChoice& choice, StockSums sums = StockSums::kGrouped,
                                  StockAtDateResult* result = nullptr) {
    TPrnMgr* report = NewReport();
    const StockAtDateResult r = BuildStockAtDate(report, choice, ctx_, sums);
    if (result != nullptr) *result = r;
    // The lines are written out from the report object, so they must be taken before it is
    // disposed of.
    auto lines = Lines(report);
    report->DisposeObject(report);
    return lines;
  }

  // The last figure is always receipts less issues. The columns take 13+10+40+12+12+12+10 cells
  // and six separators, 115 in all, the length of the rules between the rows.
  std::string Goods(const char* code, const char* name, double in, double out, const char* unit) {
    const char c = static_cast<char>(FrameChars[frame::kVLine]);
    return Sprintf("%-13s%c%-10s%c%-40s%c%12.2lf%c%12.2lf%c%12.2lf%c%-10s", code, c, "Napoje", c, name, c, in, c, out,
                  c, in - out, c, unit);
  }
  // The value row under a goods row: code, group and name are blank and the unit is the currency.
  // Its bytes are those of the kLatin2 mode, so it is matched only in that mode.
  std::string Values(double in, double out) {
    const char c = static_cast<char>(FrameChars[frame::kVLine]);
    return Sprintf("%-13s%c%-10s%c%-40s%c%12.2lf%c%12.2lf%c%12.2lf%c%-10s", "", c, "", c, "", c, in, c, out, c,
                  in - out, c, "z\x88");
  }
  // Blanks stand in place of the first two separators, so the label ends at cell 65, where a goods
  // row has its third separator.
  std::string Totals(double in, double out) {
    const char c = static_cast<char>(FrameChars[frame::kVLine]);
    return Sprintf("%-13s %-10s %40s%c%12.2lf%c%12.2lf%c%12.2lf%c%-10s", "", "", "RAZEM warto\x98\x86 netto:", c, in,
                  c, out, c, in - out, c, "z\x88");
  }
};

TEST_F(StockAtDateTest, TheFixturesFiguresAtTwoDates) {
  Seed();
  const auto before = Checksums();
  RecordingReporter reporter;
  // The choice is the date, whether cards with zero stock are listed, and whether value rows are
  // printed.
  std::string at12 = Joined(Report({"2026.01.12", true, true}));
  // By the 12th there are the opening 10 at 5.00 and the receipt of 5 at 6.00, which makes 15
  // pieces worth 80.00; the issues come later.
  EXPECT_NE(at12.find(Goods("G1", "Towar G1", 15, 0, "szt") + "\n" + Values(80.00, 0)), std::string::npos);
  EXPECT_NE(at12.find("     Stany magazynowe na dzie\xe4: 2026.01.12"), std::string::npos);

  ResetStatementCount();
  const auto lines = Report({"2026.01.31", true, true});
  // The company header's five Opcje reads, the goods and two grouped sums.
  EXPECT_EQ(StatementCount(), 8u);
  const std::string at31 = Joined(lines);
  const std::string rule = FrameRule(frame::kHLine, 115);
  // Issued by the 31st: 8 at 5.00 and 2 at 6.00, so 10 pieces worth 52.00.
  EXPECT_NE(at31.find(Goods("G1", "Towar G1", 15, 10, "szt") + "\n" + Values(80.00, 52.00) + "\n" + rule),
            std::string::npos);
  EXPECT_NE(at31.find(Goods("G2", "Towar G2", 100, 0, "kg") + "\n" + Values(10.00, 0) + "\n" + rule),
            std::string::npos);
  EXPECT_NE(at31.find(FrameRule(frame::kDHLine, 115) + "\n" + Totals(90.00, 52.00)), std::string::npos);
  EXPECT_NE(at31.find("Jan Testowy"), std::string::npos);
  EXPECT_EQ(StockAtDateTitle("2026.01.31"), "Stan magazynu na dzie\xe4 2026.01.31");
  EXPECT_TRUE(reporter.reports.empty());
  EXPECT_EQ(Checksums(), before);
}

TEST_F(StockAtDateTest, GroupedAndPerCardSumsGiveTheSamePagesInBothModes) {
  Seed();
  // A card whose receipts and issues balance, and one with issues only.
  Sql("INSERT INTO Magazyn (Kod,Nazwa,Kategoria_ID,Il_Jedn,StVAT_ID,Filia_ID) "
      "SELECT 'G3','Towar G3',Kategoria_ID,'szt',StVAT_ID,Filia_ID FROM Magazyn WHERE Kod='G1'");
  const std::string g3 = std::to_string(Id("Magazyn", "Kod='G3'"));
  const std::string w = std::to_string(ctx_.id);
  // Only document lines are added, with no headers: number 1 places them in documents the fixture
  // already holds.
  Sql("INSERT INTO PZ (Nr,Magazyn_ID,Cena,Ilosc,WzIlosc,SP,Filia_ID) VALUES (1," + g3 + ",2.00,3,3,0," + w + ")");
  // PZ_ID ties the issue to the batch just added, so its 3 pieces are valued at 2.00 and both
  // sides come to 6.00.
  Sql("INSERT INTO WZ (Nr,Magazyn_ID,Ilosc,PZ_ID,SP,Filia_ID) SELECT 1," + g3 + ",3,ID,2," + w + " FROM PZ WHERE "
      "Magazyn_ID=" + g3);
  for (unsigned char mode : {encoding::kLatin2, encoding::kIso88592}) {
    UseEncoding(mode);
    for (const StockAtDateChoice& choice : {StockAtDateChoice{"2026.01.31", true, true},
                                            StockAtDateChoice{"2026.01.31", false, true},
                                            StockAtDateChoice{"2026.01.16", true, false}}) {
      ResetStatementCount();
      const auto per_card = Report(choice, StockSums::kPerCard);
      // Five header reads, the goods, and two sums for each of three cards make 12; the grouped
      // way needs 8 however many cards there are.
      EXPECT_EQ(StatementCount(), 5u + 1 + 2 * 3);
      EXPECT_EQ(Report(choice, StockSums::kGrouped), per_card) << choice.date;
    }
  }
  // The loop ends in the other mode, and the expected rows below hold kLatin2 bytes.
  UseEncoding(encoding::kLatin2);
  const std::string with_zero = Joined(Report({"2026.01.31", true, true}));
  const std::string without = Joined(Report({"2026.01.31", false, true}));
  EXPECT_NE(with_zero.find(Goods("G3", "Towar G3", 3, 3, "szt")), std::string::npos);
  EXPECT_EQ(without.find("Towar G3"), std::string::npos);
  // The balanced card adds 6.00 to both sides: 90.00 becomes 96.00 and 52.00 becomes 58.00, and
  // the difference stays the same.
  EXPECT_NE(with_zero.find(Totals(96.00, 58.00)), std::string::npos);
  EXPECT_NE(without.find(Totals(90.00, 52.00)), std::string::npos);  // out of the totals too
  const std::string plain = Joined(Report({"2026.01.16", true, false}));
  // Without value rows the two goods rows follow each other directly. On the 16th the transfer of
  // the 20th is not yet counted, so 8 are issued, not 10.
  EXPECT_NE(plain.find(Goods("G1", "Towar G1", 15, 8, "szt") + "\n" + Goods("G2", "Towar G2", 100, 0, "kg")),
            std::string::npos);
  EXPECT_EQ(plain.find("RAZEM"), std::string::npos);
  EXPECT_EQ(plain.find("Wart.netto"), std::string::npos);
  EXPECT_EQ(plain.find(FrameRule(frame::kHLine, 115)), std::string::npos);
}

TEST_F(StockAtDateTest, NoGoodsAFailedGoodsReadAndFailedSums) {
  StockAtDateResult result;
  // Must run before Seed(), while the database has no goods to list.
  Report({"2026.01.31", true, true}, StockSums::kGrouped, &result);
  EXPECT_EQ(result, StockAtDateResult::kNoGoods);
  Seed();
  RecordingReporter reporter;
  Sql("DROP TABLE WZH");
  const std::string all = Joined(Report({"2026.01.31", true, true}, StockSums::kGrouped, &result));
  EXPECT_EQ(result, StockAtDateResult::kBuilt);
  EXPECT_NE(all.find(Goods("G1", "Towar G1", 15, 0, "szt")), std::string::npos);  // issues count as 0
  EXPECT_TRUE(reporter.reports.empty());
  // Dropped tables stay dropped, so the tolerated failure of the sums is tried before the goods
  // read, whose failure ends the report.
  Sql("DROP TABLE Kategoria");
  Report({"2026.01.31", true, true}, StockSums::kGrouped, &result);
  EXPECT_EQ(result, StockAtDateResult::kFailed);
  ASSERT_EQ(reporter.reports.size(), 1u);
  EXPECT_EQ(reporter.reports[0].unit, "u_magazyn");
  EXPECT_EQ(reporter.reports[0].line, 188);
}

TEST_F(StockAtDateTest, TheCurrentStockListsEveryNonZeroStockNegativesIncluded) {
  Seed();
  // Neither card has any document, so the -3.00 expected below can come only from the stored Stan.
  Sql("INSERT INTO Magazyn (Kod,Nazwa,Kategoria_ID,StVAT_ID,Stan,Filia_ID) SELECT 'N1','Ujemny',Kategoria_ID,"
      "StVAT_ID,-3,Filia_ID FROM Magazyn WHERE Kod='G1'");
  Sql("INSERT INTO Magazyn (Kod,Nazwa,Kategoria_ID,StVAT_ID,Stan,Filia_ID) SELECT 'Z1','Zerowy',Kategoria_ID,"
      "StVAT_ID,0,Filia_ID FROM Magazyn WHERE Kod='G1'");
  // Taken after the inserts, which themselves change Magazyn's checksum.
  const auto before = Checksums();
  TPrnMgr* report = NewReport();
  ResetStatementCount();
  ASSERT_TRUE(BuildCurrentStock(report, ctx_));
  EXPECT_EQ(StatementCount(), 6u);
  const std::string all = Joined(Lines(report));
  report->DisposeObject(report);
  EXPECT_NE(all.find("Towar G1"), std::string::npos);
  EXPECT_NE(all.find("-3.00"), std::string::npos);
  EXPECT_EQ(all.find("Zerowy"), std::string::npos);
  EXPECT_EQ(Checksums(), before);

  RecordingReporter reporter;
  Sql("DROP TABLE StVAT");
  report = NewReport();
  EXPECT_FALSE(BuildCurrentStock(report, ctx_));
  // The caller disposes of the report after a failed build too.
  report->DisposeObject(report);
  ASSERT_EQ(reporter.reports.size(), 1u);
  EXPECT_EQ(reporter.reports[0].line, 60);
}

}  // namespace
}  // namespace krx
