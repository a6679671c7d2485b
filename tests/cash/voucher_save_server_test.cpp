// The voucher save against the fixture server: the order of the save's
// statements around the fiscal cash operation, the whole voucher or nothing
// on every failure, numbers per register, the back-dating check and the
// paid amount of the document. No desktop is there, so every question is
// answered with Cancel and the first-number dialog gives 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/db/stmt_counter.h"
#include "cash/voucher_save.h"
#include "tests/cash/cash_server_fixture.h"

namespace krx {
namespace {

using VoucherSaveTest = CashServerTest;

// A voucher of counterparty `party_id` as the dialog gives it.
VoucherRecord Record(const char* date, const char* amount, long document_id = 0, long party_id = 3) {
  // Party 3 is the customer the KP tests use; KW tests pass 4 for the supplier. A document_id of 0
  // means that the voucher pays no document.
  VoucherRecord r;
  r.date = date;
  r.amount = amount;
  r.description = "wplata";
  r.party_id = party_id;
  r.document_id = document_id;
  return r;
}

TEST_F(VoucherSaveTest, TheCashOperationComesAfterTheLastWriteAndBeforeCommit) {
  // Gives the cash register a last number of 1, so the new voucher must get 2. Its date equals the
  // new voucher's, which keeps the back-dating question away.
  ASSERT_TRUE(Run("INSERT INTO KP (Nr,Data,Kwota,Bank) VALUES (1,'2026-03-01',10,'N')"));
  VoucherRecord r = Record("2026.03.01", "40", 1);
  StartLog();
  ResetStatementCount();
  std::vector<std::string> seen_by_printer;
  // Copies the statement log at the moment the cash operation is called, which shows what the
  // server had been sent by then.
  const long id = SaveVoucher(conn_, VoucherTable::kKP, true, r, [&] {
    seen_by_printer = Logged();
    return true;
  });
  // Taken before the checks below send queries, so that the count covers the save alone.
  const std::uint64_t statements = StatementCount();
  ASSERT_GT(id, 0);
  ASSERT_FALSE(seen_by_printer.empty());
  EXPECT_EQ(seen_by_printer.back(), "UPDATE Fakt SET BruttoZ=40.00 WHERE ID=1");
  // Nothing may be committed before the printer has answered: its refusal must still be able to
  // undo the insert and the update.
  for (const std::string& s : seen_by_printer) EXPECT_NE(s, "COMMIT");
  // The tables are locked before the last date, the last number and the paid amount are read, so
  // no other session can change them between reading and writing. Number 2 is 1 + 1 and the new
  // BruttoZ is 0 + 40. The lock is released after the commit, so others see the finished voucher.
  EXPECT_EQ(Logged(), (std::vector<std::string>{
                          "SET autocommit=0",
                          "LOCK TABLES `KP` WRITE,`Fakt` WRITE",
                          "SELECT max(Data) FROM KP",
                          "SELECT max(Nr) FROM KP WHERE Bank=\"N\"",
                          "SELECT BruttoZ FROM Fakt WHERE ID=1",
                          "INSERT INTO KP SET Odb_ID=3,Data=\"2026-03-01\",Kwota=40.00,Fakt_ID=1,"
                          "Opis=\"wplata\",Nr=2,Bank=\"N\"",
                          "SELECT LAST_INSERT_ID()",
                          "UPDATE Fakt SET BruttoZ=40.00 WHERE ID=1",
                          "COMMIT",
                          "UNLOCK TABLES",
                          "SET autocommit=1",
                      }));
  EXPECT_LE(statements, 11u);
  EXPECT_EQ(Value("SELECT ID FROM KP WHERE Nr=2"), std::to_string(id));
  ExpectReleased();
}

// Each failure leaves no voucher, the document's paid amount as it was and
// nothing sent to the printer.
TEST_F(VoucherSaveTest, AFailureAnywhereStoresNothingAndSendsNothing) {
  struct Case {
    const char* name;
    const char* setup;      // a trigger that refuses one statement
    const char* date;
    const char* amount;
    bool printer_refuses;
    bool printer_called;
    std::size_t sql_reports;
  };
  // The triggers react to one amount each, 13.13 and 66.66, so they cannot disturb a case with
  // another amount. When the update is refused the voucher row has already been inserted and must
  // be taken back. A statement refused by the server is reported once; a refusing printer or a
  // cancelled question is no SQL error and reports nothing.
  const Case cases[] = {
      {"paid amount update refused",
       "CREATE TRIGGER Fakt_refused BEFORE UPDATE ON Fakt FOR EACH ROW "
       "IF NEW.BruttoZ - OLD.BruttoZ = 13.13 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='refused'; END IF",
       "2026.03.02", "13.13", false, false, 1},
      {"insert refused",
       "CREATE TRIGGER KP_refused BEFORE INSERT ON KP FOR EACH ROW "
       "IF NEW.Kwota = 66.66 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='refused'; END IF",
       "2026.03.02", "66.66", false, false, 1},
      {"printer refuses", "", "2026.03.02", "20", true, true, 0},
      {"back-dating question cancelled", "", "2026.02.27", "20", false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    // A bank row, yet it makes 2026.02.27 back-dated for a cash voucher, as the latest date is
    // read over the whole table. Numbers are read per register, so the cash register is still
    // empty and the first-number dialog supplies 1.
    ASSERT_TRUE(Run("INSERT INTO KP (Nr,Data,Kwota,Bank) VALUES (1,'2026-03-01',10,'T')"));
    if (*c.setup) {
      ASSERT_TRUE(Run(c.setup));
    }
    // Taken after the setup, so the comparison below covers the whole table and not just a search
    // for the new voucher.
    const std::vector<std::string> before = Kp();
    reporter_.reports.clear();
    bool called = false;
    VoucherRecord r = Record(c.date, c.amount, 1);
    // SaveVoucher returns the new row's ID, and 0 when nothing was stored.
    EXPECT_EQ(SaveVoucher(conn_, VoucherTable::kKP, true, r,
                          [&] {
                            called = true;
                            return !c.printer_refuses;
                          }),
              0);
    EXPECT_EQ(called, c.printer_called);
    EXPECT_EQ(Kp(), before);
    EXPECT_EQ(Value("SELECT BruttoZ FROM Fakt WHERE ID=1"), "0.00");
    EXPECT_EQ(reporter_.reports.size(), c.sql_reports);
    ExpectReleased();
  }
}

// The server would clip what an amount column cannot hold: such a voucher,
// or one that would raise the paid amount past it, stores nothing; the
// largest amount the column holds is stored as it is.
TEST_F(VoucherSaveTest, AmountsPastTheColumnAreRefusedAndNothingIsStored) {
  struct Case {
    const char* name;
    const char* paid;  // Fakt.BruttoZ before
    const char* amount;
    long document_id;
    bool stored;
  };
  // The second amount has a half grosz and rounds to 10000000000.00, one grosz too much. In the
  // third the voucher's 1 would fit, but 9999999999.00 + 1 does not fit the paid amount. The last
  // puts the limit itself into both columns, 0 + 9999999999.99.
  const Case cases[] = {
      {"twelve nines", "0.00", "999999999999", 0, false},
      {"a grosz past the column", "0.00", "9999999999.995", 0, false},
      {"paid amount raised past the column", "9999999999.00", "1", 1, false},
      {"the largest amount", "0.00", "9999999999.99", 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    // The paid text is used in the statement and again as the expected value below, so it is
    // written with two decimals, the way the server returns it.
    ASSERT_TRUE(Run((std::string("UPDATE Fakt SET Brutto=9999999999.99,BruttoZ=") + c.paid + " WHERE ID=1").c_str()));
    reporter_.reports.clear();
    StartLog();
    VoucherRecord r = Record("2026.03.02", c.amount, c.document_id);
    // A bank voucher without a cash operation: the null callback is allowed.
    const long id = SaveVoucher(conn_, VoucherTable::kKP, false, r, nullptr);
    EXPECT_EQ(id != 0, c.stored);
    if (c.stored) {
      EXPECT_EQ(Kp(), (std::vector<std::string>{"1|2026-03-02|9999999999.99|3|1|wplata|T"}));
      EXPECT_EQ(Value("SELECT BruttoZ FROM Fakt WHERE ID=1"), "9999999999.99");
    } else {
      EXPECT_TRUE(Kp().empty());
      EXPECT_EQ(Value("SELECT BruttoZ FROM Fakt WHERE ID=1"), c.paid);
      // Restored tables would not be enough: the refusal has to come before any INSERT or UPDATE
      // is sent.
      for (const std::string& sent : Logged()) {
        EXPECT_EQ(sent.find("INSERT"), std::string::npos) << sent;
        EXPECT_EQ(sent.find("UPDATE"), std::string::npos) << sent;
      }
    }
    EXPECT_TRUE(reporter_.reports.empty());
    ExpectReleased();
  }
}

TEST_F(VoucherSaveTest, NumbersRunPerRegisterAndTheOpeningRowIsNoVoucher) {
  // The opening row has number 0 and a zero date. It must not count as a voucher, so the first
  // cash save still goes through the first-number dialog.
  ASSERT_TRUE(Run("INSERT INTO KP (Nr,Data,Kwota,Bank) VALUES (0,'0000-00-00',500,'N')"));
  VoucherRecord r = Record("2026.03.01", "1");
  ASSERT_GT(SaveVoucher(conn_, VoucherTable::kKP, true, r, nullptr), 0);  // first cash: asked, 1
  r = Record("2026.03.01", "2");
  ASSERT_GT(SaveVoucher(conn_, VoucherTable::kKP, false, r, nullptr), 0);  // first bank: 1
  r = Record("2026.03.01", "3");
  ASSERT_GT(SaveVoucher(conn_, VoucherTable::kKP, true, r, nullptr), 0);  // equal date passes
  // A bank voucher is never back-dated.
  r = Record("2026.01.15", "4");
  // For a cash voucher this date, earlier than 2026.03.01, would raise the question, and the
  // Cancel answer would make the save return 0.
  ASSERT_GT(SaveVoucher(conn_, VoucherTable::kKP, false, r, nullptr), 0);
  // KW numbers on its own: it starts at 1 although the KP cash register has reached 2.
  r = Record("2026.03.01", "5", 0, 4);
  ASSERT_GT(SaveVoucher(conn_, VoucherTable::kKW, true, r, nullptr), 0);
  // Within KP the flag N marks cash and T the bank; both run 1, 2 without taking numbers from each
  // other.
  EXPECT_EQ(Kp(), (std::vector<std::string>{
                      "0|0000-00-00|500.00|0|0||N",
                      "1|2026-03-01|1.00|3|0|wplata|N",
                      "1|2026-03-01|2.00|3|0|wplata|T",
                      "2|2026-03-01|3.00|3|0|wplata|N",
                      "2|2026-01-15|4.00|3|0|wplata|T",
                  }));
  // A KW keeps its party in Dost_ID and its document in PZH_ID, where a KP uses Odb_ID and
  // Fakt_ID.
  EXPECT_EQ(Rows("SELECT Nr,Data,Kwota,Dost_ID,PZH_ID,Bank FROM KW"),
            (std::vector<std::string>{"1|2026-03-01|5.00|4|0|N"}));
}

TEST_F(VoucherSaveTest, PaymentsOfADocumentAddUpAndAVanishedDocumentKeepsTheVoucher) {
  VoucherRecord r = Record("2026.03.01", "30", 1);
  ASSERT_GT(SaveVoucher(conn_, VoucherTable::kKP, false, r, nullptr), 0);
  r = Record("2026.03.02", "45.5", 1);
  ASSERT_GT(SaveVoucher(conn_, VoucherTable::kKP, false, r, nullptr), 0);
  // Each save adds to what is already paid: 30 + 45.5 = 75.50.
  EXPECT_EQ(Value("SELECT BruttoZ FROM Fakt WHERE ID=1"), "75.50");
  // A negative amount lowers the paid amount, 75.50 - 5.50 = 70.00, and the zero voucher after it
  // is stored without changing it.
  r = Record("2026.03.02", "-5.5", 1);  // an overpaid invoice's negative rest
  ASSERT_GT(SaveVoucher(conn_, VoucherTable::kKP, false, r, nullptr), 0);
  r = Record("2026.03.02", "0", 1);
  ASSERT_GT(SaveVoucher(conn_, VoucherTable::kKP, false, r, nullptr), 0);
  EXPECT_EQ(Value("SELECT BruttoZ FROM Fakt WHERE ID=1"), "70.00");
  // The rule behind the save: a document's paid amount equals the sum of its vouchers.
  EXPECT_EQ(Value("SELECT sum(Kwota) FROM KP WHERE Fakt_ID=1"), "70.00");

  // Document 1 again, but for a KW that means the row in PZH.
  r = Record("2026.03.02", "80", 1, 4);
  ASSERT_GT(SaveVoucher(conn_, VoucherTable::kKW, true, r, nullptr), 0);
  EXPECT_EQ(Value("SELECT BruttoZ FROM PZH WHERE ID=1"), "80.00");

  // There is no purchase 99, so the paid amount has no row to go to. That is not a failure: the
  // voucher is kept, with the missing document's ID still in it, and no SQL error is reported.
  r = Record("2026.03.03", "12", 99, 4);
  const long kept = SaveVoucher(conn_, VoucherTable::kKW, true, r, nullptr);
  ASSERT_GT(kept, 0);
  EXPECT_EQ(Value("SELECT concat(PZH_ID,'|',Kwota) FROM KW WHERE ID=" + std::to_string(kept)), "99|12.00");
  EXPECT_TRUE(reporter_.reports.empty());
  ExpectReleased();
}

TEST_F(VoucherSaveTest, QuotesAndBackslashesAreStoredAsTyped) {
  VoucherRecord r = Record("2026.03.01", "1");
  // Both kinds of quotes and a backslash would end or alter a quoted SQL text if they were not
  // escaped; reading back the identical text shows that they are, and just once.
  r.description = "Za \"towar\" O'Neil \\ 50%";
  ASSERT_GT(SaveVoucher(conn_, VoucherTable::kKP, false, r, nullptr), 0);
  EXPECT_EQ(Value("SELECT Opis FROM KP"), r.description);
}

}  // namespace
}  // namespace krx
