// The integrity check against documents the programs store: goods
// received, a transfer, an opening stock and a line's price change leave
// nothing to report; a goods-received or return header whose gross does
// not match its batches is found and repaired alone.
#include <cstdio>
#include <string>
#include <vector>

#include "admin/integrity_check.h"
#include "mgbase/tconf.h"
#include "tesselkit/literal.h"
#include "tesselkit/money.h"
#include "tests/support/recording_reporter.h"
#include "tests/warehouse/warehouse_fixture.h"
#include "warehouse/goods_received.h"
#include "warehouse/receipt_price_change.h"
#include "warehouse/transfer.h"

namespace krx {
namespace {

using Rows_ = std::vector<std::string>;

struct CheckRun {
  CheckResult result;
  std::vector<std::string> report;
  std::string script;
};

class IntegrityCheckServerTest : public WarehouseServerTest {
 protected:
  void SetUp() override {
    WarehouseServerTest::SetUp();
    if (HasFatalFailure()) return;
    AddTwoWarehousesAndRates();
    Sql("INSERT INTO Dost (ID,Nazwa) VALUES (1,'Bilans'),(7,'Hurtownia')");
    Sql("INSERT INTO Zaplata (ID,Nazwa,Kasa) VALUES (2,'przelew','N')");
    Sql("INSERT INTO Magazyn (ID,Nazwa,StVAT_ID,Stan,Filia_ID) VALUES (11,'Woda',1,0,1),(12,'Sok',2,0,1)");
    UseRunState(1);
    gConf->pid = 7;
  }

  CheckRun Check() {
    CheckRun run;
    RepairScript script(db_.name());
    run.result = RunIntegrityChecks(
        ProgramConnection(), [&run](std::string_view text, bool) { run.report.emplace_back(text); }, script);
    run.script = script.text();
    return run;
  }

  // The repair lines of the "Kwoty brutto na PZ" section.
  static Rows_ GrossRepairs(const std::string& script) {
    const std::string head = "\n# Kwoty brutto na PZ\n";
    const std::size_t from = script.find(head) + head.size();
    Rows_ lines;
    for (std::size_t at = from; at < script.size() && script[at] != '\n';) {
      const std::size_t end = script.find('\n', at);
      lines.push_back(script.substr(at, end - at));
      at = end + 1;
    }
    return lines;
  }

  static ReceiptLine Line(long goods, long vat_id, double vat, double typed_price, double quantity) {
    ReceiptLine line;
    line.goods_id = goods;
    line.vat_id = vat_id;
    line.vat_percent = vat;
    // As the window takes what is typed.
    line.net_price = Round2(typed_price);
    line.quantity = quantity;
    return line;
  }
};

TEST_F(IntegrityCheckServerTest, DocumentsTheProgramsStorePassTheCheck) {
  // The opening stock as its window writes it: a batch per goods and a
  // header without a gross.
  Sql("INSERT INTO PZ (Nr,SP,Magazyn_ID,Ilosc,WzIlosc,Cena,StVAT_ID,Filia_ID) VALUES (0,1,12,10,0,3.50,2,1)");
  Sql("INSERT INTO PZH SET NrFakt=\"BO\",Dost_ID=1,Data=\"0000-00-00\",Nr=0,Filia_ID=1,SP=1");
  Sql("UPDATE Magazyn SET Stan=10 WHERE ID=12");
  // Prices typed with a third decimal; 8.325 is held as 8.32499...
  ReceiptDocument pz;
  pz.date = "2026.12.10";
  pz.invoice = "F/1";
  pz.payment_id = 2;
  pz.supplier_id = 7;
  pz.lines = {Line(11, 1, 23, 8.325, 3), Line(12, 2, 8, 0.125, 1000), Line(11, 1, 23, 0.50, 1)};
  const long pz_id = SaveReceipt(pz);
  ASSERT_NE(pz_id, 0);
  EXPECT_EQ(Rows("SELECT Cena FROM PZ WHERE SP=0 ORDER BY ID"), (Rows_{"8.33", "0.13", "0.50"}));
  // 30.7377 + 140.40 + 0.615
  EXPECT_EQ(Rows("SELECT Brutto FROM PZH WHERE ID=" + std::to_string(pz_id)), Rows_{"171.75"});

  // A transfer of part of the PZ's first batch to the other warehouse.
  TransferItem item;
  item.goods_id = 11;
  item.batch_id = std::stol(Rows("SELECT MIN(ID) FROM PZ WHERE SP=0")[0]);
  item.name = "Woda";
  item.price = 8.33;
  item.quantity = 2;
  item.vat_id = 1;
  TransferDocument mm;
  mm.date = "2026.12.15";
  mm.target_id = 2;
  mm.items = {item};
  ASSERT_EQ(ChangeReservation(item.goods_id, item.batch_id, 0, item.quantity), ReserveResult::kDone);
  ASSERT_TRUE(SaveTransfer(mm));
  EXPECT_EQ(Rows("SELECT Brutto FROM PZH WHERE SP IN (1,2) ORDER BY SP"), (Rows_{"0.00", "0.00"}));

  CheckRun run = Check();
  EXPECT_TRUE(run.result.completed);
  EXPECT_FALSE(run.result.found) << ::testing::PrintToString(run.report);

  // A line's price changed in the register: the header follows its lines.
  RecordingReporter reporter;
  const long batch = std::stol(Rows("SELECT MAX(ID) FROM PZ WHERE SP=0")[0]);
  ASSERT_TRUE(StoreReceiptLinePrice(pz_id, batch, 0.525));
  EXPECT_TRUE(reporter.reports.empty());
  EXPECT_EQ(Rows("SELECT Cena FROM PZ WHERE ID=" + std::to_string(batch)), Rows_{"0.53"});
  // 30.7377 + 140.40 + 0.6519
  EXPECT_EQ(Rows("SELECT Brutto FROM PZH WHERE ID=" + std::to_string(pz_id)), Rows_{"171.79"});
  EXPECT_TRUE(OtherStationLocks("PZ WRITE, PZH WRITE"));
  run = Check();
  EXPECT_TRUE(run.result.completed);
  EXPECT_FALSE(run.result.found) << ::testing::PrintToString(run.report);

  // A batch of another document is no line of this one: nothing changes.
  const std::vector<std::string> before = Dump({"SELECT * FROM PZ ORDER BY ID", "SELECT * FROM PZH ORDER BY ID"});
  EXPECT_FALSE(StoreReceiptLinePrice(pz_id, std::stol(Rows("SELECT ID FROM PZ WHERE SP=1")[0]), 1));
  EXPECT_EQ(Dump({"SELECT * FROM PZ ORDER BY ID", "SELECT * FROM PZH ORDER BY ID"}), before);
  EXPECT_TRUE(reporter.reports.empty());
}

TEST_F(IntegrityCheckServerTest, AWrongGrossIsFoundAndRepairedAlone) {
  // Number 1 is a PZ with the right gross (24.60), a PZ of the other
  // warehouse with a wrong one, an MM+ and a return with a wrong one;
  // number 0 the opening stock. MM+ and BO carry no gross.
  Sql("INSERT INTO Magazyn (ID,Nazwa,StVAT_ID,Stan,Filia_ID) VALUES (21,'Woda',1,3,2)");
  Sql("UPDATE Magazyn SET Stan=7 WHERE ID=11");
  Sql("INSERT INTO PZH (ID,Nr,Brutto,SP,Filia_ID) VALUES (1,1,24.60,0,1),(2,1,99.00,0,2),(3,1,0,2,1),"
      "(4,1,5.00,4,1),(5,0,0,1,1)");
  Sql("INSERT INTO PZ (Nr,SP,Magazyn_ID,Ilosc,Cena,StVAT_ID,Filia_ID) VALUES (1,0,11,2,10,1,1),(1,0,21,3,1,1,2),"
      "(1,2,11,1,20,1,1),(1,4,11,1,2,1,1),(0,1,11,3,4,1,1)");
  CheckRun run = Check();
  ASSERT_TRUE(run.result.completed);
  EXPECT_TRUE(run.result.found);
  EXPECT_EQ(GrossRepairs(run.script),
            (Rows_{"UPDATE PZH SET Brutto=3.69 WHERE ID=2 AND ROUND(Brutto,2)=99.00;",
                   "UPDATE PZH SET Brutto=2.46 WHERE ID=4 AND ROUND(Brutto,2)=5.00;"}));
  std::vector<std::string> findings;
  for (const std::string& line : run.report) {
    if (line.find("BAZA PZH)") != std::string::npos) findings.push_back(line);
  }
  EXPECT_EQ(findings, (Rows_{"      BAZA PZH) ID: 2  jest: Brutto= 99.00 winno być 3.69"_cp852,
                             "      BAZA PZH) ID: 4  jest: Brutto= 5.00 winno być 2.46"_cp852}));

  std::FILE* file = fmemopen(run.script.data(), run.script.size(), "r");
  ASSERT_NE(file, nullptr);
  std::vector<std::string> repaired;
  EXPECT_TRUE(RunRepairScript(file, ProgramConnection(),
                              [&repaired](std::string_view text, bool) { repaired.emplace_back(text); }));
  std::fclose(file);
  EXPECT_EQ(Rows("SELECT ID,Brutto FROM PZH ORDER BY ID"), (Rows_{"1|24.60", "2|3.69", "3|0.00", "4|2.46", "5|0.00"}));
  run = Check();
  EXPECT_FALSE(run.result.found) << ::testing::PrintToString(run.report);
}

}  // namespace
}  // namespace krx
