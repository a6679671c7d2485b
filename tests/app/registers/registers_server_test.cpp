// The register windows against the real server, headless: what a reload
// sends and keeps, the focused row, the Zmień/Usuń commands, a failed query,
// and F11 reloading with the chosen kind's query.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/db/connect.h"
#include "app/db/sql.h"
#include "app/db/stmt_counter.h"
#include "app/registers/std_dial.h"
#include "frame_fixture.h"
#include "tests/support/company_connection.h"
#include "tests/support/recording_reporter.h"
#include "tests/support/scratch.h"
#include "tests/support/test_server.h"

namespace krx {
namespace {

// One scratch home and one database serve the whole test program: gtest runs SetUp once before the
// first test and TearDown once after the last. Tests therefore share the table contents, and the
// fixture below refills them each time.
class ServerEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    home_ = std::make_unique<testsupport::TestHome>();
    // HOME moves to the scratch directory before the database and the connection are made, so code
    // reading it from here on sees the scratch one.
    setenv("HOME", home_->path().c_str(), 1);
    db_ = std::make_unique<testsupport::TestDatabase>();
    ASSERT_TRUE(ConnectCompany(ProgramConnection(), db_->name()));
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp: the connection closes while its database still exists.
    ProgramConnection().Close();
    db_.reset();
    home_.reset();
  }

 private:
  std::unique_ptr<testsupport::TestHome> home_;
  std::unique_ptr<testsupport::TestDatabase> db_;
};

// The constant exists for its initializer, which registers the environment before main runs the
// tests. gtest owns the object and deletes it.
const auto* const kServerEnvironment = ::testing::AddGlobalTestEnvironment(new ServerEnvironment);

// Categories by name (kind 0), by descending ID (kind 1) or by ID from 2
// on, a WHERE of its own (kind 2); the header records its calls.
class TestRegister : public TStdDial2 {
 public:
  explicit TestRegister(TRectangle rect = TRectangle(0, 0, 76, 20))
      : TStdDial2(rect, "Test", regbtn::kAdd | regbtn::kChange | regbtn::kDelete, listid::kServices) {
    // Blanks separate the names, so this makes three kinds, and their positions 0 to 2 are the
    // numbers given to SetSelect and SetOrderBy. "ID>1" has no blank and stays one name.
    listBox->SetListKinds("Nazwa ID ID>1");
    SetSelect(0, "SELECT ID,Nazwa FROM Kategoria");
    SetOrderBy(0, "Nazwa");
    SetSelect(1, "SELECT ID,Nazwa FROM Kategoria");
    SetOrderBy(1, "ID DESC");
    SetSelect(2, "SELECT ID,Nazwa FROM Kategoria WHERE ID>1");
    SetOrderBy(2, "ID");
  }
  // Column 0 must be the ID and column 1 the text, so each SELECT here keeps that order. The ID
  // travels with the row and comes back from FocusedId.
  TLBItem* FormatRow(const SqlResult& row) override { return NewRowItem(row.Text(1), std::atol(row.CStr(0))); }
  void UpdateHeader(bool redraw) override { headers.push_back(redraw); }
  std::vector<bool> headers;
};

// The register without kinds or a filter: SetQuery replaces its whole statement, order included.
class TestOneQuery : public TStdDial {
 public:
  TestOneQuery() : TStdDial(TRectangle(0, 0, 76, 20), "Test", regbtn::kChange | regbtn::kDelete) {}
  TLBItem* FormatRow(const SqlResult& row) override { return NewRowItem(row.Text(1), std::atol(row.CStr(0))); }
};

class RegisterServerTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    // Only the path is set. The file does not exist until a test or a chosen kind writes it.
    kinds_file = (dir.path() / "jan.cfg").string();
    SetListKindsFile(kinds_file);
    Sql("DELETE FROM Kategoria");
    // Order by name gives IDs 2, 3, 1, 4, so a list in name order cannot be mistaken for one in ID
    // order.
    Sql("INSERT INTO Kategoria (ID,Nazwa) VALUES (1,'Cukier'),(2,'Alkohole'),(3,'Bakalie'),(4,'Drób')");
  }
  void TearDown() override {
    SetListKindsFile("");
    FrameTest::TearDown();
  }
  // A failed ASSERT returns from this helper only; the calling test is marked failed but goes on.
  static void Sql(const std::string& text) {
    SqlConnection& db = ProgramConnection();
    ASSERT_TRUE(db.Execute(SqlStatement(db).Raw(text), {"test", 0})) << text;
  }
  template <class Dialog>
  static std::vector<std::string> Texts(Dialog* dialog) {
    std::vector<std::string> texts;
    for (int i = 0; i < dialog->RowCount(); ++i) {
      const TLBItem* item = static_cast<const TLBItem*>(dialog->listBox->items->ItemAt(i));
      texts.emplace_back(item->text != nullptr ? item->text : "");
    }
    return texts;
  }
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static bool ChangeAndDeleteAllowed() {
    return IsCommandAllowed(&gCommands, 201) && IsCommandAllowed(&gCommands, 202);
  }
  // Not the opposite of ChangeAndDeleteAllowed: with one command on and the other off, both
  // helpers return false.
  static bool ChangeAndDeleteBlocked() {
    return !IsCommandAllowed(&gCommands, 201) && !IsCommandAllowed(&gCommands, 202);
  }

  TempDir dir;
  std::string kinds_file;
};

TEST_F(RegisterServerTest, ReloadKeepsTheFocusedRowAndSetsTheCommands) {
  auto* dialog = new TestRegister;
  // Reset after construction, so the count covers the reload alone: one statement, with no second
  // one to count rows.
  ResetStatementCount();
  dialog->Reload();
  EXPECT_EQ(StatementCount(), 1u);
  EXPECT_EQ(Texts(dialog), (std::vector<std::string>{"Alkohole", "Bakalie", "Cukier", "Drób"}));
  EXPECT_TRUE(ChangeAndDeleteAllowed());
  EXPECT_EQ(dialog->current, dialog->listBox);

  // The focused row survives a reload, lowered to the last when it is gone.
  dialog->listBox->SetFocusedItem(3);
  // Row 3 was Drób, ID 4. Without it the rows are 0 to 2, so the focus drops to row 2, Cukier,
  // whose ID is 1.
  Sql("DELETE FROM Kategoria WHERE ID=4");
  dialog->Reload();
  EXPECT_EQ(dialog->listBox->focused, 2);
  EXPECT_EQ(dialog->FocusedId(), 1);
  dialog->listBox->SetFocusedItem(1);
  dialog->Reload();
  EXPECT_EQ(dialog->FocusedId(), 3);

  // The filter goes between the select and the order, for every kind.
  dialog->SetWhere("Nazwa LIKE \"%a%\"");
  dialog->Reload();
  // Alkohole has only a capital A, so it matches through the server's case-insensitive comparison.
  EXPECT_EQ(Texts(dialog), (std::vector<std::string>{"Alkohole", "Bakalie"}));

  // An empty result: Zmień and Usuń off for every window, Zamknij focused.
  dialog->SetWhere("Nazwa=\"Nic\"");
  dialog->Reload();
  EXPECT_EQ(dialog->RowCount(), 0);
  // 0 stands for no focused row, so it cannot serve as the ID of a real one.
  EXPECT_EQ(dialog->FocusedId(), 0);
  EXPECT_TRUE(ChangeAndDeleteBlocked());
  EXPECT_EQ(dialog->current, dialog->closeButton);

  // nullopt takes the filter away. Three rows return, since ID 4 was deleted above, and the focus
  // goes back from the button to the list.
  dialog->SetWhere(std::nullopt);
  dialog->Reload();
  EXPECT_EQ(dialog->RowCount(), 3);
  EXPECT_TRUE(ChangeAndDeleteAllowed());
  EXPECT_EQ(dialog->current, dialog->listBox);
  dialog->DisposeObject(dialog);
}

TEST_F(RegisterServerTest, FailedQueryKeepsTheRowsAndShowsItsPlace) {
  auto* dialog = new TestRegister;
  dialog->Reload();
  ASSERT_EQ(dialog->RowCount(), 4);
  RecordingReporter reporter;
  // The table has no column Brak, so the server refuses the statement. The rows and commands of
  // the last good reload must stay.
  dialog->SetWhere("Brak=1");
  dialog->Reload();
  EXPECT_EQ(dialog->RowCount(), 4);
  EXPECT_TRUE(ChangeAndDeleteAllowed());
  ASSERT_EQ(reporter.reports.size(), 1u);
  EXPECT_EQ(reporter.reports[0].unit, "u_stddial2");
  // The expected unit and line are literals, so a change to the place a register reports must be
  // repeated here.
  EXPECT_EQ(reporter.reports[0].line, 226);
  dialog->DisposeObject(dialog);

  auto* one = new TestOneQuery;
  one->SetQuery("SELECT ID,Nazwa FROM Kategoria ORDER BY ID");
  one->Reload();
  one->SetQuery("SELECT ID,Nazwa FROM Brak");
  one->Reload();
  EXPECT_EQ(Texts(one), (std::vector<std::string>{"Cukier", "Alkohole", "Bakalie", "Drób"}));
  ASSERT_EQ(reporter.reports.size(), 2u);
  EXPECT_EQ(reporter.reports[1].unit, "u_stddial");
  EXPECT_EQ(reporter.reports[1].line, 179);
  one->DisposeObject(one);
}

// A list holds at most 65,535 rows: a longer result lists its first 65,535
// in the query's order and says so once they are in; one at the limit
// says nothing. Both register kinds read rows the same way.
TEST_F(RegisterServerTest, AResultPastTheListsLimitListsItsFirstRowsAndSaysSo) {
  Sql("DELETE FROM Kategoria");
  // MariaDB's sequence table supplies the numbers. Padding to six digits makes name order equal
  // number order.
  Sql("INSERT INTO Kategoria (ID,Nazwa) SELECT seq,CONCAT('K',LPAD(seq,6,'0')) FROM seq_1_to_65535");
  int told = 0;
  // Must be called before Reload, because the message waits for a key inside it. The queued step
  // then reads the screen, counts the message only if both its lines show, and queues the Enter
  // that closes it.
  auto expect_told = [&] {
    keys.Then([&] {
      int lines = 0;
      for (int y = 0; y < 25; ++y) {
        lines += Row(y).find("Lista pokazuje tylko pierwsze") != std::string::npos;
        lines += Row(y).find("65535 pozycji.") != std::string::npos;
      }
      told += lines == 2;
      keys.Add({rd::kEnter});
    });
  };

  auto* dialog = new TestRegister;
  expect_told();
  dialog->Reload();
  EXPECT_EQ(told, 0);
  EXPECT_EQ(dialog->RowCount(), 65535);
  // Exactly 65,535 rows bring no message, so the step is still queued. It is dropped to leave the
  // next reload with its own step only.
  keys.steps.clear();

  Sql("INSERT INTO Kategoria (ID,Nazwa) VALUES (65536,'A'),(65537,'ZZ')");
  expect_told();
  dialog->Reload();
  EXPECT_EQ(told, 1);
  ASSERT_EQ(dialog->RowCount(), 65535);
  EXPECT_STREQ(dialog->ItemText(0), "A");
  // A sorts first and takes row 0, so K000001 to K065534 fill rows 1 to 65534. K065535 and ZZ are
  // cut off.
  EXPECT_STREQ(dialog->ItemText(65534), "K065534");
  EXPECT_TRUE(ChangeAndDeleteAllowed());
  dialog->DisposeObject(dialog);

  auto* one = new TestOneQuery;
  one->SetQuery("SELECT ID,Nazwa FROM Kategoria ORDER BY ID DESC");
  expect_told();
  one->Reload();
  EXPECT_EQ(told, 2);
  ASSERT_EQ(one->RowCount(), 65535);
  // Descending from 65537, the 65,535th row has ID 65537 - 65534 = 3.
  EXPECT_EQ(Texts(one).back(), "K000003");
  one->DisposeObject(one);
}

TEST_F(RegisterServerTest, AnAndFilterJoinsTheKindsOwnWhere) {
  auto* dialog = new TestRegister;
  // With true the filter is joined by AND to the WHERE that kind 2 already has: ID>1 and ID<4
  // leave 2 and 3.
  dialog->SetWhere("ID<4", true);
  // Kind 2 is the one kept for this user and list.
  std::ofstream(kinds_file) << "[SQLLISTBOX]\n5=2\n";
  // The file was written after the window was built, so the list box has to read its kind again.
  dialog->listBox->LoadListKind();
  dialog->Reload();
  EXPECT_EQ(Texts(dialog), (std::vector<std::string>{"Alkohole", "Bakalie"}));
  dialog->DisposeObject(dialog);
}

TEST_F(RegisterServerTest, F11ReloadsWithTheChosenKindKeepingTheFilter) {
  auto* dialog = new TestRegister;
  dialog->SetWhere("Nazwa LIKE \"%l%\"", false);
  dialog->Reload();
  gDeskTop->Insert(dialog);
  dialog->listBox->state |= sf::kFocused;
  // Queued ahead because the chooser runs inside HandleEvent: Down goes from kind 0 to kind 1 and
  // Enter accepts it.
  keys.Add({rd::kDown, rd::kEnter});
  gEvent = TEventRecord{};
  gEvent.kind = evkind::kKey;
  gEvent.info = key::kF11;
  dialog->listBox->HandleEvent(&gEvent);
  EXPECT_EQ(dialog->listBox->GetListKind(), 1);
  // The first Reload adds no entry; the single redraw comes from the change of kind.
  EXPECT_EQ(dialog->headers, std::vector<bool>{true});
  // Kind 1 sorts by descending ID, and the filter still holds: only IDs 3 and 2 have an l in their
  // names.
  EXPECT_EQ(Texts(dialog), (std::vector<std::string>{"Bakalie", "Alkohole"}));
  EXPECT_NE(ReadFile(kinds_file).find("5=1"), std::string::npos);
  gDeskTop->Remove(dialog);
  dialog->DisposeObject(dialog);
}

}  // namespace
}  // namespace krx
