#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "tesselkit/application.h"
#include "tesselkit/crash.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string TempPath(const char* name) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir ? dir : "/tmp") + "/" + name + std::to_string(getpid());
}

TEST(CrashReport, Text) {
  setenv("LOGNAME", "uzytkownik_o_bardzo_dlugiej_nazwie_konta", 1);
  InstallCrashHandler();
  for (int sig : {SIGSEGV, SIGFPE, SIGTERM, SIGQUIT, SIGHUP}) signal(sig, SIG_DFL);
  const std::time_t when = 1700000000;
  std::tm local{};
  localtime_r(&when, &local);
  char date[16];
  char time[16];
  std::strftime(date, sizeof date, "%Y.%m.%d", &local);
  std::strftime(time, sizeof time, "%H:%M:%S", &local);
  char report[512];
  const std::size_t length = FormatCrashReport(report, sizeof report, SIGTERM, when);
  const std::string expected = std::string("TSLK SIGNAL HANDLER REPORT FILE:--------------------------------\n") +
                               "Signal....: SIGTERM\n" + "User......: uzytkownik_o_bardzo_dlugiej_naz\n" +
                               "Date......: " + date + "\nTime......: " + time + "\nOn TTY....: " +
                               (isatty(0) ? ttyname(0) : "") + "\nError no..: 0\n" +
                               "--------------------------------\n";
  EXPECT_EQ(std::string(report, length), expected);

  struct Case {
    int sig;
    const char* name;
    const char* message;
  } cases[] = {
      {SIGSEGV, "SIGSEGV", "|     BLAD (Signal SIGSEGV)        |"},
      {SIGFPE, "SIGFPE", "|     BLAD (Signal SIGFPE)         |"},
      {SIGQUIT, "SIGQUIT", "|       BLAD OCHRONY PAMIECI       |"},
      {SIGHUP, "SIGHUP", "|NIEZIDENTYFIKOWANY SYGNAL PRZERW. |"},
      {SIGUSR1, "SIGUNKNOW", "|NIEZIDENTYFIKOWANY SYGNAL PRZERW. |"},
  };
  for (const Case& c : cases) {
    FormatCrashReport(report, sizeof report, c.sig, when);
    EXPECT_NE(std::string(report).find(std::string("Signal....: ") + c.name + "\n"), std::string::npos);
    EXPECT_EQ(std::string(CrashMessage(c.sig)), c.message);
  }
  EXPECT_LT(FormatCrashReport(report, 40, SIGTERM, when), 40u) << "a small buffer is never overrun";
}

TEST(CrashReportDeathTest, ReportSignalAppendsAndEndsWithStatusOne) {
  const std::string path = TempPath("tslk_report_");
  unlink(path.c_str());
  gCrashReportPath = path.c_str();
  gCrashPauseSeconds = 0;
  EXPECT_EXIT(
      {
        InstallCrashHandler();
        raise(SIGTERM);
      },
      testing::ExitedWithCode(1), "");
  EXPECT_EXIT(
      {
        InstallCrashHandler();
        raise(SIGSEGV);
      },
      testing::ExitedWithCode(1), "");
  const std::string report = ReadFile(path);
  EXPECT_EQ(report.find("Signal....: SIGTERM"), report.find("TSLK SIGNAL") + 65);
  EXPECT_NE(report.find("Signal....: SIGSEGV"), std::string::npos) << "appended, not replaced";
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  unlink(path.c_str());

  // A planted symlink is not followed; the message and the status stay.
  const std::string target = TempPath("tslk_target_");
  { std::ofstream(target) << "keep\n"; }
  ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
  EXPECT_EXIT(ReportSignal(SIGTERM), testing::ExitedWithCode(1), "");
  EXPECT_EQ(ReadFile(target), "keep\n");
  unlink(path.c_str());
  unlink(target.c_str());

  // A hang-up reports and ends without the framed message: the pause
  // that follows the message would keep the station's locks for nothing.
  const std::string out = TempPath("tslk_out_");
  gCrashPauseSeconds = 600;
  EXPECT_EXIT(
      {
        const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, STDOUT_FILENO);
        InstallCrashHandler();
        raise(SIGHUP);
      },
      testing::ExitedWithCode(1), "");
  gCrashPauseSeconds = 0;
  EXPECT_EQ(ReadFile(out).find("+---"), std::string::npos) << ReadFile(out);
  EXPECT_NE(ReadFile(path).find("Signal....: SIGHUP\n"), std::string::npos);
  unlink(out.c_str());
  unlink(path.c_str());

  // A report that cannot be opened is skipped.
  gCrashReportPath = "/nonexistent-dir/TSLK_ERROR";
  EXPECT_EXIT(ReportSignal(SIGFPE), testing::ExitedWithCode(1), "");
  gCrashReportPath = "/usr/tmp/TSLK_ERROR";
  gCrashPauseSeconds = 4;
}

// The report as the install leaves it (root's, mode 0622): a station's
// crash after root's is appended, and the file stays root's.
TEST(CrashReportDeathTest, AStationAppendsToTheInstalledReportAfterRoot) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to crash as another account";
  const passwd* station = getpwnam("nobody");
  ASSERT_NE(station, nullptr);
  const uid_t uid = station->pw_uid;
  const gid_t gid = station->pw_gid;
  const std::string path = TempPath("tslk_installed_");
  unlink(path.c_str());
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(fchmod(fd, 0622), 0);
  close(fd);
  gCrashReportPath = path.c_str();
  gCrashPauseSeconds = 0;
  for (const char* user : {"root", "kasa"}) {
    EXPECT_EXIT(
        {
          if (std::string(user) != "root" && (setgid(gid) != 0 || setuid(uid) != 0)) _exit(3);
          setenv("LOGNAME", user, 1);
          InstallCrashHandler();
          raise(SIGTERM);
        },
        testing::ExitedWithCode(1), "");
  }
  const std::string report = ReadFile(path);
  EXPECT_NE(report.find("User......: root\n"), std::string::npos) << report;
  EXPECT_NE(report.find("User......: kasa\n"), std::string::npos) << report;
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0622u);
  EXPECT_EQ(info.st_uid, 0u);
  unlink(path.c_str());
  gCrashReportPath = "/usr/tmp/TSLK_ERROR";
  gCrashPauseSeconds = 4;
}

}  // namespace
