// fiscal-standin: a small local server that answers like the fiscal printer
// server, keeps a journal of what it received and plays faults on request.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "server.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: fiscal-standin [--socket PATH] --journal FILE [--rules FILE] "
               "[--register TEXT] [--rates \"22 7 3 0 100 101 101\"] [--paper FILE] [--stale]\n");
  return 2;
}

// Takes exactly seven numbers separated by white space. "22 7 3 0 100 101 101" fills the array,
// "22 7" stops at the third element, and any eighth word fails the last read below. Rates already
// stored stay changed on failure, so the caller must give up on false.
bool ParseRates(const std::string& text, std::array<double, 7>& rates) {
  std::istringstream in(text);
  for (double& rate : rates) {
    if (!(in >> rate)) return false;
  }
  std::string more;
  return !(in >> more);
}

}  // namespace

int main(int argc, char** argv) {
  standin::Options options;
  for (int i = 1; i < argc; ++i) {
    std::string option = argv[i];
    if (option == "--stale") {
      options.stale = true;
      continue;
    }
    // From here on an option needs a value, so one at the end of the command line gives the usage
    // text and exit code 2.
    if (i + 1 >= argc) return Usage();
    std::string value = argv[++i];
    if (option == "--socket") {
      options.socketPath = value;
    } else if (option == "--journal") {
      options.journalPath = value;
    } else if (option == "--rules") {
      options.rulesPath = value;
    } else if (option == "--register") {
      options.registerNumber = value;
    } else if (option == "--rates") {
      if (!ParseRates(value, options.rates)) return Usage();
    } else if (option == "--paper") {
      options.paperPath = value;
    } else {
      return Usage();
    }
  }
  // The journal may be left out only together with --stale.
  if (options.journalPath.empty() && !options.stale) return Usage();
  return standin::RunServer(options);
}
