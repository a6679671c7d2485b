// krx-instchk: asks the client library for its version before an install.
// On a machine where the library cannot work that call crashes; the crash
// is caught and reported, and the installer sees status 1.
#include <mysql.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

// Only write and _exit: the process is in an undefined state here.
void ReportClientCrash(int) {
  static const char kMessage[] =
      "\nZainstalowanie pakietu KRX nie jest mozliwe.\n"
      "Sprawdzenie wersji mysql spowodowalo naruszenie ochrony pamieci.\n";
  ssize_t ignored = write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
  (void)ignored;
  _exit(1);
}

}  // namespace

int main() {
  char version[256] = {};
  struct sigaction action = {};
  action.sa_handler = ReportClientCrash;
  sigemptyset(&action.sa_mask);
  sigaction(SIGFPE, &action, nullptr);
  sigaction(SIGSEGV, &action, nullptr);

  std::fputs("Sprawdzam wersje klienta mysql...", stderr);
  std::strncpy(version, mysql_get_client_info(), sizeof version - 1);
  std::fprintf(stderr, "\t%s\n", version);
  return 0;
}
