// The stand-in's own rules: framing, start-up checks, rule reload and /QUIT.
// The driver tests trust its journal, so these guard that it is right.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/fiscal_standin_fixture.h"

// All steps but the last use one connection, so the test also shows that a refused packet does not
// end the conversation: the next packet is read from its proper start. Replies are compared as
// status, code and text.
TEST(FiscalStandinTest, FramingFaultsAreRefused) {
  StandIn server;
  ASSERT_TRUE(server.Start());
  int client = ConnectRaw(server.SocketPath());
  ASSERT_GE(client, 0);

  // A packet is always 1027 bytes: the kind at 0, the check at 1 and the text from 3. The check is
  // 255 XOR all text bytes; for /ISONLINE they XOR to 58, so it should be 197, and the 0 here
  // earns code 2.
  std::string badCheck(1027, '\0');
  badCheck[0] = 3;
  badCheck[1] = 0;
  badCheck.replace(3, 9, "/ISONLINE");
  ASSERT_TRUE(SendBytes(client, badCheck));
  EXPECT_EQ(ReadRawReply(client), (RawReply{1, 2, ""}));

  // The check must be right here, or code 2 would hide the fault under test. An even count of
  // equal bytes XORs to 0, which leaves 255, and the text then fails for having no closing NUL.
  std::string noNul(1027, 'x');
  noNul[0] = 1;
  noNul[1] = static_cast<char>(255);  // 1024 times 'x' cancels out
  ASSERT_TRUE(SendBytes(client, noNul));
  EXPECT_EQ(ReadRawReply(client), (RawReply{1, 3, ""}));

  // An unknown kind gets code 4 whatever its text. A known kind with an unknown command gets 254
  // and is the one refusal here that carries a text.
  ASSERT_TRUE(SendRaw(client, 9, "0$h"));
  EXPECT_EQ(ReadRawReply(client), (RawReply{1, 4, ""}));
  ASSERT_TRUE(SendRaw(client, 3, "/NIC"));
  EXPECT_EQ(ReadRawReply(client), (RawReply{1, 254, "unknown command"}));

  // A packet sent in pieces is joined; one cut short by a close is dropped.
  std::string packet(1027, '\0');
  packet[0] = 3;
  packet[1] = static_cast<char>(197);
  packet.replace(3, 9, "/ISONLINE");
  ASSERT_TRUE(SendBytes(client, packet.substr(0, 500)));
  // The pause lets the server read the first 500 bytes on their own. Without it both pieces could
  // arrive in one read, and joining would go untested.
  usleep(50000);
  ASSERT_TRUE(SendBytes(client, packet.substr(500)));
  EXPECT_EQ(ReadRawReply(client), (RawReply{0, 0, ""}));
  // 700 of the 1027 bytes and then a close: the rest can never come, so the journal gets a
  // "partial" entry and no request.
  ASSERT_TRUE(SendBytes(client, packet.substr(0, 700)));
  close(client);

  auto partial = server.Events("partial");
  ASSERT_EQ(partial.size(), 1u);
  EXPECT_EQ(partial[0]["bytes"], "700");
  auto requests = server.Events("request");
  // The five are the wrong check, the missing NUL, the unknown kind, the unknown command and the
  // joined packet. Refused packets are journalled too, and the cut one is not among them.
  ASSERT_EQ(requests.size(), 5u);
  EXPECT_EQ(requests[0]["check"], "false");
  EXPECT_EQ(requests[4]["check"], "true");
}

TEST(FiscalStandinTest, RefusesAnUnsafeDirectoryOrSomeoneElsesSocket) {
  // Each prepare runs before the server starts and builds the socket's directory itself, with one
  // thing wrong and the rest in order.
  struct Case {
    const char* what;
    void (*prepare)(const std::string& dir);
  } cases[] = {
      {"directory writable by others",
       [](const std::string& dir) {
         mkdir(dir.c_str(), 0700);
         // mkdir's mode is narrowed by the umask, so the open mode has to be set separately.
         chmod(dir.c_str(), 0777);
       }},
      {"directory is a symbolic link",
       [](const std::string& dir) {
         // The real directory has mode 0700, so the link itself is the only ground for refusal.
         mkdir((dir + "-real").c_str(), 0700);
         symlink((dir + "-real").c_str(), dir.c_str());
       }},
      {"a file that is not a socket",
       [](const std::string& dir) {
         mkdir(dir.c_str(), 0700);
         std::ofstream(dir + "/thermal.socket") << "data";
       }},
  };
  for (const Case& c : cases) {
    StandIn server;
    std::string dir = server.SocketPath().substr(0, server.SocketPath().rfind('/'));
    c.prepare(dir);
    EXPECT_FALSE(server.Start()) << c.what;
  }

  // A live server's socket stays its own.
  StandIn first;
  ASSERT_TRUE(first.Start());
  // A second process is started on the socket the first one is serving. Its journal goes to
  // /dev/null to keep the first one's journal apart.
  pid_t pid = fork();
  if (pid == 0) {
    execl(KRX_FISCAL_STANDIN, KRX_FISCAL_STANDIN, "--socket", first.SocketPath().c_str(), "--journal",
          "/dev/null", static_cast<char*>(nullptr));
    // Reached only when execl fails. The 127 cannot be mistaken for the expected refusal, which is
    // 1, and _exit keeps the child from running the test program's own exit handlers.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  // The refused process must not have removed or replaced the socket on its way out, so the first
  // server still has to accept a connection.
  int stillServed = ConnectRaw(first.SocketPath());
  EXPECT_GE(stillServed, 0);
  if (stillServed >= 0) close(stillServed);
}

// The same driver and the same running server give both answers, so only the rules can have
// changed. The new text is just a comment: it leaves no rule, and a request without a matching
// rule is answered normally.
TEST(FiscalStandinTest, HangupReloadsTheRules) {
  StandIn server;
  ASSERT_TRUE(server.Start("kind=3 text^=/ISONLINE -> offline\n"));
  TFiskalnaDrukarka driver(server.SocketPath());
  EXPECT_FALSE(driver.IsOnline());
  ASSERT_TRUE(server.Reload("# all answered again\n"));
  EXPECT_TRUE(driver.IsOnline());
}

TEST(FiscalStandinTest, AJournalLineStillBeingWrittenIsReadOnlyWhenWhole) {
  StandIn server;
  ASSERT_TRUE(server.Start());
  TFiskalnaDrukarka driver(server.SocketPath());
  ASSERT_TRUE(driver.IsOnline());
  const std::vector<std::string> whole = server.Requests();
  // With an empty list the comparisons below would prove little, so at least one whole line is
  // required first.
  ASSERT_FALSE(whole.empty());
  // Cut inside a "\u00NN" escape, where a reader used to run past the end.
  for (const char* tail : {"{\"ev\":\"request\",\"text\":\"0#t\\u00", "{\"ev\":\"request\",\"te"}) {
    SCOPED_TRACE(tail);
    // The length before the tail is noted and restored at the end of each pass, or the second tail
    // would be glued to the first. The stream sits in its own braces so that it is closed, and the
    // bytes are in the file, before the journal is read.
    const auto size = std::filesystem::file_size(server.JournalPath());
    { std::ofstream(server.JournalPath(), std::ios::app) << tail; }
    EXPECT_EQ(server.Requests(false), whole);
    std::filesystem::resize_file(server.JournalPath(), size);
  }
}

// The answer has to arrive before the server ends, otherwise QuitServer could not return true. The
// exit status must be 0, and a socket file left behind would mean the shutdown skipped its
// clean-up.
TEST(FiscalStandinTest, QuitAnswersThenEndsAndRemovesTheSocket) {
  StandIn server;
  ASSERT_TRUE(server.Start());
  TFiskalnaDrukarka driver(server.SocketPath());
  ASSERT_TRUE(driver.Connect());
  EXPECT_TRUE(driver.QuitServer());
  driver.Disconnect();
  EXPECT_EQ(server.WaitExit(), 0);
  EXPECT_NE(access(server.SocketPath().c_str(), F_OK), 0);
}

TEST(FiscalStandinTest, PrinterSequencesAreCheckedByTheirLayout) {
  StandIn server;
  // Seven rates stand for the letters A to G in order. F is the sixth and has 101, and the case
  // "letter not defined" expects it to be refused with 39, as H is for lying outside the range.
  ASSERT_TRUE(server.Start("", {"--rates", "22 7 3 0 100 101 101"}));
  // Each case runs on a fresh connection after cancelling whatever is open;
  // the last sequence's answer is the one checked.
  struct Case {
    const char* what;
    std::vector<std::string> sequences;
    // Code 0 means accepted. Several cases come in pairs on both sides of a limit: 3.00 times 0.33
    // is 0.99, so a line value of 0.99 passes and 1.00 is refused, and a cashier of 40 characters
    // passes in a report where 41 fails.
    int code;
  } cases[] = {
      {"line without a transaction", {"1$lMleko\r1.00\rA/2.00/2.00/"}, 29},
      {"closing without a transaction", {"0;0;1;0;0;0;0;1;0;$y0001\rK\rKRX000001\r0.00/0.00/0.00/0.00/0.00/"}, 29},
      {"line number skipped", {"0$h", "2$lMleko\r1.00\rA/2.00/2.00/"}, 23},
      {"empty name", {"0$h", "1$l\r1.00\rA/2.00/2.00/"}, 16},
      {"name holding a CR", {"0$h", "1$lMle\rko\r1.00\rA/2.00/2.00/"}, 16},
      {"quantity zero", {"0$h", "1$lMleko\r0.00\rA/2.00/2.00/"}, 17},
      {"letter outside A-G", {"0$h", "1$lMleko\r1.00\rH/2.00/2.00/"}, 39},
      {"letter not defined", {"0$h", "1$lMleko\r1.00\rF/2.00/2.00/"}, 39},
      {"price times quantity", {"0$h", "1$lMleko\r3.00\rA/0.33/1.00/"}, 19},
      {"price times quantity within half a grosz", {"0$h", "1$lMleko\r3.00\rA/0.33/0.99/"}, 0},
      {"wrong extra-line count",
       {"0$h", "1$lMleko\r1.00\rA/2.00/2.00/", "1;0;1;0;0;0;0;1;0;$y0001\rK\rKRX000001\r2.00/2.00/0.00/2.00/0.00/"}, 3},
      {"wrong fixed parameter",
       {"0$h", "1$lMleko\r1.00\rA/2.00/2.00/", "0;0;1;0;0;0;0;1;1;$y0001\rK\rKRX000001\r2.00/2.00/0.00/2.00/0.00/"}, 3},
      {"other register",
       {"0$h", "1$lMleko\r1.00\rA/2.00/2.00/", "0;0;1;0;0;0;0;1;0;$y0002\rK\rKRX000001\r2.00/2.00/0.00/2.00/0.00/"}, 25},
      {"bad system number",
       {"0$h", "1$lMleko\r1.00\rA/2.00/2.00/", "0;0;1;0;0;0;0;1;0;$y0001\rK\rKRX00001\r2.00/2.00/0.00/2.00/0.00/"}, 25},
      {"cashier of 33 in a closing",
       {"0$h", "1$lMleko\r1.00\rA/2.00/2.00/",
        "0;0;1;0;0;0;0;1;0;$y0001\r" + std::string(33, 'K') + "\rKRX000001\r2.00/2.00/0.00/2.00/0.00/"}, 33},
      {"wrong total",
       {"0$h", "1$lMleko\r1.00\rA/2.00/2.00/", "0;0;1;0;0;0;0;1;0;$y0001\rK\rKRX000001\r2.00/2.00/0.00/2.01/0.00/"}, 27},
      {"cashier of 40 in a report", {"0#t0001\r" + std::string(40, 'K') + "\r"}, 0},
      {"cashier of 41 in a report", {"0#t0001\r" + std::string(41, 'K') + "\r"}, 33},
      {"report inside one's own transaction", {"0$h", "0#t0001\rK\r"}, 21},
      {"cash out above the cash held", {"0#i5.00/0001\rK\r", "0#d5.01/0001\rK\r"}, 32},
      {"second daily report for a date", {"1;05;1;31#r", "1;05;1;31#r"}, 36},
      {"clock two hours off", {"05;1;31;12;0;0$c"}, 10},
      {"unknown sequence", {"0$z"}, 4},
  };
  // All cases share one server, so what the printer holds carries over from case to case. The cash
  // case relies on it: 5.00 is paid in and 5.01 asked for, which fails only while no earlier case
  // has brought in cash.
  for (const Case& c : cases) {
    int client = ConnectRaw(server.SocketPath());
    ASSERT_GE(client, 0);
    // Byte 0x18 is the ASCII cancel character. No reply is read after it, so if this kind were
    // ever answered, each later read would be one reply behind.
    ASSERT_TRUE(SendRaw(client, 2, "\x18"));
    RawReply reply;
    for (const std::string& sequence : c.sequences) {
      ASSERT_TRUE(SendRaw(client, 1, sequence));
      reply = ReadRawReply(client);
    }
    EXPECT_EQ(reply.status, c.code ? 1 : 0) << c.what;
    EXPECT_EQ(reply.code, c.code) << c.what;
    close(client);
  }
}

TEST(FiscalStandinTest, PaperRollShowsReceiptsAndReportsInUtf8) {
  StandIn server;
  std::string roll = server.Directory() + "/roll.txt";
  ASSERT_TRUE(server.Start("", {"--paper", roll}));
  TFiskalnaDrukarka driver(server.SocketPath());
  ASSERT_TRUE(driver.Connect());
  ASSERT_TRUE(driver.ReadRegisterNumber());
  ASSERT_TRUE(driver.BeginReceipt());
  ASSERT_TRUE(driver.ReceiptLine(1, "\xa1\xa2\x92\x8d", 1, "A", 2.5, 2.5));  // Żółć in Mazovia
  ASSERT_TRUE(driver.EndReceipt(true, "KRX000042", 2.5));
  driver.Disconnect();
  ASSERT_TRUE(driver.PrintRegisterState());
  // The server is stopped before the roll is read, so that nothing is still waiting to be written.
  server.Stop();

  std::ifstream in(roll);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Żółć"), std::string::npos) << text;
  EXPECT_NE(text.find("KRX000042"), std::string::npos) << text;
  EXPECT_NE(text.find("RAPORT register-state"), std::string::npos) << text;
}
