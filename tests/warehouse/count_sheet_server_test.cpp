// The count sheet on the fixture: groups, zero stocks, order, separators.
#include <string>

#include "tests/support/full_width.h"
#include "tests/support/recording_reporter.h"
#include "tests/warehouse/stock_reports_fixture.h"
#include "warehouse/count_sheet.h"

namespace krx {
namespace {

class CountSheetTest : public StockReportTest {
 protected:
  std::vector<std::string> Sheet(const CountSheetChoice& choice, bool* built = nullptr) {
    TPrnMgr* report = NewReport();
    const bool ok = BuildCountSheet(report, choice, ctx_);
    if (built != nullptr) *built = ok;
    auto lines = Lines(report);
    report->DisposeObject(report);
    return lines;
  }

  // The goods lines of a sheet: those after the double rule that start
  // with a running number.
  static std::vector<std::string> GoodsLines(const std::vector<std::string>& lines) {
    std::vector<std::string> goods;
    for (const auto& l : lines)
      if (l.size() > 4 && l[3] >= '0' && l[3] <= '9' && l[4] == static_cast<char>(FrameChars[frame::kVLine]))
        goods.push_back(l);
    return goods;
  }

  void SetUp() override {
    StockReportTest::SetUp();
    Seed();
    Sql("INSERT INTO Kategoria (Nazwa) VALUES ('Artykuly biurowe')");
    const long office = Id("Kategoria", "Nazwa='Artykuly biurowe'");
    Sql("INSERT INTO Magazyn (Kod,Nazwa,Kategoria_ID,Il_Jedn,Stan,Filia_ID) VALUES "
        "('Z0','Zerowy',"  + std::to_string(office) + ",'szt',0," + std::to_string(ctx_.id) + "),"
        "('M9','Minusowy'," + std::to_string(office) + ",'szt',-2," + std::to_string(ctx_.id) + "),"
        "('X1','Inny magazyn'," + std::to_string(office) + ",'szt',4," + std::to_string(ctx_.id + 1) + ")");
  }
};

TEST_F(CountSheetTest, AllGroupsWithZeroStocksOrderedByGroupEachLineSeparated) {
  const auto before = Checksums();
  RecordingReporter reporter;
  const auto lines = Sheet({kAllGroups, " <wszystkie> ", true});
  const std::string all = Joined(lines);
  EXPECT_EQ(all.find("Grupa:"), std::string::npos);
  EXPECT_NE(all.find("     Stany magazynowe na dzie\xe4: "), std::string::npos);
  EXPECT_NE(all.find("     Magazyn: Centrala /IDX"), std::string::npos);
  const auto goods = GoodsLines(lines);
  ASSERT_EQ(goods.size(), 4u);  // the other warehouse's card is not listed
  const char bar = static_cast<char>(FrameChars[frame::kVLine]);
  EXPECT_EQ(goods[0].substr(0, 5), std::string("   1") + bar);
  // By group name only: the office group's two cards, then the fixture's;
  // the group's name is cut to its column.
  const std::string office = Sprintf("%c%-10s%c", bar, "Artykuly b", bar);
  EXPECT_NE(goods[0].find(office), std::string::npos);
  EXPECT_NE(goods[1].find(office), std::string::npos);
  EXPECT_NE(Joined(goods).find(Sprintf("%c%-10s%c%-13s%c%-40s%c%-10s%c%12.2lf%c", bar, "Napoje", bar, "G1", bar,
                                      "Towar G1", bar, "szt", bar, 5.0, bar)),
            std::string::npos);
  EXPECT_NE(Joined(goods).find(Sprintf("%-40s%c%-10s%c%12.2lf%c", "Zerowy", bar, "szt", bar, 0.0, bar)),
            std::string::npos);
  // Every goods line is followed by a rule of 107.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (GoodsLines({lines[i]}).empty()) continue;
    ASSERT_LT(i + 1, lines.size());
    EXPECT_EQ(lines[i + 1], FrameRule(frame::kHLine, 107));
  }
  EXPECT_TRUE(reporter.reports.empty());
  EXPECT_EQ(Checksums(), before);
}

TEST_F(CountSheetTest, OneGroupWithoutZeroStocksKeepsNegatives) {
  const long office = Id("Kategoria", "Nazwa='Artykuly biurowe'");
  const auto lines = Sheet({office, "Artykuly biur", false});
  EXPECT_NE(Joined(lines).find("       Grupa: Artykuly biur\n"), std::string::npos);
  const auto goods = GoodsLines(lines);
  ASSERT_EQ(goods.size(), 1u);
  EXPECT_NE(goods[0].find("Minusowy"), std::string::npos);
  EXPECT_NE(goods[0].find("       -2.00"), std::string::npos);
}

// A group, code, name and unit as long as their stored columns are cut to
// the sheet's columns: every separator stands under a gap of the header.
TEST_F(CountSheetTest, FullWidthTextsStayInTheirColumns) {
  Sql("INSERT INTO Kategoria (Nazwa) VALUES ('" + testsupport::kFullCategory + "')");
  Sql("INSERT INTO Magazyn (Kod,Nazwa,Kategoria_ID,Il_Jedn,Stan,Filia_ID) VALUES ('" + testsupport::kFullCode +
      "','" + testsupport::kFullName + "',LAST_INSERT_ID(),'" + testsupport::kFullUnit + "',12345.5," +
      std::to_string(ctx_.id) + ")");
  const auto lines = Sheet({kAllGroups, " <wszystkie> ", true});
  const std::vector<std::size_t> gaps = {4, 15, 29, 70, 81, 94};
  const char bar = static_cast<char>(FrameChars[frame::kVLine]);
  std::size_t headers = 0;
  for (const auto& l : lines) {
    // The two header lines, both of 107 characters.
    if (l.size() != 107 || (l.find("Stan") == std::string::npos && l.find("Lp.") == std::string::npos)) continue;
    ++headers;
    for (std::size_t at : gaps) EXPECT_EQ(l.at(at), ' ') << l;
  }
  EXPECT_EQ(headers, 2u);
  const auto goods = GoodsLines(lines);
  ASSERT_EQ(goods.size(), 5u);
  for (const auto& l : goods) EXPECT_EQ(testsupport::Bars(l, bar), gaps) << l;
  EXPECT_NE(Joined(goods).find(testsupport::kFullName.substr(0, 40) + bar), std::string::npos);
}

TEST_F(CountSheetTest, AFailedStatementOffersNoSheet) {
  Sql("DROP TABLE Magazyn");
  RecordingReporter reporter;
  bool built = true;
  Sheet({kAllGroups, " <wszystkie> ", true}, &built);
  EXPECT_FALSE(built);
  ASSERT_EQ(reporter.reports.size(), 1u);
  EXPECT_EQ(reporter.reports[0].unit, "u_spis");
}

}  // namespace
}  // namespace krx
