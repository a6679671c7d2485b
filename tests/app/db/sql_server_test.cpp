// The SQL layer against the real server: session settings, byte
// transparency, the statement counter, the transaction guard and the login
// check. The tests share one company database and clear the tables they use.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/db/connect.h"
#include "app/db/password.h"
#include "app/db/password_login.h"
#include "app/db/sql.h"
#include "app/db/stmt_counter.h"
#include "app/db/txn.h"
#include "tests/support/recording_reporter.h"
#include "tests/support/scratch.h"
#include "tests/support/test_server.h"

namespace krx {
namespace {

// Connects as a program would, from the test HOME's option file.
bool ConnectQuietly(SqlConnection& conn, std::string* report = nullptr) {
  // The warehouse settings are used with two changes: the output goes into a capture and the pause
  // does nothing, so a failed connection costs no waiting. The report is handed over on success
  // and on failure alike, which lets a caller print why it could not connect.
  CapturedOutput out;
  ConnectSettings s = WarehouseConnectSettings();
  s.out = out.file();
  s.pause = [](unsigned) {};
  const bool ok = ConnectDatabase(conn, s);
  if (report != nullptr) *report = out.text();
  return ok;
}

// One test HOME and one company database for the whole program: making
// them costs seconds, and each test clears the tables it uses.
class ServerEnvironment : public ::testing::Environment {
 public:
  // HOME is set before any fixture connects, because ConnectQuietly takes its option file from
  // there. The database name is copied to a static member so that fixtures can read it without a
  // pointer to this object.
  void SetUp() override {
    home_ = std::make_unique<testsupport::TestHome>();
    setenv("HOME", home_->path().c_str(), 1);
    db_ = std::make_unique<testsupport::TestDatabase>();
    name = db_->name();
  }
  // Released in the reverse order of creation: the database goes while the home with its option
  // file still exists.
  void TearDown() override {
    db_.reset();
    home_.reset();
  }
  static inline std::string name;

 private:
  std::unique_ptr<testsupport::TestHome> home_;
  std::unique_ptr<testsupport::TestDatabase> db_;
};

// Registered while the program's globals are initialised, so the environment is in place before
// the first test runs. gtest takes ownership of the object, and nothing here may delete it.
const auto* const kServerEnvironment = ::testing::AddGlobalTestEnvironment(new ServerEnvironment);

// Gives each test its own connection to the shared database. Tables left by an earlier test are
// dropped at the start, not at the end, so a test that stops halfway does not disturb the next
// one. A test that creates a table under a new name has to add that name to the DROP list.
class SqlServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = ServerEnvironment::name;
    std::string report;
    // These are ASSERTs because a test body makes no sense without a connection; gtest skips the
    // body when SetUp fails fatally.
    ASSERT_TRUE(ConnectQuietly(conn_, &report)) << report;
    ASSERT_TRUE(conn_.SelectDatabase(db_, {}));
    // Dropping D also removes the trigger on it, so GuardTest can create both again for its next
    // test.
    ASSERT_TRUE(conn_.Execute("DROP TABLE IF EXISTS B,L,C,D,R,Uzyt", {}));
  }

  // The first column of the first row of a query, or "<none>".
  std::string Value(SqlConnection& conn, const char* sql) {
    auto res = conn.Query(SqlStatement(conn).Raw(sql), {"test", 0});
    if (!res || !res->Next()) return "<none>";
    return std::string(res->Text(0));
  }
  std::string Value(const char* sql) { return Value(conn_, sql); }

  // A second connection to this test's database, as another station.
  void ConnectOther(SqlConnection& other) {
    // A failed ASSERT leaves this helper, not the test that called it: the failure is recorded and
    // the caller carries on.
    ASSERT_TRUE(ConnectQuietly(other));
    ASSERT_TRUE(other.SelectDatabase(db_, {}));
  }

  SqlConnection conn_;
  std::string db_;
};

TEST_F(SqlServerTest, ConnectionReportsAndSetsTheSession) {
  SqlConnection conn;
  std::string report;
  // The fixture's SetUp has already sent statements, so the count must restart right before the
  // connection under test.
  ResetStatementCount();
  ASSERT_TRUE(ConnectQuietly(conn, &report));
  EXPECT_EQ(StatementCount(), 3u) << "SET NAMES, sql_mode, wait_timeout";
  // rfind with position 0 can match nowhere but at the start, so a result of 0 means the report
  // begins with this text. What follows the host label depends on the server and is not compared.
  EXPECT_EQ(report.rfind("Connecting to mySQL server.... OK\nHOST...........: ", 0), 0u) << report;
  EXPECT_NE(report.find("\nSERVER VERSION.: "), std::string::npos) << report;
  EXPECT_NE(report.find("\nCLIENT VERSION.: "), std::string::npos) << report;
  EXPECT_NE(report.find("\nDEFAULT CHARSET: latin1\n"), std::string::npos) << report;

  // The values are read back from the server, which shows that the three statements took effect
  // and were not merely sent.
  EXPECT_EQ(Value(conn, "SELECT @@character_set_connection"), "latin1");
  EXPECT_EQ(Value(conn, "SELECT @@character_set_results"), "latin1");
  EXPECT_EQ(Value(conn, "SELECT @@sql_mode"), "NO_AUTO_CREATE_USER,NO_ENGINE_SUBSTITUTION");
  // The value is in seconds: 7 * 24 * 3600 = 604800, one week.
  EXPECT_EQ(Value(conn, "SELECT @@wait_timeout"), "604800");

  DisconnectDatabase(conn, nullptr);
  EXPECT_FALSE(conn.connected());
  // Disconnecting a connection that is already closed has to pass without a crash.
  DisconnectDatabase(conn, nullptr);
}

TEST_F(SqlServerTest, LedgerAndAdministratorConnectWithTheirOwnReports) {
  CapturedOutput out;
  ConnectSettings ledger = LedgerConnectSettings();
  ledger.out = out.file();
  SqlConnection conn;
  ASSERT_TRUE(ConnectDatabase(conn, ledger)) << out.text();
  const std::string report = out.text();
  // The ledger's host label is one dot shorter than the warehouse's, and its report has no
  // character set line. The session settings below are nevertheless the same as the warehouse's.
  EXPECT_EQ(report.rfind("Connecting to mySQL server.... OK\nHOST..........: ", 0), 0u) << report;
  EXPECT_NE(report.find("\nCLIENT VERSION: "), std::string::npos) << report;
  EXPECT_EQ(report.find("CHARSET"), std::string::npos) << report;
  EXPECT_EQ(Value(conn, "SELECT @@character_set_connection"), "latin1");
  EXPECT_EQ(Value(conn, "SELECT @@sql_mode"), "NO_AUTO_CREATE_USER,NO_ENGINE_SUBSTITUTION");

  // The administrator's connection says nothing of its own; a refused
  // account simply fails.
  CapturedOutput quiet;
  ConnectSettings admin = AdminConnectSettings("krx_nobody", "wrong", "krx");
  admin.out = quiet.file();
  admin.pause = [](unsigned) { ADD_FAILURE() << "the administrator's program does not pause"; };
  SqlConnection refused;
  // Contrast with the warehouse settings in the next test, where a refused account leads to an
  // ERROR 1 line and a pause.
  EXPECT_FALSE(ConnectDatabase(refused, admin));
  EXPECT_FALSE(refused.connected());
  EXPECT_EQ(quiet.text(), "");
}

TEST(ConnectRefusedTest, RefusedAccountPrintsTheServerTextAndPauses) {
  ScopedHome home("[client]\nuser=krx_nobody\npassword=wrong\nhost=localhost\n");
  // Static, so the lambda can change it without a capture. It adds up seconds, not calls: the 3
  // expected at the end is the total time asked for.
  static unsigned paused = 0;
  CapturedOutput out;
  ConnectSettings s = WarehouseConnectSettings();
  s.out = out.file();
  s.pause = [](unsigned seconds) { paused += seconds; };
  SqlConnection conn;
  EXPECT_FALSE(ConnectDatabase(conn, s));
  const std::string report = out.text();
  // The ERROR line follows straight after the dots, without the " OK" of a successful connection.
  // The server's text is checked up to the user name, since the rest varies with the host.
  EXPECT_EQ(report.rfind("Connecting to mySQL server....\nERROR 1: Access denied for user 'krx_nobody'", 0), 0u)
      << report;
  EXPECT_EQ(report.back(), '\n');
  EXPECT_EQ(report.find("wrong"), std::string::npos) << "no password in the report";
  EXPECT_EQ(paused, 3u);
}

TEST_F(SqlServerTest, EveryByteRoundTripsThroughALatin1Table) {
  ASSERT_TRUE(conn_.Execute("CREATE TABLE B (ID int NOT NULL, V varchar(255) NOT NULL default '', "
                            "PRIMARY KEY (ID)) ENGINE=InnoDB DEFAULT CHARSET=latin1",
                            {}));
  std::string all;
  // Bytes 1 to 255 make 255 characters, which fill varchar(255) exactly. Both quote characters and
  // the backslash are among them, so the quoting of the statement is tested along with the
  // character set.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  // NUL separately: varchar comparison would not tell "\0" from a cut text.
  const std::string texts[] = {all, std::string("a\0b", 3), "\xa5\x86\xa9\x88\xe4\xa2\x98\xab\xbe"};
  // The array index becomes the ID, so ORDER BY ID returns the rows in the order of the array and
  // the loop below can compare them one by one.
  for (int i = 0; i < 3; ++i) {
    SqlStatement ins(conn_);
    ins.Raw("INSERT INTO B (ID,V) VALUES (").Int(i).Raw(",").Quoted(texts[i]).Raw(")");
    ASSERT_TRUE(conn_.Execute(ins, {"test", 1}));
  }
  auto res = conn_.Query("SELECT V FROM B ORDER BY ID", {"test", 2});
  ASSERT_TRUE(res);
  for (const std::string& expected : texts) {
    ASSERT_TRUE(res->Next());
    EXPECT_EQ(res->Text(0), expected);
  }
  // The result must end after the three rows, not repeat the last one.
  EXPECT_FALSE(res->Next());
}

TEST_F(SqlServerTest, LongStatementGoesOutWhole) {
  ASSERT_TRUE(conn_.Execute("CREATE TABLE L (V text NOT NULL) ENGINE=InnoDB DEFAULT CHARSET=latin1", {}));
  std::string value;
  // Even positions get x and odd ones a quote, 1250 of each. Escaped with one extra character
  // apiece, the quotes take 2500, so the literal comes to about 3750 characters and passes the
  // 3700 asserted below, although the value itself has 2500.
  for (int i = 0; i < 2500; ++i) value += (i % 2 != 0) ? "\"" : "x";
  SqlStatement ins(conn_);
  ins.Raw("INSERT INTO L (V) VALUES (").Quoted(value).Raw(")");
  ASSERT_GT(ins.text().size(), 3700u);
  ASSERT_TRUE(conn_.Execute(ins, {"test", 1}));
  // The server counts 2500 bytes, so the escape characters were consumed on arrival and nothing
  // was cut off. The next line compares the contents as well.
  EXPECT_EQ(Value("SELECT LENGTH(V) FROM L"), "2500");
  EXPECT_EQ(Value("SELECT V FROM L"), value);
}

TEST_F(SqlServerTest, CounterCountsEveryStatementSentAndOnlyThose) {
  RecordingReporter reporter;
  // The numbers 1 to 8 in the locations below are labels: they let the reports at the end be
  // matched with the calls that caused them.
  ResetStatementCount();
  EXPECT_TRUE(conn_.Execute("CREATE TABLE C (ID int NOT NULL) ENGINE=InnoDB", {"test", 1}));
  EXPECT_TRUE(conn_.Execute("INSERT INTO C VALUES (1)", {"test", 2}));
  EXPECT_TRUE(conn_.Query("SELECT ID FROM C", {"test", 3}));
  // Refused by the server, since the table does not exist, but sent to it and therefore counted.
  EXPECT_FALSE(conn_.Execute("INSERT INTO Nowhere VALUES (1)", {"test", 4}));
  EXPECT_FALSE(conn_.Query(SqlStatement(conn_).Raw("SELECT * FROM ").Name("C D"), {"test", 5}));
  EXPECT_FALSE(conn_.SelectDatabase("no such", {"test", 6}));
  EXPECT_TRUE(conn_.SelectDatabase(db_, {"test", 7}));
  // Table C has no auto_increment column, so this session has generated no ID and the answer is 0.
  EXPECT_EQ(conn_.LastInsertId({"test", 8}), 0);
  // Eight calls were made but six statements are expected, so a call on the connection is not
  // automatically a counted statement.
  EXPECT_EQ(StatementCount(), 6u);

  // The three failing calls are those labelled 4, 5 and 6. The size is asserted first because the
  // elements are indexed afterwards.
  ASSERT_EQ(reporter.reports.size(), 3u);
  EXPECT_EQ(reporter.reports[0].line, 4);
  EXPECT_NE(reporter.reports[0].message.find("Nowhere"), std::string::npos) << reporter.reports[0].message;
  EXPECT_EQ(reporter.reports[1].line, 5);
  EXPECT_EQ(reporter.reports[2].line, 6);
}

TEST_F(SqlServerTest, MissingResultIsReportedAtItsOwnLine) {
  RecordingReporter reporter;
  // DO runs without error but produces no result set, so the failure lies in fetching the result.
  // The location carries two lines for this: 71 for the statement and 75 for its result, and the
  // report has to name the second.
  EXPECT_FALSE(conn_.Query("DO 1", {"u_uzyt", 71, 75}));
  ASSERT_EQ(reporter.reports.size(), 1u);
  EXPECT_EQ(reporter.reports[0].unit, "u_uzyt");
  EXPECT_EQ(reporter.reports[0].line, 75);
  EXPECT_EQ(Value("SELECT 7"), "7") << "the connection is still in step";
}

TEST_F(SqlServerTest, DeadConnectionFailsEachStatementWithoutCrashing) {
  SqlConnection victim;
  ConnectOther(victim);
  // KILL needs the server's own number for the victim's session, so it is asked for while that
  // connection still works.
  const std::string id = Value(victim, "SELECT CONNECTION_ID()");
  ASSERT_TRUE(conn_.Execute(SqlStatement(conn_).Raw("KILL ").Raw(id), {}));

  RecordingReporter reporter;
  // From here on the link is dead on the server's side while the client object still counts on it.
  // The calls must return failure and must not quietly reconnect.
  EXPECT_FALSE(victim.Execute("SELECT 1", {"u_test", 1}));
  EXPECT_FALSE(victim.Query("SELECT 1", {"u_test", 2}));
  {
    // The block makes the guard's destructor run before the reports are counted. The guard
    // contributes one report of the three, so neither its later steps nor its end may add another.
    TransactionGuard guard(victim, {{"Nowhere", LockMode::kWrite}}, {"u_test", 3});
    EXPECT_FALSE(guard.ok());
  }
  EXPECT_EQ(reporter.reports.size(), 3u);
  // Closing has to work on a link the server has already dropped, and a second time after that.
  DisconnectDatabase(victim, nullptr);
  DisconnectDatabase(victim, nullptr);
}

// A table whose trigger refuses the row with ID 2, so the second insert of a
// document fails on the server.
class GuardTest : public SqlServerTest {
 protected:
  // The base SetUp has to come first: it opens the connection and drops the old D and R. Both
  // tables use InnoDB because a ROLLBACK undoes nothing in a table without transactions.
  void SetUp() override {
    SqlServerTest::SetUp();
    ASSERT_TRUE(conn_.Execute("CREATE TABLE D (ID int NOT NULL, PRIMARY KEY (ID)) ENGINE=InnoDB", {}));
    ASSERT_TRUE(conn_.Execute("CREATE TABLE R (ID int NOT NULL) ENGINE=InnoDB", {}));
    // The message text travels back to the client, which is how a test can recognise this failure
    // as "refused" in the report. Tests that want an insert to succeed must avoid the ID 2.
    ASSERT_TRUE(conn_.Execute("CREATE TRIGGER D_fail BEFORE INSERT ON D FOR EACH ROW "
                              "IF NEW.ID = 2 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF",
                              {}));
  }

  // True when another station can lock D for writing within `wait` seconds.
  bool OtherCanLock(int wait = 2) {
    // A separate session is needed, because a table lock shuts out other sessions and not its
    // owner. lock_wait_timeout limits the wait in seconds; without it the LOCK would hang for the
    // server's much longer default whenever the table is held.
    SqlConnection other;
    ConnectOther(other);
    if (!other.Execute(SqlStatement(other).Raw("SET SESSION lock_wait_timeout=").Int(wait), {})) return false;
    const bool locked = other.Execute("LOCK TABLES D WRITE", {});
    // Sent after a refused lock as well, where it has nothing to release.
    other.Execute("UNLOCK TABLES", {});
    return locked;
  }

  // Reads through the fixture's own connection, so inside an open transaction its uncommitted rows
  // are counted too. The count comes back as text.
  std::string Rows() { return Value("SELECT COUNT(*) FROM D"); }
};

TEST_F(GuardTest, CommittedDocumentStaysAndReleasesEverything) {
  ResetStatementCount();
  {
    // The inner block ends the guard, so the checks after it see the state once everything has
    // been sent. ID 3 follows ID 1 because the trigger refuses 2.
    TransactionGuard guard(conn_, {{"D", LockMode::kWrite}, {"R", LockMode::kRead}}, {"u_test", 1});
    ASSERT_TRUE(guard.ok());
    EXPECT_TRUE(conn_.HoldsTableLock());
    EXPECT_TRUE(guard.Execute("INSERT INTO D VALUES (1)", {"u_test", 2}));
    EXPECT_TRUE(guard.Execute("INSERT INTO D VALUES (3)", {"u_test", 3}));
    EXPECT_TRUE(guard.Commit({"u_test", 4}));
  }
  EXPECT_EQ(StatementCount(), 7u) << "autocommit, LOCK, 2 inserts, COMMIT, UNLOCK, autocommit";
  EXPECT_FALSE(conn_.HoldsTableLock());
  EXPECT_EQ(Value("SELECT @@autocommit"), "1");
  EXPECT_EQ(Rows(), "2");
  EXPECT_TRUE(OtherCanLock());
}

TEST_F(GuardTest, FailedStatementRollsBackReportsOnceAndStops) {
  RecordingReporter reporter;
  ResetStatementCount();
  {
    // The counter shows what went out: the inserts of 1 and 2 are sent, the insert of 4 is held
    // back because the guard has already failed, and a ROLLBACK stands where the COMMIT would have
    // been. Commit returns false, so a caller that checks only its result still learns of the
    // failure.
    TransactionGuard guard(conn_, {{"D", LockMode::kWrite}}, {"u_test", 1});
    ASSERT_TRUE(guard.ok());
    EXPECT_TRUE(guard.Execute("INSERT INTO D VALUES (1)", {"u_test", 2}));
    EXPECT_FALSE(guard.Execute("INSERT INTO D VALUES (2)", {"u_test", 3}));
    EXPECT_FALSE(guard.ok());
    EXPECT_FALSE(guard.Execute("INSERT INTO D VALUES (4)", {"u_test", 4}));
    EXPECT_FALSE(guard.Commit({"u_test", 5}));
  }
  EXPECT_EQ(StatementCount(), 7u) << "autocommit, LOCK, 2 inserts, ROLLBACK, UNLOCK, autocommit";
  // One cause gives one report: the held-back insert and the refused Commit add none of their own.
  ASSERT_EQ(reporter.reports.size(), 1u);
  EXPECT_EQ(reporter.reports[0].message, "refused");
  EXPECT_EQ(reporter.reports[0].line, 3);
  // Row 1 had been accepted, yet it is gone as well: the document is stored whole or not at all.
  EXPECT_EQ(Rows(), "0");
  EXPECT_EQ(Value("SELECT @@autocommit"), "1");
  EXPECT_FALSE(conn_.HoldsTableLock());
  EXPECT_TRUE(OtherCanLock());
}

TEST_F(GuardTest, LeavingWithoutCommitRollsBack) {
  // A type local to this test, so the catch below cannot swallow an exception from anywhere else.
  struct Abort {};
  try {
    TransactionGuard guard(conn_, {{"D", LockMode::kWrite}}, {"u_test", 1});
    ASSERT_TRUE(guard.Execute("INSERT INTO D VALUES (1)", {"u_test", 2}));
    // Unwinding destroys the guard, and its destructor alone has to roll back, unlock and restore
    // autocommit.
    throw Abort{};
  } catch (const Abort&) {
  }
  {
    TransactionGuard guard(conn_, {{"D", LockMode::kWrite}}, {"u_test", 1});
    ASSERT_TRUE(guard.Execute("INSERT INTO D VALUES (5)", {"u_test", 2}));
    // early return: no Commit
  }
  EXPECT_EQ(Rows(), "0");
  EXPECT_EQ(Value("SELECT @@autocommit"), "1");
  EXPECT_TRUE(OtherCanLock());
}

TEST_F(GuardTest, FailedLockRestoresAutocommitAndSendsNothingElse) {
  RecordingReporter reporter;
  ResetStatementCount();
  {
    // LOCK TABLES takes the whole list or nothing, so the unknown table leaves D unlocked too.
    // That is why the count shows no ROLLBACK and no UNLOCK: three statements, with autocommit
    // switched back on as the last.
    TransactionGuard guard(conn_, {{"D", LockMode::kWrite}, {"Nowhere", LockMode::kRead}}, {"u_test", 9});
    EXPECT_FALSE(guard.ok());
    EXPECT_FALSE(guard.Execute("INSERT INTO D VALUES (1)", {"u_test", 10}));
  }
  EXPECT_EQ(StatementCount(), 3u) << "autocommit, LOCK, autocommit";
  ASSERT_EQ(reporter.reports.size(), 1u);
  EXPECT_EQ(reporter.reports[0].line, 9);
  EXPECT_EQ(Value("SELECT @@autocommit"), "1");
  EXPECT_FALSE(conn_.HoldsTableLock());
  EXPECT_EQ(Rows(), "0");
}

TEST_F(GuardTest, NestedGuardLeavesLockAndTransactionToTheHolder) {
  // The holder lives to the end of the test. The counter restarts after it is set up, so its own
  // autocommit and LOCK statements stay out of the count.
  TransactionGuard holder(conn_, {{"D", LockMode::kWrite}}, {"u_window", 1});
  ASSERT_TRUE(holder.ok());
  ResetStatementCount();
  {
    TransactionGuard nested(conn_, {{"D", LockMode::kWrite}}, {"u_test", 1});
    // The connection already holds a table lock, so the second guard becomes nested. Its Commit
    // succeeds without sending anything, and the row stays open until the holder commits.
    EXPECT_TRUE(nested.nested());
    EXPECT_TRUE(nested.Execute("INSERT INTO D VALUES (1)", {"u_test", 2}));
    EXPECT_TRUE(nested.Commit({"u_test", 3}));
  }
  EXPECT_EQ(StatementCount(), 1u) << "only the insert: no LOCK, UNLOCK or COMMIT";
  EXPECT_TRUE(conn_.HoldsTableLock());
  // The lock is expected to be refused, so the wait is cut to one second.
  EXPECT_FALSE(OtherCanLock(1));
  // The holder is still in scope when the other station locks D below, so it is Commit itself that
  // releases the table, not the destructor.
  EXPECT_TRUE(holder.Commit({"u_window", 2}));
  EXPECT_EQ(Rows(), "1");
  EXPECT_TRUE(OtherCanLock());
}

// A window keeps its lock while open and stores its work in units: each
// unit commits or rolls back alone, a failed one is undone at once, and
// only the window's end unlocks.
// What the user is told comes once the guard has rolled back and, outside
// a window, unlocked: each report and notice reads what the station then
// holds (rows of D this connection sees, and whether another one locks D
// within a second).
TEST_F(GuardTest, ReportsAndNoticesWaitUntilTheLocksAreGone) {
  struct Seen {
    std::string rows;
    bool other_locks;
  };
  std::vector<Seen> seen;
  bool looking = false;  // the other station's refused lock is reported too
  // Takes one snapshot. Rows() is read before the other station tries its lock, and the flag stops
  // recursion: when that lock is refused, the refusal is reported, the reporter calls this lambda
  // again, and without the flag the snapshots would never end.
  const auto look = [&] {
    if (looking) return;
    looking = true;
    seen.push_back({Rows(), OtherCanLock(1)});
    looking = false;
  };
  // Installs itself in the constructor and puts the previous reporter back in the destructor, so
  // it must be destroyed before a reporter that was there earlier. It is declared after seen and
  // looking, which the callback uses by reference, and so it goes before them.
  class Watching : public SqlErrorReporter {
   public:
    explicit Watching(std::function<void()> look) : look_(std::move(look)) { previous_ = SetSqlErrorReporter(this); }
    ~Watching() override { SetSqlErrorReporter(previous_); }
    void ReportSqlError(std::string_view, const char*, long) override { look_(); }

   private:
    std::function<void()> look_;
    SqlErrorReporter* previous_;
  } reporter(look);

  {  // A failed statement of a save.
    TransactionGuard guard(conn_, {{"D", LockMode::kWrite}}, {"u_test", 1});
    EXPECT_TRUE(guard.Execute("INSERT INTO D VALUES (1)", {"u_test", 2}));
    EXPECT_FALSE(guard.Execute("INSERT INTO D VALUES (2)", {"u_test", 3}));
  }
  {  // A notice inside a save that is then given up (a printer's refusal).
    TransactionGuard guard(conn_, {{"D", LockMode::kWrite}}, {"u_test", 4});
    EXPECT_TRUE(guard.Execute("INSERT INTO D VALUES (1)", {"u_test", 5}));
    ShowWhenUnlocked(look);
    // The one entry is from the failed save above; the notice is queued and appears when this
    // guard ends.
    EXPECT_EQ(seen.size(), 1u);  // kept while the lock stands
  }
  {  // A failed unit of a window: rolled back first, its lock kept.
    // With the window scope the failed unit is rolled back, but the table stays locked. The
    // snapshot taken for it should therefore show no rows and a refused lock.
    TransactionGuard window(conn_, {{"D", LockMode::kWrite}}, {"u_window", 6}, TransactionGuard::Scope::kWindow);
    EXPECT_TRUE(window.Execute("INSERT INTO D VALUES (1)", {"u_window", 7}));
    EXPECT_FALSE(window.Execute("INSERT INTO D VALUES (2)", {"u_window", 8}));
    EXPECT_FALSE(window.CommitUnit({"u_window", 9}));
  }
  // One snapshot per block. In the first two the other station gets its lock, in the third it does
  // not; all three read "0" rows, so no message came before its rollback.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].rows, "0");
  EXPECT_TRUE(seen[0].other_locks);
  EXPECT_EQ(seen[1].rows, "0");
  EXPECT_TRUE(seen[1].other_locks);
  EXPECT_EQ(seen[2].rows, "0");
  EXPECT_FALSE(seen[2].other_locks);
  // Outside any guard a notice is shown at once.
  ShowWhenUnlocked(look);
  // The count rises from 3 to 4 within the call, as no lock holds the notice back.
  EXPECT_EQ(seen.size(), 4u);
}

TEST_F(GuardTest, WindowGuardEndsUnitsAndKeepsItsLockUntilItsEnd) {
  RecordingReporter reporter;
  // Holds the statements counted up to the lock check near the end. That check opens a second
  // connection whose statements would be counted too, so the total is taken in two parts: 12
  // before it and 3 when the window closes.
  std::uint64_t sent = 0;
  ResetStatementCount();
  {
    TransactionGuard window(conn_, {{"D", LockMode::kWrite}}, {"u_window", 1},
                            TransactionGuard::Scope::kWindow);
    ASSERT_TRUE(window.ok());
    EXPECT_TRUE(window.Execute("INSERT INTO D VALUES (1)", {"u_window", 2}));
    EXPECT_TRUE(window.CommitUnit({"u_window", 3}));
    EXPECT_TRUE(conn_.HoldsTableLock());

    // A failed unit: reported once, rolled back, the rest of it unsent.
    EXPECT_TRUE(window.Execute("INSERT INTO D VALUES (3)", {"u_window", 4}));
    // The refusal also undoes row 3, which belongs to the same unit. The insert of 4 is not sent,
    // and CommitUnit returns false but closes the failed unit, so the insert of 5 below is
    // accepted again.
    EXPECT_FALSE(window.Execute("INSERT INTO D VALUES (2)", {"u_window", 5}));
    EXPECT_FALSE(window.Execute("INSERT INTO D VALUES (4)", {"u_window", 6}));
    EXPECT_FALSE(window.CommitUnit({"u_window", 7}));
    EXPECT_TRUE(conn_.HoldsTableLock());

    // A unit given up, then one through a nested guard (a form inside the lock).
    EXPECT_TRUE(window.Execute("INSERT INTO D VALUES (5)", {"u_window", 8}));
    window.RollbackUnit();
    {
      // The nested Commit sends nothing. Row 6 becomes permanent with the window's own CommitUnit
      // after the block, and would be lost if the window rolled back instead.
      TransactionGuard nested(conn_, {{"D", LockMode::kWrite}}, {"u_form", 1});
      EXPECT_TRUE(nested.nested());
      EXPECT_TRUE(nested.Execute("INSERT INTO D VALUES (6)", {"u_form", 2}));
      EXPECT_TRUE(nested.Commit({"u_form", 3}));
    }
    EXPECT_TRUE(window.CommitUnit({"u_window", 9}));
    // Left uncommitted at the window's end: not stored.
    EXPECT_TRUE(window.Execute("INSERT INTO D VALUES (7)", {"u_window", 10}));
    ASSERT_EQ(reporter.reports.size(), 1u);
    EXPECT_EQ(reporter.reports[0].line, 5);
    // Saved before OtherCanLock adds its own statements; the reset after it leaves the counter to
    // the window's closing ROLLBACK, UNLOCK and autocommit.
    sent = StatementCount();
    // The commits kept the lock on the server too.
    EXPECT_FALSE(OtherCanLock(1));
    ResetStatementCount();
  }
  EXPECT_EQ(sent + StatementCount(), 15u) << "autocommit, LOCK, insert, COMMIT, 2 inserts, ROLLBACK, insert, ROLLBACK, "
                                      "insert, COMMIT, insert, ROLLBACK, UNLOCK, autocommit";
  // Row 1 was committed by the first unit and row 6 by the last. Row 3 fell with the refused 2,
  // row 4 was not sent, row 5 was given up and row 7 was still open when the window ended.
  EXPECT_EQ(Value("SELECT GROUP_CONCAT(ID ORDER BY ID) FROM D"), "1,6");
  EXPECT_EQ(Value("SELECT @@autocommit"), "1");
  EXPECT_FALSE(conn_.HoldsTableLock());
  EXPECT_TRUE(OtherCanLock());
}

class LoginTest : public SqlServerTest {
 protected:
  void SetUp() override {
    SqlServerTest::SetUp();
    // No unique key here: the several-rows refusal needs two matching rows.
    ASSERT_TRUE(conn_.Execute("CREATE TABLE Uzyt (ID int NOT NULL auto_increment, Login varchar(10) NOT NULL "
                              "default '', Imie varchar(10) NOT NULL default '', Nazwisko varchar(20) NOT NULL "
                              "default '', Access int NOT NULL default 0, Pass varchar(128) NOT NULL default '', "
                              "Kasjer varchar(40) NOT NULL default '', PRIMARY KEY (ID)) ENGINE=InnoDB "
                              "DEFAULT CHARSET=latin1",
                              {}));
    // One hash for every user: salts are checked by the unit tests, and
    // each hash costs tens of milliseconds by design.
    static const std::string hash = *MakePasswordHash("tajne");
    // The table is new, so jan gets ID 1, which a test relies on; new users belong after him.
    AddUser("jan", "Jan", 1, hash);
    AddUser("ola", "Ola", 2, hash);
    AddUser("bez", "Bez", 3, "$y$j9T$damaged");
    AddUser("dwa", "Dwa", 1, hash);
    // MySQL's default latin1 collation ignores case and trailing spaces, so this row equals "dwa"
    // in a comparison and the two make the login ambiguous.
    AddUser("DWA ", "Dwa", 1, hash);
    AddUser("o\"k'", "Cudzy", 1, hash);
  }
  // The login, name and hash go through Quoted, which is what lets a login containing both kinds
  // of quote be stored as it is. The surname and cashier are fixed, and the tests compare against
  // them.
  void AddUser(const char* login, const char* name, int access, const std::string& hash) {
    SqlStatement ins(conn_);
    ins.Raw("INSERT INTO Uzyt (Login,Imie,Nazwisko,Access,Pass,Kasjer) VALUES (").Quoted(login).Raw(",");
    ins.Quoted(name).Raw(",\"Kowalski\",").Int(access).Raw(",").Quoted(hash).Raw(",\"Kasa 1\")");
    ASSERT_TRUE(conn_.Execute(ins, {}));
  }
};

TEST_F(LoginTest, AdmitsOnlyOneRowWithTheRightPasswordAndBit) {
  RecordingReporter reporter;
  // Typed in capitals and with a trailing space, the login still finds the row.
  const auto jan = CheckUserLogin(conn_, "JAN ", "tajne", kAccessWarehouse, {"u_uzyt", 71, 75});
  ASSERT_TRUE(jan);
  EXPECT_EQ(jan->login, "jan") << "the stored login names the user's files";
  EXPECT_EQ(jan->first_name, "Jan");
  EXPECT_EQ(jan->last_name, "Kowalski");
  EXPECT_EQ(jan->cashier, "Kasa 1");
  EXPECT_EQ(jan->id, 1);
  // The user ola has Access 2, which admits to the ledger; the same login and password are refused
  // for the warehouse in the table below.
  EXPECT_TRUE(CheckUserLogin(conn_, "ola", "tajne", kAccessLedger, {}));
  EXPECT_TRUE(CheckUserLogin(conn_, "o\"k'", "tajne", kAccessWarehouse, {}));

  struct Refusal {
    const char* login;
    const char* password;
  };
  const Refusal refusals[] = {
      {"jan", "Tajne"}, {"jan", ""},  {"nikt", "tajne"}, {"ola", "tajne"},  // Access 2 only
      {"bez", "tajne"},                                                    // damaged hash
      {"dwa", "tajne"},                                                    // two rows match
      {"o\"k", "tajne"}, {"jan\" OR \"1\"=\"1", "tajne"},
  };
  // The last entry, with its quotes and its OR, has to be looked up as one login value, which no
  // row holds.
  for (const Refusal& r : refusals) {
    EXPECT_FALSE(CheckUserLogin(conn_, r.login, r.password, kAccessWarehouse, {})) << r.login;
  }
  // A refused login is an ordinary answer, not a failed statement, so the error reporter must stay
  // silent.
  EXPECT_TRUE(reporter.reports.empty());
}

TEST_F(LoginTest, TypedPasswordNeverReachesTheServer) {
  // The general log is a setting of the whole server, so it is switched and read over a separate
  // administrator connection.
  auto admin = testsupport::ConnectAs("admin");
  auto run = [&](const char* sql) { ASSERT_EQ(mysql_query(admin.get(), sql), 0) << mysql_error(admin.get()); };
  run("SET GLOBAL log_output='TABLE'");
  run("SET GLOBAL general_log=1");
  const std::string password = "pw" + db_;  // unique to this test
  // A wrong and a right password are both tried, so the search covers the refused and the admitted
  // path.
  EXPECT_FALSE(CheckUserLogin(conn_, "jan", password, kAccessWarehouse, {}));
  EXPECT_TRUE(CheckUserLogin(conn_, "jan", "tajne", kAccessWarehouse, {}));
  // Switched off before the searches, because these queries contain the very passwords they look
  // for.
  run("SET GLOBAL general_log=0");

  // Other tests log in as "jan" too: only this connection's lines count.
  const std::string thread = std::to_string(mysql_thread_id(conn_.handle()));
  // Returns the count as text; a failed search gives "error", which equals none of the expected
  // numbers and so fails the test.
  auto count = [&](const std::string& text) {
    const std::string sql =
        "SELECT COUNT(*) FROM mysql.general_log WHERE thread_id=" + thread + " AND argument LIKE '%" + text + "%'";
    if (mysql_query(admin.get(), sql.c_str()) != 0) return std::string("error");
    MYSQL_RES* res = mysql_store_result(admin.get());
    MYSQL_ROW row = mysql_fetch_row(res);
    std::string n = row[0];
    mysql_free_result(res);
    return n;
  };
  // This comes first because it gives the two zeros their meaning: it proves that the log recorded
  // both lookups.
  EXPECT_EQ(count("FROM Uzyt WHERE Login=\"jan"), "2") << "the log holds both logins";
  EXPECT_EQ(count(password), "0");
  EXPECT_EQ(count("tajne"), "0");
}

TEST_F(LoginTest, FailedStatementIsReportedAndRefuses) {
  RecordingReporter reporter;
  // The table is removed after SetUp, so the lookup statement itself fails and not the password
  // check.
  ASSERT_TRUE(conn_.Execute("DROP TABLE Uzyt", {}));
  EXPECT_FALSE(CheckUserLogin(conn_, "jan", "tajne", kAccessWarehouse, {"u_uzyt", 71, 75}));
  ASSERT_EQ(reporter.reports.size(), 1u);
  EXPECT_EQ(reporter.reports[0].unit, "u_uzyt");
  // The server rejected the statement, so the report names 71, the statement's line, and not 75,
  // the line for a missing result.
  EXPECT_EQ(reporter.reports[0].line, 71);
}

}  // namespace
}  // namespace krx
