// Command line of krx_db_chk.
#pragma once

#include <string>

namespace krx::db_chk {

inline constexpr const char* kVersion = "1.0.0";

// Option values are at most this long; a longer one is refused.
inline constexpr std::size_t kMaxOptionLength = 80;

struct Options {
  std::string host;
  std::string user;
  std::string password;
};

enum class Action {
  kRun,      // host, user and password are all given
  kInfo,     // "-i": the usage text
  kVersion,  // "-v": the version on standard output
  kUsage,    // something required is missing or too long
};

// Reads the options in the order given; "-i" or "-v" ends the reading at
// once. Unknown options are reported by the option parser and otherwise
// ignored. The password argument is overwritten in place once copied, so it
// does not stay readable in the process list.
Action ParseCommandLine(int argc, char** argv, Options* options);

// The usage text, on standard error.
void PrintUsage();

}  // namespace krx::db_chk
