#include "tools/schema/creation_script.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "tools/schema/definition_file.h"

namespace krx::schema {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using ScriptFile = std::unique_ptr<std::FILE, FileCloser>;

void ReportScriptFailure() {
  std::fputs("\nERROR: nie mozna utworzyc pliku uaktualnienia komend sql.\n", stderr);
}

// The ".Fields" message has no full stop; the ".Idx" and ".Extra" one has.
void ReportDefinitionFailure(const std::string& table, bool full_stop) {
  std::fprintf(stderr, "\nERROR : nie mozna otworzyc pliku definicji tabeli %s%s\n", table.c_str(),
               full_stop ? "." : "");
}

// Opens for appending with the usual mode (krx-admin's account reads the
// script), refusing a symbolic link planted in its place.
ScriptFile OpenScript(const std::string& path) {
  int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    return nullptr;
  }
  std::FILE* f = fdopen(fd, "a");
  if (f == nullptr) {
    close(fd);
  }
  return ScriptFile(f);
}

// Closes the script and reports a write that did not reach the file.
int CloseScript(ScriptFile script, int result) {
  bool failed = std::ferror(script.get()) != 0;
  if (std::fclose(script.release()) != 0) {
    failed = true;
  }
  if (failed) {
    ReportScriptFailure();
    return -1;
  }
  return result;
}

bool WriteBlock(std::FILE* out, const std::string& dir, const std::string& table) {
  const std::string stem = dir + "/" + table;
  switch (CheckDefinition(stem)) {
    case DefinitionCheck::kNoFields:
      ReportDefinitionFailure(table, false);
      return false;
    case DefinitionCheck::kRefused:
      return false;
    case DefinitionCheck::kUsable:
      break;
  }
  const std::string opening = std::string(kSeparatorLine) + "CREATE TABLE " + ScriptName(table) + " (\n";
  switch (WriteTableStatement(out, stem, opening)) {
    case TableStatement::kFieldsFailed:
      ReportDefinitionFailure(table, false);
      return false;
    case TableStatement::kIdxFailed:
      ReportDefinitionFailure(table, true);
      return false;
    case TableStatement::kReported:
      return false;
    case TableStatement::kWritten:
      break;
  }
  LineRead read = CopyExtraStatements(out, stem, "", "");
  if (read == LineRead::kFailed) {
    ReportDefinitionFailure(table, true);
  }
  return read == LineRead::kEnd;
}

}  // namespace

int WriteCreationScript(std::string_view set) {
  std::string name(set);
  ScriptFile script = OpenScript("mysql_krx_" + name + ".txt");
  if (!script) {
    ReportScriptFailure();
    return -1;
  }
  const std::string dir = "bazy/" + name;
  DefinitionTables definitions = ListDefinitionTables(dir);
  // A table whose definition is incomplete would be missing from the script.
  if (definitions.refused > 0) {
    CloseScript(std::move(script), -1);
    return -1;
  }
  for (const std::string& table : definitions.tables) {
    if (!WriteBlock(script.get(), dir, table)) {
      CloseScript(std::move(script), -1);
      return -1;
    }
  }
  return CloseScript(std::move(script), 0);
}

}  // namespace krx::schema
