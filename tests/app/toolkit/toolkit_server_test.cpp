// The company header read from a real company database's Opcje: the
// statements the program sends for each key and the lines they give.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/db/connect.h"
#include "app/db/sql.h"
#include "app/toolkit/company_header.h"
#include "tesselkit/prnmgr.h"
#include "tests/support/company_connection.h"
#include "tests/support/recording_reporter.h"
#include "tests/support/scratch.h"
#include "tests/support/test_server.h"

namespace krx {
namespace {

class CompanyHeaderServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("HOME", home_.path().c_str(), 1);
    ASSERT_TRUE(ConnectCompany(ProgramConnection(), db_.name()));
  }
  void TearDown() override { ProgramConnection().Close(); }

  void Sql(const char* text) { ASSERT_TRUE(ProgramConnection().Execute(SqlStatement(ProgramConnection()).Raw(text), {})); }

  // The report's lines (without the bold codes) and the place.
  std::vector<std::string> Header(std::string& place) {
    auto* report = new TPrnMgr("./cfg", dir_.path().c_str());
    PrintCompanyHeader(report, &place);
    const std::string file = (dir_.path() / "header.txt").string();
    EXPECT_TRUE(report->WriteFile(file.c_str()));
    report->DisposeObject(report);
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) lines.push_back(line);
    return lines;
  }

  testsupport::TestHome home_;
  testsupport::TestDatabase db_;
  TempDir dir_;
};

TEST_F(CompanyHeaderServerTest, KeysFromOpcjeAndAMissingPostalCode) {
  RecordingReporter reporter;
  Sql("UPDATE Opcje SET Wart='Hurtownia \"Pod Lipa\"' WHERE Nazwa='F_Nazwa_k'");
  Sql("UPDATE Opcje SET Wart='00-950' WHERE Nazwa='F_A_Kod'");
  Sql("UPDATE Opcje SET Wart='Warszawa' WHERE Nazwa='F_A_Miasto'");
  Sql("UPDATE Opcje SET Wart='Prosta 1' WHERE Nazwa='F_A_Ulica'");
  Sql("UPDATE Opcje SET Wart='526-000-00-00' WHERE Nazwa='F_NIP'");
  std::string place;
  EXPECT_EQ(Header(place), (std::vector<std::string>{"Hurtownia \"Pod Lipa\"", "Adres: 00-950 Warszawa ul. Prosta 1",
                                                     "  NIP: 526-000-00-00"}));
  EXPECT_EQ(place, "Warszawa");

  // Without a desktop the box for the missing key shows nothing.
  Sql("DELETE FROM Opcje WHERE Nazwa='F_A_Kod'");
  place = "stale";
  EXPECT_EQ(Header(place), (std::vector<std::string>{"Hurtownia \"Pod Lipa\"", "  NIP: 526-000-00-00"}));
  EXPECT_EQ(place, "");
  EXPECT_TRUE(reporter.reports.empty());

  // A failed statement is reported under u_f_util and counts as missing.
  Sql("DROP TABLE Opcje");
  place = "stale";
  EXPECT_TRUE(Header(place).empty());
  EXPECT_EQ(place, "");
  ASSERT_EQ(reporter.reports.size(), 3u);  // the name, the postal code and NIP
  for (const RecordedReport& r : reporter.reports) EXPECT_EQ(r.unit, "u_f_util");
}

}  // namespace
}  // namespace krx
