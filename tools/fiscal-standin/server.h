// The stand-in's start-up checks and its poll loop over many connections.
#pragma once

#include <array>
#include <string>

namespace standin {

struct Options {
  std::string socketPath = "/tmp/posnet/thermal.socket";
  std::string journalPath;
  std::string rulesPath;
  std::string registerNumber = "0001";
  std::array<double, 7> rates = {22, 7, 3, 0, 100, 101, 101};
  std::string paperPath;
  bool stale = false;
};

// Runs until SIGTERM or "/QUIT"; returns the exit status (1 when start-up
// refuses, with the reason on the error stream).
int RunServer(const Options& options);

}  // namespace standin
