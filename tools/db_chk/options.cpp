/*
 * Turns the command line into host, user and password plus the action the program should take.
 * Long options map to the short letters, so one switch serves both forms. Values are copied as
 * they are met, and whether all three are present and short enough is judged only after the last
 * option, unless an information or version option has ended the reading first.
 */
#include "tools/db_chk/options.h"

#include <getopt.h>

#include <cstdio>
#include <cstring>

namespace krx::db_chk {
namespace {

// Copies an option value; false when it is too long to be one.
bool TakeValue(const char* arg, std::string* value) {
  // A value of exactly 80 characters passes; at 81 the target string keeps what it had.
  if (std::strlen(arg) > kMaxOptionLength) {
    return false;
  }
  value->assign(arg);
  return true;
}

}  // namespace

Action ParseCommandLine(int argc, char** argv, Options* options) {
  static const option kLongOptions[] = {
      {"info", no_argument, nullptr, 'i'},         {"version", no_argument, nullptr, 'v'},
      {"host", required_argument, nullptr, 'h'},   {"user", required_argument, nullptr, 'u'},
      {"password", required_argument, nullptr, 'p'}, {nullptr, 0, nullptr, 0},
  };
  // Start afresh, also when called more than once in one process.
  optind = 0;
  // Once set it stays set, so a later valid value for the same option does not undo the refusal.
  bool too_long = false;
  int c;
  while ((c = getopt_long(argc, argv, "ivh:u:p:", kLongOptions, nullptr)) != -1) {
    switch (c) {
      case 'i':
        return Action::kInfo;
      case 'v':
        return Action::kVersion;
      case 'h':
        too_long |= !TakeValue(optarg, &options->host);
        break;
      case 'u':
        too_long |= !TakeValue(optarg, &options->user);
        break;
      case 'p':
        too_long |= !TakeValue(optarg, &options->password);
        // optarg points into argv itself, so this changes the process's own arguments. It runs for
        // a refused password too, and keeps the length.
        for (char* p = optarg; *p != '\0'; ++p) {
          *p = 'x';
        }
        break;
      default:
        break;
    }
  }
  // An option given with an empty value counts as missing.
  if (too_long || options->host.empty() || options->user.empty() || options->password.empty()) {
    return Action::kUsage;
  }
  return Action::kRun;
}

void PrintUsage() {
  std::fputs("krx_db_chk opcje\n", stderr);
  std::fputs("opcje:\n", stderr);
  std::fputs("-i | --info\t pokazuje dostepne opcje\n", stderr);
  std::fputs("-v | --version\t pokazuje wersje\n", stderr);
  std::fputs("-h | --host\t nazwa hosta z bazami KRX\n", stderr);
  std::fputs("-u | --user\t nazwa uzytkownika\n", stderr);
  std::fputs("-p | --password\t haslo uzytkownika\n", stderr);
  std::fputs("-c | --create\t utworz skrypty\n", stderr);
}

}  // namespace krx::db_chk
