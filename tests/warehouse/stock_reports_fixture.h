// The stock reports on a company database: the fixture of documents, the
// printed report as text, and the checksums that show a report only read.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tesselkit/encoding.h"
#include "tesselkit/frame.h"
#include "tesselkit/prnmgr.h"
#include "tests/support/stock_fixture.h"
#include "tests/warehouse/warehouse_fixture.h"
#include "warehouse/report_common.h"

namespace krx {

class StockReportTest : public WarehouseServerTest {
 protected:
  void SetUp() override {
    WarehouseServerTest::SetUp();
    UseEncoding(encoding::kLatin2);
    Sql("INSERT INTO Filia (Symbol,Nazwa) VALUES ('M1','Centrala')");
    Sql("UPDATE Opcje SET Wart='IDX' WHERE Nazwa='Indeks'");
    ctx_.id = std::stol(Rows("SELECT MIN(ID) FROM Filia")[0]);
    ctx_.name = "Centrala";
    ctx_.symbol = "M1";
    ctx_.index = "IDX";
    ctx_.temp_dir = dir_.path().string();
    ctx_.first_name = "Jan";
    ctx_.last_name = "Testowy";
  }
  void TearDown() override {
    UseEncoding(encoding::kLatin2);
    WarehouseServerTest::TearDown();
  }

  static void UseEncoding(unsigned char e) {
    gEncoding = e;
    FillFrameChars(e, false);
  }

  // The reports' documents, from the file the screen tests load through
  // stock_checks.add_stock_fixture(), statement by statement on one
  // connection (its @ variables carry over).
  void Seed() {
    const std::vector<std::string> statements = testsupport::StockFixtureStatements();
    ASSERT_FALSE(statements.empty()) << "tests/support/stock_fixture.sql";
    for (const std::string& sql : statements) Sql(sql);
  }

  long Id(const std::string& table, const std::string& where) {
    return std::stol(Rows("SELECT ID FROM " + table + " WHERE " + where)[0]);
  }

  // The report as a file without pages, its lines as written.
  std::vector<std::string> Lines(TPrnMgr* report) {
    const std::string file = (dir_.path() / "report.txt").string();
    report->SetPrinterCodes(false);
    EXPECT_TRUE(report->WriteFile(file.c_str()));
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }

  static std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    return all;
  }

  static std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // CHECKSUM TABLE of every table a report reads.
  std::vector<std::string> Checksums() {
    return Rows("CHECKSUM TABLE Magazyn,PZH,PZ,PZK,WZH,WZ,Kategoria,StVAT,Filia,Opcje");
  }

  TPrnMgr* NewReport() { return new TPrnMgr("./cfg", dir_.path().c_str()); }

  WarehouseContext ctx_;
  TempDir dir_;
};

}  // namespace krx
