// The stand-in's own rules: framing, start-up checks, rule reload and /QUIT.
// The driver tests trust its journal, so these guard that it is right.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/sales/fiscal_standin_fixture.h"

TEST(FiscalStandinTest, FramingFaultsAreRefused) {
  StandIn server;
  ASSERT_TRUE(server.Start());
  int client = ConnectRaw(server.SocketPath());
  ASSERT_GE(client, 0);

  // Byte 0 is the kind, byte 1 the check, and the text starts at byte 3. The check here is
  // deliberately 0.
  std::string badCheck(1027, '\0');
  badCheck[0] = 3;
  badCheck[1] = 0;
  badCheck.replace(3, 9, "/ISONLINE");
  ASSERT_TRUE(SendBytes(client, badCheck));
  EXPECT_EQ(ReadRawReply(client), (RawReply{1, 2, ""}));

  std::string noNul(1027, 'x');
  noNul[0] = 1;
  noNul[1] = static_cast<char>(255);  // 1024 times 'x' cancels out
  ASSERT_TRUE(SendBytes(client, noNul));
  EXPECT_EQ(ReadRawReply(client), (RawReply{1, 3, ""}));

  ASSERT_TRUE(SendRaw(client, 9, "0$h"));
  EXPECT_EQ(ReadRawReply(client), (RawReply{1, 4, ""}));
  ASSERT_TRUE(SendRaw(client, 3, "/NIC"));
  EXPECT_EQ(ReadRawReply(client), (RawReply{1, 254, "unknown command"}));

  // A packet sent in pieces is joined; one cut short by a close is dropped.
  std::string packet(1027, '\0');
  packet[0] = 3;
  // The check is 255 XOR the text bytes: those of /ISONLINE XOR to 58, and 255 XOR 58 is 197. The
  // zero padding changes nothing.
  packet[1] = static_cast<char>(197);
  packet.replace(3, 9, "/ISONLINE");
  ASSERT_TRUE(SendBytes(client, packet.substr(0, 500)));
  // The pause lets the server read the first 500 bytes by themselves, so the join is really
  // exercised.
  usleep(50000);
  ASSERT_TRUE(SendBytes(client, packet.substr(500)));
  EXPECT_EQ(ReadRawReply(client), (RawReply{0, 0, ""}));
  ASSERT_TRUE(SendBytes(client, packet.substr(0, 700)));
  close(client);

  auto partial = server.Events("partial");
  ASSERT_EQ(partial.size(), 1u);
  EXPECT_EQ(partial[0]["bytes"], "700");
  auto requests = server.Events("request");
  // Four refused packets and the joined one make five; the 700 bytes cut short count as partial,
  // not as a request.
  ASSERT_EQ(requests.size(), 5u);
  EXPECT_EQ(requests[0]["check"], "false");
  EXPECT_EQ(requests[4]["check"], "true");
}

TEST(FiscalStandinTest, RefusesAnUnsafeDirectoryOrSomeoneElsesSocket) {
  struct Case {
    const char* what;
    void (*prepare)(const std::string& dir);
  } cases[] = {
      {"directory writable by others",
       [](const std::string& dir) {
         mkdir(dir.c_str(), 0700);
         // The umask may take bits away from mkdir's mode but not from chmod's.
         chmod(dir.c_str(), 0777);
       }},
      {"directory is a symbolic link",
       [](const std::string& dir) {
         // The target itself is private, so the link is the one thing left to refuse.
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
  pid_t pid = fork();
  if (pid == 0) {
    // The second server is run directly because it must be given the first one's socket path.
    execl(KRX_FISCAL_STANDIN, KRX_FISCAL_STANDIN, "--socket", first.SocketPath().c_str(), "--journal",
          "/dev/null", static_cast<char*>(nullptr));
    // If exec fails, the child must leave here and not run on through the tests; 127 cannot pass
    // for the expected 1.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  // Connecting again shows that the refused server did not remove or take over the socket on its
  // way out.
  int stillServed = ConnectRaw(first.SocketPath());
  EXPECT_GE(stillServed, 0);
  if (stillServed >= 0) close(stillServed);
}

TEST(FiscalStandinTest, HangupReloadsTheRules) {
  StandIn server;
  ASSERT_TRUE(server.Start("kind=3 text^=/ISONLINE -> offline\n"));
  TFiskalnaDrukarka driver(server.SocketPath());
  EXPECT_FALSE(driver.IsOnline());
  // A file with just a comment holds no rule, so the offline rule is gone for the same driver
  // object.
  ASSERT_TRUE(server.Reload("# all answered again\n"));
  EXPECT_TRUE(driver.IsOnline());
}

TEST(FiscalStandinTest, QuitAnswersThenEndsAndRemovesTheSocket) {
  StandIn server;
  ASSERT_TRUE(server.Start());
  TFiskalnaDrukarka driver(server.SocketPath());
  ASSERT_TRUE(driver.Connect());
  EXPECT_TRUE(driver.QuitServer());
  driver.Disconnect();
  // Wait for the exit first: looking for the socket earlier would race with its removal.
  EXPECT_EQ(server.WaitExit(), 0);
  EXPECT_NE(access(server.SocketPath().c_str(), F_OK), 0);
}
