// Build step: writes both table-creation scripts from the converted
// definition tree, exactly as krx_db_chk writes them.
//
//   krx_schema_gen DIR     (DIR holds bazy/; the scripts are written there)
//
// Exit status 0, or 255 when a script could not be written.
#include <unistd.h>

#include <cstdio>

#include "tools/schema/creation_script.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: krx_schema_gen DIR\n", stderr);
    return 2;
  }
  if (chdir(argv[1]) != 0) {
    std::perror(argv[1]);
    return 2;
  }
  // The writer appends, so an old script must go first.
  unlink("mysql_krx_krx.txt");
  unlink("mysql_krx_mg.txt");
  int result = krx::schema::WriteCreationScript("krx");
  if (result == 0) {
    result = krx::schema::WriteCreationScript("mg");
  }
  return result == -1 ? 255 : 0;
}
