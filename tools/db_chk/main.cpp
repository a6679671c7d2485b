// krx_db_chk: compares the central database and every warehouse-and-sales
// database with the definitions in ./bazy, writes the statements that would
// bring them in line to ./sql_update.txt (never running them), then writes
// the two table-creation scripts.
//
// Exit status: 0 done; 1 usage, "-i", "-v", no connection or a failed check
// (the last line on standard error then counts the failed checks); 255 when
// a creation script could not be written.
#include <unistd.h>

#include <cstdio>

#include "tools/db_chk/options.h"
#include "tools/db_chk/server.h"
#include "tools/db_chk/structure.h"
#include "tools/db_chk/update.h"
#include "tools/schema/creation_script.h"

namespace {

using namespace krx::db_chk;

void RemoveIfReadable(const char* path) {
  if (access(path, R_OK) == 0) {
    unlink(path);
  }
}

void RemoveTempFiles() {
  RemoveIfReadable(kLiveFile);
  RemoveIfReadable(kBaseListFile);
}

void PrintBanner(const Options& options) {
  std::fprintf(stderr, "\n\n");
  std::fprintf(stderr, "                             wersja %s\n", kVersion);
  std::fputs("Instalacja/Uaktualnienie baz danych pakietu KRX.\n", stderr);
  std::fputs("------------------------------------------------\n", stderr);
  std::fprintf(stderr, "Host: %s\n", options.host.c_str());
  std::fprintf(stderr, "User: %s\n", options.user.c_str());
  // The password itself is never shown.
  std::fputs("Pass: ********\n", stderr);
  std::fputs("------------------------------------------------\n\n", stderr);
}

}  // namespace

int main(int argc, char** argv) {
  // The results of an earlier run go first, whatever this run does.
  RemoveIfReadable(kLiveFile);
  RemoveIfReadable(kUpdateScript);
  RemoveIfReadable(kBaseListFile);
  RemoveIfReadable("mysql_krx_krx.txt");
  RemoveIfReadable("mysql_krx_mg.txt");

  Options options;
  switch (ParseCommandLine(argc, argv, &options)) {
    case Action::kInfo:
    case Action::kUsage:
      PrintUsage();
      RemoveTempFiles();
      return 1;
    case Action::kVersion:
      std::printf("%s\n", kVersion);
      RemoveTempFiles();
      return 1;
    case Action::kRun:
      break;
  }

  Server server;
  if (server.Connect(options.host, options.user, options.password) == -1) {
    std::fputs("Nie mozna polaczyc sie z serwerem mySQL\n", stderr);
    RemoveTempFiles();
    return 1;
  }
  PrintBanner(options);

  int result = 1;
  StructureCheck check(&server);
  switch (server.CheckDatabaseExists("krx")) {
    case 1:
      result = check.InstallMainDatabase();
      break;
    case 2:
      result = check.UpdateDatabases();
      break;
    default:
      break;
  }
  if (result == 0) {
    result = krx::schema::WriteCreationScript("krx");
    if (result == 0) {
      result = krx::schema::WriteCreationScript("mg");
    }
  }
  // A script from a run that compared nothing, or lost the server midway,
  // would pass for a complete one; any other incomplete script says so.
  if (check.Failures() > 0 &&
      (server.Lost() || !check.ReadAnyDefinition() || !MarkUpdateScriptIncomplete(check.Failures()))) {
    unlink(kUpdateScript);
  }
  server.Disconnect();
  RemoveTempFiles();
  if (check.Failures() > 0) {
    std::fprintf(stderr, "\nBLAD: sprawdzenie niepelne, bledow: %d\n", check.Failures());
  }
  return result == -1 ? 255 : result;
}
