#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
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

// A crash (SIGTERM) of a program of LOGNAME `user` run by the account
// uid/gid (root's own when uid is 0) under `mask`; `error` is what
// standard error must match.
void CrashAs(const char* user, uid_t uid, gid_t gid, mode_t mask, const std::string& error) {
  EXPECT_EXIT(
      {
        if (uid != 0 && (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)) _exit(3);
        umask(mask);
        setenv("LOGNAME", user, 1);
        InstallCrashHandler();
        raise(SIGTERM);
      },
      testing::ExitedWithCode(1), error)
      << user;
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
  EXPECT_EQ(info.st_mode & 0777, 0622u) << "made for every account to append to";
  unlink(path.c_str());

  // A planted symlink or hard link takes no report into its file; the
  // report goes to standard error after the path it could not go to, and
  // the status stays.
  const std::string target = TempPath("tslk_target_");
  { std::ofstream(target) << "keep\n"; }
  const std::string refused =
      "BLAD: nie mozna dopisac raportu do " + path + "\nTSLK SIGNAL[^\n]*\nSignal....: SIGTERM\n";
  for (auto plant : {symlink, link}) {
    ASSERT_EQ(plant(target.c_str(), path.c_str()), 0);
    EXPECT_EXIT(ReportSignal(SIGTERM), testing::ExitedWithCode(1), refused);
    EXPECT_EQ(ReadFile(target), "keep\n");
    unlink(path.c_str());
  }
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

  // A report that cannot be opened is named on standard error.
  gCrashReportPath = "/nonexistent-dir/TSLK_ERROR";
  EXPECT_EXIT(
      ReportSignal(SIGFPE), testing::ExitedWithCode(1),
      "BLAD: nie mozna dopisac raportu do /nonexistent-dir/TSLK_ERROR\nTSLK SIGNAL[^\n]*\nSignal....: SIGFPE\n");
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
  CrashAs("root", 0, 0, 022, "");
  CrashAs("kasa", uid, gid, 022, "");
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

// Cleared by removing it, the report is made again by the first station
// account to crash, and the next account's crash is kept beside it. One a
// station cannot write to (made again by root, mode 0644) is named on
// standard error with the crash's report.
TEST(CrashReportDeathTest, AStationsCrashAfterTheReportWasRemovedIsKeptForTheNextAccount) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to crash as other accounts";
  const passwd* station = getpwnam("nobody");
  ASSERT_NE(station, nullptr);
  const uid_t first = station->pw_uid;
  const gid_t firstGroup = station->pw_gid;
  constexpr uid_t kNext = 54321;
  // World-writable and sticky, as /var/tmp.
  const std::string dir = TempPath("tslk_vartmp_");
  ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
  ASSERT_EQ(chmod(dir.c_str(), 01777), 0);
  const std::string path = dir + "/TSLK_ERROR";
  gCrashReportPath = path.c_str();
  gCrashPauseSeconds = 0;
  CrashAs("kasa1", first, firstGroup, 077, "");
  CrashAs("kasa2", kNext, kNext, 022, "");
  const std::string report = ReadFile(path);
  EXPECT_NE(report.find("User......: kasa1\n"), std::string::npos) << report;
  EXPECT_NE(report.find("User......: kasa2\n"), std::string::npos) << report;
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0622u) << "whatever the first account's umask";
  EXPECT_EQ(info.st_uid, first);

  unlink(path.c_str());
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  ASSERT_GE(fd, 0);
  close(fd);
  CrashAs(
      "kasa3", first, firstGroup, 022,
      "BLAD: nie mozna dopisac raportu do " + path + "\nTSLK SIGNAL[^\n]*\nSignal....: SIGTERM\nUser......: kasa3\n");
  EXPECT_EQ(ReadFile(path), "");
  unlink(path.c_str());
  rmdir(dir.c_str());
  gCrashReportPath = "/usr/tmp/TSLK_ERROR";
  gCrashPauseSeconds = 4;
}

}  // namespace
