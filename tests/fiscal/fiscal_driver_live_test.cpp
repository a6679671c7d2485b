// The driver against a live fiscal-standin on a private socket path.
#include <locale.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "fiscal/fiscal_printer.h"
#include "tesselkit/literal.h"
#include "tests/support/fiscal_standin_fixture.h"

namespace {

using Texts = std::vector<std::string>;

// FixedNow takes no arguments, so the time it reports is kept in a global that a test sets before
// the driver asks for it.
std::time_t fixedNow = 0;
std::time_t FixedNow() { return fixedNow; }

// The requests the stand-in received after the first `skip`.
Texts RequestsSince(const StandIn& server, std::size_t skip) {
  // The clamp keeps the start iterator in range: when fewer than `skip` requests have arrived, the
  // result is empty and the comparison fails normally.
  Texts all = server.Requests();
  return Texts(all.begin() + static_cast<long>(std::min(skip, all.size())), all.end());
}

class FiscalDriverTest : public ::testing::Test {
 protected:
  void Begin(const std::string& rules = "", const std::vector<std::string>& options = {}) {
    ASSERT_TRUE(server.Start(rules, options));
  }
  // "/ISONLINE" under `rule` fails with 253 and no window after `least` to
  // `most` seconds, the connection still open until the command closes it.
  void ExpectGivesUp(const std::string& rule, double least, double most) {
    Begin(rule);
    TFiskalnaDrukarka driver(server.SocketPath(), &reporter);
    ASSERT_TRUE(driver.Connect());
    // The clock starts after Connect, so only the exchange itself is measured.
    double start = Seconds();
    EXPECT_FALSE(driver.Exchange("/ISONLINE", 3, true));
    double took = Seconds() - start;
    EXPECT_GE(took, least);
    EXPECT_LE(took, most);
    EXPECT_EQ(driver.ErrorCode(), 253);
    EXPECT_TRUE(driver.IsConnected());
    EXPECT_TRUE(reporter.errors.empty());
  }

  StandIn server;
  RecordingReporter reporter;
};

}  // namespace

// Shows who owns the connection. ReadRegisterNumber leaves it open for the caller, while
// ReadVatRates takes over an open one and closes it, so the two need a single "/DISCON" and a
// single open. IsOnline and ShowClock each open a connection of their own and close it.
TEST_F(FiscalDriverTest, ProbeAndServerCommandsUseTheirConnections) {
  Begin();
  TFiskalnaDrukarka driver(server.SocketPath(), &reporter);
  ASSERT_TRUE(driver.Connect());
  EXPECT_FALSE(driver.Connect());  // the open connection stays as it is
  EXPECT_TRUE(driver.ReadRegisterNumber());
  EXPECT_TRUE(driver.ReadVatRates());  // finds the connection open and closes it
  EXPECT_FALSE(driver.IsConnected());
  driver.Disconnect();  // sends nothing now
  EXPECT_EQ(driver.RegisterNumber(), "0001");
  double r[7];
  driver.GetVatRates(r[0], r[1], r[2], r[3], r[4], r[5], r[6]);
  EXPECT_EQ(std::vector<double>(r, r + 7), (std::vector<double>{22, 7, 3, 0, 100, 101, 101}));
  EXPECT_EQ(server.Requests(), (Texts{"/KASA_NR", "/GET_PTU", "/DISCON"}));
  EXPECT_EQ(server.Events("open").size(), 1u);

  EXPECT_TRUE(driver.IsOnline());
  EXPECT_TRUE(driver.ShowClock());
  // The first three requests were compared above, so they are skipped here.
  EXPECT_EQ(RequestsSince(server, 3), (Texts{"/ISONLINE", "/DISCON", "/GET_RTC", "/DISCON"}));
  ASSERT_EQ(reporter.information.size(), 1u);
  // rfind with position 0 tests for a prefix. The rest of the window text is the printer's current
  // time, which changes from run to run.
  EXPECT_EQ(reporter.information[0].rfind("^cAktualny czas ustawiony w drukarce:^n^c20", 0), 0u);
  EXPECT_TRUE(reporter.errors.empty());
}

// Runs each command on its own connection and compares every byte sent. The register number is
// read first because most sequences carry it.
TEST_F(FiscalDriverTest, EverySequenceSendsItsExactText) {
  Begin();
  TFiskalnaDrukarka driver(server.SocketPath(), &reporter);
  ASSERT_TRUE(driver.Connect());
  ASSERT_TRUE(driver.ReadRegisterNumber());
  driver.Disconnect();
  // Forty characters show where a sequence shortens the cashier: the reports send the whole name,
  // the cancel sequence only its first 17 characters.
  const std::string cashier = "Kasjer-o-czterdziestu-znakach-1234567890";
  ASSERT_EQ(cashier.size(), 40u);
  driver.SetCashier(cashier.c_str());
  // The daily report takes its date from the time source, so a fixed time gives the fixed text
  // "1;05;1;31#r": a two-digit year, then month and day without leading zeros.
  fixedNow = January2005();
  driver.SetTimeSource(FixedNow);

  // The lambdas capture nothing and so convert to plain function pointers, which lets one loop run
  // every command.
  struct Case {
    const char* what;
    bool (*run)(TFiskalnaDrukarka&);
    Texts sent;
  } cases[] = {
      {"register state", [](TFiskalnaDrukarka& d) { return d.PrintRegisterState(); },
       {"0#t0001\r" + cashier + "\r", "5#l", "/DISCON"}},
      {"shift zeroing", [](TFiskalnaDrukarka& d) { return d.PrintShiftReportZeroing(); },
       {"0#kzmiana1\r" + cashier + "\r0001\r", "5#l", "/DISCON"}},
      {"shift reading", [](TFiskalnaDrukarka& d) { return d.PrintShiftReportReading(); },
       {"23#kzmiana1\r" + cashier + "\r0001\r", "5#l", "/DISCON"}},
      {"cash in", [](TFiskalnaDrukarka& d) { return d.CashIn(12.5); },
       {"0#i12.50/0001\r" + cashier + "\r", "5#l", "/DISCON"}},
      {"cash out", [](TFiskalnaDrukarka& d) { return d.CashOut(2); },
       {"0#d2.00/0001\r" + cashier + "\r", "5#l", "/DISCON"}},
      {"drawer", [](TFiskalnaDrukarka& d) { return d.OpenDrawer(); }, {"1$d", "/DISCON"}},
      {"daily report", [](TFiskalnaDrukarka& d) { return d.PrintDailyReport(); }, {"1;05;1;31#r", "/DISCON"}},
      {"periodic report",
       [](TFiskalnaDrukarka& d) {
         return d.PrintPeriodicReport(TPackedDate{2004, 12, 1}, TPackedDate{2005, 1, 31}, 0);
       },
       {"04;12;1;05;1;31;0#o0001\r" + cashier + "\r", "/DISCON"}},
      {"empty first date",
       [](TFiskalnaDrukarka& d) { return d.PrintPeriodicReport(TPackedDate{}, TPackedDate{2005, 1, 31}, 7); },
       {"00;0;0;05;1;31;7#o0001\r" + cashier + "\r", "/DISCON"}},
      {"cancel", [](TFiskalnaDrukarka& d) { return d.CancelTransaction(); },
       {"0$e0001\r" + cashier.substr(0, 17), "\x18", "/DISCON"}},
  };
  for (const Case& c : cases) {
    // Counted before each command so that only that command's own requests are compared.
    std::size_t before = server.Requests().size();
    EXPECT_TRUE(c.run(driver)) << c.what;
    EXPECT_EQ(RequestsSince(server, before), c.sent) << c.what;
    EXPECT_FALSE(driver.IsConnected()) << c.what;
  }

  // The clock goes from the local time now; the stand-in refuses a time more
  // than an hour off its own.
  fixedNow = std::time(nullptr);
  // The expected text is built from the same stored second that the driver reads through FixedNow,
  // so the clock moving on cannot make the two differ. Only the year is padded to two digits.
  std::tm now{};
  localtime_r(&fixedNow, &now);
  char clock[64];
  std::snprintf(clock, sizeof clock, "%02d;%d;%d;%d;%d;%d$c", now.tm_year % 100, now.tm_mon + 1, now.tm_mday,
                now.tm_hour, now.tm_min, now.tm_sec);
  std::size_t before = server.Requests().size();
  EXPECT_TRUE(driver.SetClock());
  EXPECT_EQ(RequestsSince(server, before), (Texts{clock, "/DISCON"}));
  EXPECT_TRUE(reporter.errors.empty());
}

// A receipt runs over one connection that the caller opens and closes; no step between
// BeginReceipt and CommandQ may disconnect.
TEST_F(FiscalDriverTest, ReceiptSequencesOnTheCallersConnection) {
  Begin();
  TFiskalnaDrukarka driver(server.SocketPath(), &reporter);
  ASSERT_TRUE(driver.Connect());
  ASSERT_TRUE(driver.ReadRegisterNumber());
  const std::string cashier(40, 'K');
  driver.SetCashier(cashier.c_str());
  std::string line3 = std::string(45, 'x') + "ąę"_cp852 + "yyy";  // 50 characters
  // The empty second line is dropped, so the closing sequence starts with 2, the number of lines
  // that remain. The 50-character third line is cut to 40, which leaves only its x's.
  driver.SetHeaderLines("Dziękujemy"_cp852, "", line3.c_str());
  std::string name = "Żółć"_cp852;
  // The name is recoded in place before it is handed over and is expected as the bytes
  // \xa1\xa2\x92\x8d. The header lines are passed in CP852 and must arrive recoded, as in
  // "Dzi\x91kujemy".
  RecodeForPrinter(name.data());

  EXPECT_FALSE(driver.ReceiptLine(1, "Mleko", 2, "A", 12.30, 24.60));  // no transaction: 29
  ASSERT_EQ(reporter.errors.size(), 1u);
  EXPECT_EQ(reporter.errors[0], std::string("029: Żądanie zakończenie transakcji przed jej rozpoczęciem"_cp852));
  // Taken after the refused line, so that request stays out of the comparison below.
  std::size_t before = server.Requests(false).size();
  EXPECT_TRUE(driver.BeginReceipt());
  EXPECT_TRUE(driver.ReceiptLine(1, "Mleko", 2, "A", 12.30, 24.60));
  EXPECT_TRUE(driver.ReceiptLine(2, name.c_str(), 1, "B", 1.05, 1.05));
  // The total is 24.60 + 1.05 = 25.65. The closing sequence carries only the first 32 characters
  // of the 40-character cashier.
  EXPECT_TRUE(driver.EndReceipt(true, "KRX000007", 25.65));
  EXPECT_TRUE(driver.OpenDrawerNow());
  // A feed of 25 lines is limited to 20 and goes out as "20#l".
  EXPECT_TRUE(driver.FeedLines(25));
  EXPECT_TRUE(driver.CommandP());
  EXPECT_TRUE(driver.CommandQ());
  EXPECT_TRUE(driver.IsConnected());
  driver.Disconnect();

  std::string extra3 = std::string(45, 'x') + "\x86\x91" + "yyy";
  extra3.resize(40);
  EXPECT_EQ(RequestsSince(server, before),
            (Texts{"0$h", "1$lMleko\r2.00\rA/12.30/24.60/", "2$l\xa1\xa2\x92\x8d\r1.00\rB/1.05/1.05/",
                   "2;0;1;0;0;0;0;1;0;$y0001\r" + cashier.substr(0, 32) + "\rKRX000007\rDzi\x91kujemy\r" + extra3 +
                       "\r25.65/25.65/0.00/25.65/0.00/",
                   "1$d", "20#l", "0#p" + cashier + "\r0001\r", "0#q" + cashier + "\r0001\r", "/DISCON"}));
  auto receipts = server.Events("receipt");
  ASSERT_EQ(receipts.size(), 1u);
  EXPECT_EQ(receipts[0]["dup"], "false");
  // Still the one error from the line sent before the receipt began.
  EXPECT_EQ(reporter.errors.size(), 1u);
}

TEST_F(FiscalDriverTest, ControlBytesBecomeBlanksAndLongSequencesAreNotSent) {
  // A register number with CR and an escape from the server, a cashier with
  // a CR from the database: neither may split a field or reach the screen.
  Begin("", {"--register", "00\r\x1b[2J"});
  TFiskalnaDrukarka driver(server.SocketPath(), &reporter);
  ASSERT_TRUE(driver.Connect());
  ASSERT_TRUE(driver.ReadRegisterNumber());
  driver.Disconnect();
  // CR and escape each become one blank, so the length stays the same and the harmless "[2J"
  // remains as plain text.
  EXPECT_EQ(driver.RegisterNumber(), "00  [2J");
  driver.SetCashier("Jan\rKowalski\x7f");
  std::size_t before = server.Requests().size();
  EXPECT_FALSE(driver.PrintRegisterState());  // refused: not the register's own number
  // The DEL byte at the end of the cashier becomes a blank as well, so the only CRs left are the
  // field separators.
  EXPECT_EQ(RequestsSince(server, before)[0], "0#t00  [2J\rJan Kowalski \r");

  // A sequence longer than the packet's 1023 characters is not sent at all.
  driver.SetCashier(std::string(1100, 'k').c_str());
  before = server.Requests().size();
  reporter.errors.clear();
  EXPECT_FALSE(driver.PrintRegisterState());
  ASSERT_TRUE(driver.Connect());
  EXPECT_FALSE(driver.CommandP());
  EXPECT_EQ(driver.ErrorCode(), 253);
  driver.Disconnect();
  // One "/DISCON" comes from PrintRegisterState closing its own connection, the other from the
  // explicit Disconnect after CommandP. Neither long sequence reached the server.
  EXPECT_EQ(RequestsSince(server, before), (Texts{"/DISCON", "/DISCON"}));
  EXPECT_TRUE(reporter.errors.empty());
}

TEST_F(FiscalDriverTest, RefusalsOpenTheErrorWindowOtherStatusesDoNot) {
  Begin("kind=3 text^=/E13 -> reply 1 13\n"
        "kind=3 text^=/E253 -> reply 1 253\n"
        "kind=3 text^=/E254 -> reply 1 254 " + std::string(120, 's') + "\n"
        "kind=3 text^=/E255 -> reply 1 255\n"
        "kind=3 text^=/OFF -> offline\n"
        "kind=3 text^=/ESC -> reply 1 254 a\\x1b[2Jb\n");
  TFiskalnaDrukarka driver(server.SocketPath(), &reporter);
  ASSERT_TRUE(driver.Connect());
  // The window shows a three-digit code and a text; 253 has a wording of its own, and 254 passes
  // on the server's message. That message is cut, here from 120 characters to 73, and its control
  // bytes become blanks. An offline status fails the exchange but opens no window.
  struct Case {
    const char* request;
    std::string window;  // empty: no window
  } cases[] = {
      {"/E13", "013: Inny/nierozpoznany błąd."_cp852},
      {"/E253", "KLI: błąd komunikacji z serwerem drukraki"_cp852},
      {"/E254", "254: SERV:" + std::string(73, 's')},
      {"/E255", "255: Nie można odczytać numeru błędu."_cp852},
      {"/ESC", "254: SERV:a [2Jb"},
      {"/OFF", ""},
  };
  for (const Case& c : cases) {
    // Emptied for each request, so the comparison proves exactly one window or none.
    reporter.errors.clear();
    EXPECT_FALSE(driver.Exchange(c.request, 3, true)) << c.request;
    EXPECT_EQ(reporter.errors, c.window.empty() ? Texts{} : Texts{c.window}) << c.request;
  }
  driver.Disconnect();
}

TEST_F(FiscalDriverTest, NoServerOrStaleSocketFailsWithoutWindow) {
  // No server has been started yet, so the socket path does not exist at the first IsOnline.
  // LeaveStaleSocket then covers the other case, a socket file with nobody listening.
  TFiskalnaDrukarka driver(server.SocketPath(), &reporter);
  EXPECT_FALSE(driver.IsOnline());
  ASSERT_TRUE(server.LeaveStaleSocket());
  EXPECT_FALSE(driver.Connect());
  EXPECT_FALSE(driver.IsOnline());
  EXPECT_FALSE(driver.PrintRegisterState());
  EXPECT_FALSE(driver.CancelTransaction());
  EXPECT_TRUE(reporter.errors.empty());
  // A stand-in starting later clears the stale socket and serves.
  Begin();
  EXPECT_TRUE(driver.IsOnline());
}

TEST_F(FiscalDriverTest, SilentServerGivesUpAfterTenSeconds) {
  // The lower bound shows that the driver really waits its ten seconds; the upper one leaves room
  // for a slow machine.
  ExpectGivesUp("kind=3 text^=/ISONLINE -> silent\n", 9.5, 11.0);
}

TEST_F(FiscalDriverTest, StatusThenCloseGivesUpAfterTwoSeconds) {
  // Once the status has arrived but the rest does not follow, the wait is about two seconds
  // instead of ten.
  ExpectGivesUp("kind=3 text^=/ISONLINE -> status-then-close\n", 1.8, 3.0);
}

TEST_F(FiscalDriverTest, SlowReplyInPiecesStillArrives) {
  // Nine seconds stay just under the ten-second limit, and the reply must then be put together
  // from several reads.
  Begin("kind=3 text^=/KASA_NR -> slow 9 chunked 5 0.3\n");
  TFiskalnaDrukarka driver(server.SocketPath(), &reporter);
  ASSERT_TRUE(driver.Connect());
  EXPECT_TRUE(driver.ReadRegisterNumber());
  EXPECT_EQ(driver.RegisterNumber(), "0001");
  driver.Disconnect();
}

TEST_F(FiscalDriverTest, OfflineTwiceThenOnline) {
  // The rule wears out after two matches, so the third question gets a normal answer. Each
  // IsOnline opens its own connection, hence three opens.
  Begin("kind=3 text^=/ISONLINE times=2 -> offline\n");
  TFiskalnaDrukarka driver(server.SocketPath(), &reporter);
  EXPECT_FALSE(driver.IsOnline());
  EXPECT_FALSE(driver.IsOnline());
  EXPECT_TRUE(driver.IsOnline());
  EXPECT_TRUE(reporter.errors.empty());
  EXPECT_EQ(server.Events("open").size(), 3u);
}

TEST_F(FiscalDriverTest, PaperOutAtLineTwoCancelsTheReceipt) {
  // "2$l" is the start of receipt line number 2, so the first line still prints.
  Begin("kind=1 text^=2$l -> paper-out\n");
  TFiskalnaDrukarka driver(server.SocketPath(), &reporter);
  ASSERT_TRUE(driver.Connect());
  ASSERT_TRUE(driver.ReadRegisterNumber());
  EXPECT_TRUE(driver.BeginReceipt());
  EXPECT_TRUE(driver.ReceiptLine(1, "Mleko", 1, "A", 2.5, 2.5));
  EXPECT_FALSE(driver.ReceiptLine(2, "Chleb", 1, "A", 3, 3));
  EXPECT_EQ(reporter.errors, (Texts{"254: SERV:brak papieru"}));
  // A failed line leaves the transaction open. The caller ends it with false, which the server
  // records as a cancel and not as a receipt.
  EXPECT_TRUE(driver.EndReceipt(false, "", 0));
  driver.Disconnect();
  EXPECT_EQ(server.Events("cancel").size(), 1u);
  EXPECT_TRUE(server.Events("receipt").empty());
}

TEST_F(FiscalDriverTest, StuckTransactionIsResetByCancel) {
  Begin();
  // A raw client begins a transaction and goes away without ending it, which leaves the printer
  // busy with no owner. CancelTransaction must clear this from a fresh connection, without having
  // read the register number.
  int client = ConnectRaw(server.SocketPath());
  ASSERT_GE(client, 0);
  ASSERT_TRUE(SendRaw(client, 1, "0$h"));
  EXPECT_EQ(ReadRawReply(client), (RawReply{0, 0, ""}));
  close(client);

  TFiskalnaDrukarka driver(server.SocketPath(), &reporter);
  EXPECT_TRUE(driver.CancelTransaction());
  auto cancels = server.Events("cancel");
  ASSERT_EQ(cancels.size(), 1u);
  EXPECT_EQ(cancels[0]["stuck"], "true");
  // The printer takes a new receipt at once.
  ASSERT_TRUE(driver.Connect());
  EXPECT_TRUE(driver.BeginReceipt());
  EXPECT_TRUE(driver.EndReceipt(false, "", 0));
  driver.Disconnect();
}

TEST_F(FiscalDriverTest, LostClosingReplyIsNeverResent) {
  Begin("kind=1 text^=0;0;1;0;0;0;0;1;0;$y -> lose-reply\n");
  TFiskalnaDrukarka driver(server.SocketPath(), &reporter);
  ASSERT_TRUE(driver.Connect());
  ASSERT_TRUE(driver.ReadRegisterNumber());
  ASSERT_TRUE(driver.BeginReceipt());
  ASSERT_TRUE(driver.ReceiptLine(1, "Mleko", 1, "A", 2.5, 2.5));
  // The driver cannot tell whether the receipt was printed, so it reports 253 and must not send
  // the closing again: a second copy could print a second receipt.
  EXPECT_FALSE(driver.EndReceipt(true, "KRX000001", 2.5));
  EXPECT_EQ(driver.ErrorCode(), 253);
  EXPECT_TRUE(driver.EndReceipt(false, "", 0));
  driver.Disconnect();
  auto receipts = server.Events("receipt");
  ASSERT_EQ(receipts.size(), 1u);
  EXPECT_EQ(receipts[0]["dup"], "false");
  int closings = 0;
  // The comparison yields 0 or 1, so the sum counts the closing sequences sent.
  for (const std::string& text : server.Requests()) closings += text.find("$y") != std::string::npos;
  EXPECT_EQ(closings, 1);
}

TEST_F(FiscalDriverTest, VanishedServerGivesNoSignal) {
  // The default SIGPIPE disposition stays, so a send without MSG_NOSIGNAL
  // to the closed connection would end this test process.
  struct sigaction current {};
  // With a null new action, sigaction only reads the current one.
  sigaction(SIGPIPE, nullptr, &current);
  ASSERT_EQ(current.sa_handler, SIG_DFL);

  Begin("kind=1 text^=2$l -> reset\n");
  TFiskalnaDrukarka driver(server.SocketPath(), &reporter);
  ASSERT_TRUE(driver.Connect());
  ASSERT_TRUE(driver.BeginReceipt());
  ASSERT_TRUE(driver.ReceiptLine(1, "Mleko", 1, "A", 2.5, 2.5));
  EXPECT_FALSE(driver.ReceiptLine(2, "Chleb", 1, "A", 3, 3));
  // The connection was already reset at line two, so this send meets a dead peer and must come
  // back as an ordinary failure with code 253.
  EXPECT_FALSE(driver.EndReceipt(false, "", 0));
  EXPECT_EQ(driver.ErrorCode(), 253);
  driver.Disconnect();
  EXPECT_FALSE(driver.IsConnected());
  EXPECT_TRUE(reporter.errors.empty());
}

TEST_F(FiscalDriverTest, SecondReceiptWaitsForTheFirstOrIsRefused) {
  Begin("kind=1 text^=0$h nth=3 -> busy-refuse\n");
  TFiskalnaDrukarka first(server.SocketPath(), &reporter);
  // A reporter of its own keeps the second driver's errors apart and stops two threads from
  // writing to one list.
  RecordingReporter secondReporter;
  TFiskalnaDrukarka second(server.SocketPath(), &secondReporter);
  ASSERT_TRUE(first.Connect());
  ASSERT_TRUE(first.ReadRegisterNumber());
  ASSERT_TRUE(second.Connect());
  ASSERT_TRUE(first.BeginReceipt());

  bool secondBegan = false;
  double waited = 0;
  // BeginReceipt blocks here until the first driver ends its receipt. The thread writes
  // secondBegan and waited, and the test reads them only after join, so they need no lock.
  std::thread other([&] {
    double start = Seconds();
    secondBegan = second.BeginReceipt();
    waited = Seconds() - start;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  EXPECT_TRUE(first.ReceiptLine(1, "Mleko", 1, "A", 2.5, 2.5));
  EXPECT_TRUE(first.EndReceipt(true, "KRX000001", 2.5));
  other.join();
  EXPECT_TRUE(secondBegan);
  // The main thread holds the receipt for at least 700 ms; 0.6 allows for the time the other
  // thread needs to start.
  EXPECT_GE(waited, 0.6);
  EXPECT_TRUE(second.EndReceipt(false, "", 0));

  // The third "0$h" is refused at once as busy.
  EXPECT_FALSE(first.BeginReceipt());
  EXPECT_EQ(reporter.errors,
            (Texts{"021: Sekwencja odebrana przez drukarkę przy włączonej transakcji."_cp852}));
  first.Disconnect();
  second.Disconnect();
  EXPECT_TRUE(secondReporter.errors.empty());
}

TEST_F(FiscalDriverTest, BytesBehindAReplyAreDropped) {
  Begin("kind=3 text^=/KASA_NR -> extra 3000\n");
  TFiskalnaDrukarka driver(server.SocketPath(), &reporter);
  ASSERT_TRUE(driver.Connect());
  ASSERT_TRUE(driver.ReadRegisterNumber());
  EXPECT_EQ(driver.RegisterNumber(), "0001");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // let the extra bytes arrive
  // Leftover bytes must be thrown away before the next request, or they would be read as the reply
  // to "/GET_PTU". The first and last rates show that the whole reply was read properly.
  EXPECT_TRUE(driver.ReadVatRates());
  double r[7];
  driver.GetVatRates(r[0], r[1], r[2], r[3], r[4], r[5], r[6]);
  EXPECT_EQ(r[0], 22);
  EXPECT_EQ(r[6], 101);
  EXPECT_TRUE(reporter.errors.empty());
}

TEST_F(FiscalDriverTest, AmountsKeepTheDecimalPointUnderACommaLocale) {
  const char* previous = setlocale(LC_ALL, nullptr);
  // The string behind the pointer may change with the next setlocale call, so it is copied first.
  std::string saved = previous ? previous : "C";
  if (!setlocale(LC_ALL, "pl_PL.UTF-8")) GTEST_SKIP() << "pl_PL.UTF-8 is not installed";
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  // Proves that the locale really prints a comma; without that the checks below would show
  // nothing.
  EXPECT_STREQ(probe, "1,5");

  Begin();
  TFiskalnaDrukarka driver(server.SocketPath(), &reporter);
  bool read = driver.Connect() && driver.ReadRegisterNumber() && driver.ReadVatRates();
  bool cash = driver.CashIn(12.5);
  // Restored before the checks, so the remaining code runs under the old locale whatever they
  // find.
  setlocale(LC_ALL, saved.c_str());
  EXPECT_TRUE(read);
  EXPECT_TRUE(cash);
  double r[7];
  driver.GetVatRates(r[0], r[1], r[2], r[3], r[4], r[5], r[6]);
  EXPECT_EQ(r[1], 7);
  // Requests 0 to 2 are "/KASA_NR", "/GET_PTU" and "/DISCON", so the cash-in comes at index 3. No
  // cashier was set, so the driver's default name appears.
  EXPECT_EQ(server.Requests()[3], "0#i12.50/0001\rKasjer1\r");
}

TEST_F(FiscalDriverTest, PeerUnderAnOrdinaryOtherAccountIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to start the server as another account";
  // The last argument starts the server under another account. The socket accepts the connection,
  // but the driver has to turn the peer down.
  ASSERT_TRUE(server.Start("", {}, true));
  TFiskalnaDrukarka driver(server.SocketPath(), &reporter);
  EXPECT_FALSE(driver.Connect());
  EXPECT_FALSE(driver.IsOnline());
  // The server is stopped before its events are read, so both connections are already closed and
  // recorded.
  server.Stop();
  auto opens = server.Events("open");
  auto closes = server.Events("close");
  ASSERT_EQ(opens.size(), 2u);
  ASSERT_EQ(closes.size(), 2u);
  // Connect and IsOnline each opened a connection and left it without sending a single byte.
  for (auto& close : closes) {
    EXPECT_EQ(close["requests"], "0");
    EXPECT_EQ(close["bytes"], "0");
  }
}

TEST_F(FiscalDriverTest, TransactionHeldTooLongRefusesTheOtherAfterFiveSeconds) {
  Begin();
  TFiskalnaDrukarka first(server.SocketPath(), &reporter);
  ASSERT_TRUE(first.Connect());
  ASSERT_TRUE(first.BeginReceipt());
  TFiskalnaDrukarka second(server.SocketPath(), &reporter);
  ASSERT_TRUE(second.Connect());
  // The first driver keeps its transaction open throughout, so the second waits its full turn of
  // about five seconds and then gets error 21 with a window. The first receipt can still be ended
  // afterwards.
  double start = Seconds();
  EXPECT_FALSE(second.BeginReceipt());
  double took = Seconds() - start;
  EXPECT_GE(took, 4.9);
  EXPECT_LE(took, 6.5);
  EXPECT_EQ(second.ErrorCode(), 21);
  EXPECT_EQ(reporter.errors.size(), 1u);
  EXPECT_TRUE(first.EndReceipt(false, "", 0));
}

TEST_F(FiscalDriverTest, LateReplyToATimedOutRequestIsNotTakenForTheNext) {
  // The reply comes 10.6 seconds after the request, just past the ten-second limit, so the driver
  // has given up but the answer is still on its way.
  Begin("kind=3 text^=/KASA_NR -> slow 10.6\n");
  TFiskalnaDrukarka driver(server.SocketPath(), &reporter);
  ASSERT_TRUE(driver.Connect());
  EXPECT_FALSE(driver.ReadRegisterNumber());
  EXPECT_EQ(driver.ErrorCode(), 253);
  std::this_thread::sleep_for(std::chrono::milliseconds(900));  // the late "0001" is now waiting
  // The stale "0001" must be discarded and not read as the VAT reply; a first rate of 22 shows
  // that the right answer was taken.
  EXPECT_TRUE(driver.ReadVatRates());
  double r[7];
  driver.GetVatRates(r[0], r[1], r[2], r[3], r[4], r[5], r[6]);
  EXPECT_EQ(r[0], 22);
  // The timed-out read stored nothing, so the driver still has its initial number, and the late
  // "0001" was not picked up either.
  EXPECT_EQ(driver.RegisterNumber(), "1");
}
