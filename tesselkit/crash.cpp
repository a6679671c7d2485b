#include "tesselkit/crash.h"

#include <curses.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "tesselkit/application.h"
#include "tesselkit/terminal.h"

const char* gCrashReportPath = "/usr/tmp/TSLK_ERROR";
unsigned gCrashPauseSeconds = 4;

namespace {

// Long enough for the pause, short enough that a handler stuck on a lock
// of a broken heap still ends the program.
constexpr unsigned kWatchdogSeconds = 15;

termios gOriginalSettings{};
bool gHaveSettings = false;
char gResetStrings[256] = "";
char gClearString[64] = "";
char gUser[32] = "";
char gTty[64] = "";
long gUtcOffset = 0;
volatile sig_atomic_t gInHandler = 0;

// A small append-only text buffer for the handler: no allocation, no
// locale, no stdio.
struct Text {
  char* data;
  std::size_t size;
  std::size_t length = 0;

  void Add(const char* s) {
    for (; s && *s; ++s) AddChar(*s);
  }
  void AddChar(char c) {
    if (length + 1 < size) data[length++] = c;
    data[length < size ? length : size - 1] = '\0';
  }
  void AddNumber(long n, int width) {
    char digits[24];
    int count = 0;
    const bool negative = n < 0;
    unsigned long u = negative ? 0UL - static_cast<unsigned long>(n) : static_cast<unsigned long>(n);
    do {
      digits[count++] = static_cast<char>('0' + u % 10);
      u /= 10;
    } while (u != 0 && count < 23);
    if (negative) AddChar('-');
    for (int i = count; i < width; ++i) AddChar('0');
    while (count > 0) AddChar(digits[--count]);
  }
};

// True when every byte was written.
bool WriteAll(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    const ssize_t written = write(fd, data, length);
    if (written <= 0) return false;
    data += written;
    length -= static_cast<std::size_t>(written);
  }
  return true;
}

void WriteText(int fd, const char* text) { WriteAll(fd, text, std::strlen(text)); }

void KeepString(char* target, std::size_t size, const char* capability) {
  char* value = tigetstr(const_cast<char*>(capability));
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return;
  if (std::strlen(target) + std::strlen(value) + 1 > size) return;
  std::strcat(target, value);
}

const char* SignalName(int signalNumber) {
  switch (signalNumber) {
    case SIGSEGV: return "SEGV";
    case SIGFPE: return "FPE";
    case SIGTERM: return "TERM";
    case SIGQUIT: return "QUIT";
    case SIGHUP: return "HUP";
    default: return "UNKNOW";
  }
}

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void CivilFromDays(long days, long* year, int* month, int* day) {
  days += 719468;
  const long era = (days >= 0 ? days : days - 146096) / 146097;
  const long doe = days - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  *day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  *month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *year = yoe + era * 400 + (*month <= 2 ? 1 : 0);
}

[[noreturn]] void QuitNow(int) { _exit(1); }

void SleepSeconds(unsigned seconds) {
  timespec rest{static_cast<time_t>(seconds), 0};
  while (nanosleep(&rest, &rest) != 0) {
  }
}

// The install leaves the report root's, mode 0622, for every account to
// append to. One that is missing (the administrator removed it) is made
// again by the first account to crash, with that mode whatever the umask,
// so that the next account's crash is kept too; it stays that account's
// until the install makes it root's again. Neither open follows a symlink
// at the path (O_EXCL refuses one too), and an existing report is opened
// without O_CREAT: where fs.protected_regular is set, a sticky directory
// refuses O_CREAT on another account's file. Two accounts that find it
// missing at once both append: the one whose O_EXCL loses opens the other's.
int OpenReport() {
  constexpr int kFlags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  for (int attempt = 0; attempt < 2; ++attempt) {
    int fd = open(gCrashReportPath, kFlags);
    if (fd >= 0 || errno != ENOENT) return fd;
    // Born 0622: no moment in which another account's crash finds it shut.
    umask(0);
    fd = open(gCrashReportPath, kFlags | O_CREAT | O_EXCL, 0622);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Appends the report to a plain file of one name only (a hard link planted
// at the path would take it into another file). Says on standard error
// where it could not, followed by the report, so that a crash whose report
// is refused is not lost without a word.
void AppendReport(int signalNumber) {
  char report[512];
  const std::size_t length = FormatCrashReport(report, sizeof report, signalNumber, time(nullptr));
  bool written = false;
  const int fd = OpenReport();
  if (fd >= 0) {
    struct stat info;
    written = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1 && WriteAll(fd, report, length);
    close(fd);
  }
  if (written) return;
  WriteText(STDERR_FILENO, "BLAD: nie mozna dopisac raportu do ");
  WriteText(STDERR_FILENO, gCrashReportPath);
  WriteText(STDERR_FILENO, "\n");
  WriteAll(STDERR_FILENO, report, length);
}

}  // namespace

void KeepTerminalSettings() {
  gHaveSettings = tcgetattr(STDIN_FILENO, &gOriginalSettings) == 0;
}

void KeepTerminalResetStrings() {
  gResetStrings[0] = '\0';
  gClearString[0] = '\0';
  if (!TerminalIsOpen()) return;
  KeepString(gResetStrings, sizeof gResetStrings, "sgr0");
  KeepString(gResetStrings, sizeof gResetStrings, "cnorm");
  KeepString(gResetStrings, sizeof gResetStrings, "rmkx");
  KeepString(gResetStrings, sizeof gResetStrings, "rmcup");
  KeepString(gClearString, sizeof gClearString, "clear");
}

void InstallCrashHandler() {
  const char* user = std::getenv("LOGNAME");
  std::strncpy(gUser, user ? user : "", sizeof gUser - 1);
  gUser[sizeof gUser - 1] = '\0';
  gTty[0] = '\0';
  if (ttyname_r(STDIN_FILENO, gTty, sizeof gTty) != 0) gTty[0] = '\0';
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) != nullptr) gUtcOffset = local.tm_gmtoff;

  struct sigaction action {};
  action.sa_handler = ReportSignal;
  sigemptyset(&action.sa_mask);
  // A fault inside the handler must reach it again (and end the process
  // with status 1) rather than being held back or killing it by signal.
  action.sa_flags = SA_NODEFER;
  for (int signalNumber : {SIGSEGV, SIGFPE, SIGTERM, SIGQUIT, SIGHUP}) sigaction(signalNumber, &action, nullptr);
}

const char* CrashMessage(int signalNumber) {
  switch (signalNumber) {
    case SIGSEGV: return "|     BLAD (Signal SIGSEGV)        |";
    case SIGFPE: return "|     BLAD (Signal SIGFPE)         |";
    case SIGTERM: return "|ZABICIE PROCESU (Terminate Proc.) |";
    case SIGQUIT: return "|       BLAD OCHRONY PAMIECI       |";
    default: return "|NIEZIDENTYFIKOWANY SYGNAL PRZERW. |";
  }
}

std::size_t FormatCrashReport(char* buffer, std::size_t size, int signalNumber, std::time_t when) {
  if (buffer == nullptr || size == 0) return 0;
  Text text{buffer, size};
  buffer[0] = '\0';
  const long local = static_cast<long>(when) + gUtcOffset;
  long days = local / 86400;
  long seconds = local % 86400;
  if (seconds < 0) {
    seconds += 86400;
    --days;
  }
  long year = 0;
  int month = 0;
  int day = 0;
  CivilFromDays(days, &year, &month, &day);
  text.Add("TSLK SIGNAL HANDLER REPORT FILE:--------------------------------\nSignal....: SIG");
  text.Add(SignalName(signalNumber));
  text.Add("\nUser......: ");
  text.Add(gUser);
  text.Add("\nDate......: ");
  text.AddNumber(year, 4);
  text.AddChar('.');
  text.AddNumber(month, 2);
  text.AddChar('.');
  text.AddNumber(day, 2);
  text.Add("\nTime......: ");
  text.AddNumber(seconds / 3600, 2);
  text.AddChar(':');
  text.AddNumber(seconds / 60 % 60, 2);
  text.AddChar(':');
  text.AddNumber(seconds % 60, 2);
  text.Add("\nOn TTY....: ");
  text.Add(gTty);
  text.Add("\nError no..: ");
  text.AddNumber(gErrorNumber, 1);
  text.Add("\n--------------------------------\n");
  return text.length;
}

void ReportSignal(int signalNumber) {
  if (gInHandler) _exit(1);
  gInHandler = 1;
  struct sigaction watchdog {};
  watchdog.sa_handler = QuitNow;
  sigemptyset(&watchdog.sa_mask);
  sigaction(SIGALRM, &watchdog, nullptr);
  alarm(kWatchdogSeconds);
  // A pipe whose reader is gone (standard output or error) must not end
  // the process by a signal in place of status 1.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);

  if (gHaveSettings) tcsetattr(STDIN_FILENO, TCSANOW, &gOriginalSettings);
  WriteText(STDOUT_FILENO, gResetStrings);
  // Nobody is left at a hung-up terminal to read a message.
  if (signalNumber == SIGHUP) {
    AppendReport(signalNumber);
    _exit(1);
  }

  char message[160];
  Text text{message, sizeof message};
  text.Add("\a\n +----------------------------------+ \n ");
  text.Add(CrashMessage(signalNumber));
  text.Add(" \n +----------------------------------+ \n\a");
  WriteAll(STDOUT_FILENO, message, text.length);

  SleepSeconds(gCrashPauseSeconds);
  if (gClearString[0] != '\0') {
    WriteText(STDOUT_FILENO, gClearString);
    WriteText(STDOUT_FILENO, "\n");
  }
  AppendReport(signalNumber);
  _exit(1);
}
