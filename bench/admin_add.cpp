// What one "~D~odaj" of krx-admin's "Bazy danych systemu KRX" sends, counted
// with the program's own statement counter:
//   admin_add_script_statements  the creation script's share: one per
//                                statement of the script, exactly
//   admin_add_module_statements  the extension scripts' share: one per
//                                statement of a kind-0 script in every
//                                kind-0 database, the new one included
//   admin_add_other_statements   everything else but one switch into each
//                                kind-0 database: the name checks, the row,
//                                the database, the grant, the reload (at
//                                most 12)
//   admin_add_statements         the whole add against the script's
//                                statements + 12 + one per extension-script
//                                statement and kind-0 database
// The add runs in this process through the window's own command, on a
// headless desktop whose key source types the "Dodaj nową bazę danych"
// form. It is made three times: with the creation script and the extension
// scripts, with an empty creation script, and then without extension
// scripts too; the differences give the shares. Each new database is
// dropped again, so every add sees the same kind-0 databases.
//
// The add creates databases, rewrites KRX_DB and gives the administrator
// account a 20-character password (the longest the login takes), so it
// runs on a server of its own: the program runs itself again under
// tests/support/private-server.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "admin/databases_dialog.h"
#include "admin/local_server.h"
#include "app/db/sql.h"
#include "app/db/stmt_counter.h"
#include "bench/bench_program.h"
#include "bench/bench_support.h"
#include "tesselkit/application.h"
#include "tesselkit/encoding.h"
#include "tesselkit/event.h"
#include "tesselkit/frame.h"
#include "tesselkit/object.h"
#include "tesselkit/screen.h"
#include "tesselkit/terminal.h"
#include "tests/support/test_server.h"
#include "tests/tesselkit/fakes.h"

namespace {

namespace fs = std::filesystem;
using namespace krx;

const std::string kSource = KRX_SOURCE_DIR;
const std::string kBuild = KRX_BUILD_DIR;
constexpr std::uint64_t kOtherStatements = 12;
constexpr const char* kModuleScripts[][2] = {
    {"ext_tabela.sql",
     "# the table of an extension module\n"
     "CREATE TABLE IF NOT EXISTS ExtMg (\n"
     "N int NOT NULL) ENGINE=InnoDB;\n"
     "INSERT INTO ExtMg VALUES (1);\n"},
    {"ext_druga.sql", "CREATE TABLE IF NOT EXISTS ExtMg2 (N int NOT NULL) ENGINE=InnoDB;\n"},
};

using krx::bench::Sql;
using krx::bench::Value;

std::uint64_t Number(MYSQL* conn, const std::string& statement) { return std::stoull(Value(conn, statement)); }

// Statements of a script as written: each ends its line with ";", and a
// line beginning with "#" is a comment.
std::uint64_t StatementsIn(std::istream&& in) {
  std::uint64_t n = 0;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] != '#' && line.back() == ';') ++n;
  }
  return n;
}

void WriteFile(const fs::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::trunc);
  out << text;
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

// Gives krxadmin a new 20-character password, in the account and in the
// fixture's admin.cnf alike (the fixture's own tools read it), and returns
// it. Only on a server private-server started for this run.
std::string ShortenAdminPassword(MYSQL* root) {
  const char* state = std::getenv("KRX_TESTDB_DIR");
  if (state == nullptr || std::string_view(state).rfind("/tmp/krx-private.", 0) != 0) {
    throw std::runtime_error("the administrator's password is changed only on a server of this run's own");
  }
  std::random_device random;
  std::string password;
  for (int i = 0; i < kAdminFieldLength; ++i) password += "0123456789abcdef"[random() % 16];
  Sql(root, "ALTER USER 'krxadmin'@'localhost' IDENTIFIED BY '" + password + "'");
  const std::string path = testsupport::OptionFile("admin");
  std::ifstream in(path);
  std::string text;
  for (std::string line; std::getline(in, line);) {
    text += (line.rfind("password=", 0) == 0 ? "password=" + password : line) + "\n";
  }
  in.close();
  WriteFile(path, text);
  return password;
}

// The keys of the form, read as the terminal would give them. A modal
// loop that asks for more (an error window or a box the add should not
// open) gets Esc, and the screen it showed is kept.
class FormKeys : public ScriptedKeys {
 public:
  std::string unexpected;

  bool Wait(int) override {
    if (!reads.empty()) return true;
    if (unexpected.empty()) unexpected = ScreenText();
    if (++escapes_ > 50) {
      std::fprintf(stderr, "admin_add: a window does not close:\n%s", unexpected.c_str());
      std::abort();
    }
    reads.push_back(27);
    return true;
  }

 private:
  static std::string ScreenText() {
    std::string text;
    for (int y = 0; y < 25 && gScreen != nullptr; ++y) {
      for (int x = 0; x < 80; ++x) {
        const unsigned char ch = gScreen->GetChar(x, y);
        text += ch != 0 ? static_cast<char>(ch) : ' ';
      }
      text += '\n';
    }
    return text;
  }
  int escapes_ = 0;
};

// Failed statements, kept instead of shown.
class ErrorLog : public SqlErrorReporter {
 public:
  std::vector<std::string> messages;
  void ReportSqlError(std::string_view message, const char*, long) override { messages.emplace_back(message); }
};

// The frame without a terminal: desktop, menu bar and status line, keys
// from `keys`.
class HeadlessFrame {
 public:
  explicit HeadlessFrame(KeySource* keys) {
    SetKeySource(keys);
    gEncoding = encoding::kLatin2;
    FillFrameChars(gEncoding, false);
    gSleepSeconds = [](unsigned) {};
    gOpenTerminal = [] {};
    gBannerStream = std::fopen("/dev/null", "w");
    app_ = new TApplication;
    app_->CreateDeskTop();
    app_->CreateMenuBar();
    app_->CreateStatusLine();
  }
  ~HeadlessFrame() {
    app_->DisposeObject(app_);
    if (gBannerStream != nullptr) std::fclose(gBannerStream);
    gBannerStream = nullptr;
    SetKeySource(nullptr);
  }
  HeadlessFrame(const HeadlessFrame&) = delete;
  HeadlessFrame& operator=(const HeadlessFrame&) = delete;

 private:
  TApplication* app_;
};

struct AddRun {
  const char* typed;  // the internal name as typed
  const char* name;   // as the server gets it
  bool creation_script;
  bool module_scripts;
};

struct AddResult {
  std::uint64_t statements;
  std::uint64_t kind0_databases;
};

class Bench {
 public:
  Bench() : root_(testsupport::ConnectAs("root")) {
    setenv("HOME", home_.path().c_str(), 1);
    res_ = fs::path(home_.path()) / "res";
    script_statements_ = StatementsIn(std::ifstream(res_ / "mysql_krx_mg.txt"));
    for (const auto& [file, body] : kModuleScripts) module_statements_ += StatementsIn(std::istringstream(body));
    // Two older warehouse-and-sales databases beside the new one.
    Sql(root_.get(), "DELETE FROM krx.KRX_DB");
    for (const testsupport::TestDatabase* db : {&older_a_, &older_b_}) {
      Sql(root_.get(), "INSERT INTO krx.KRX_DB (Typ,Akt,DB_Name,Opis) VALUES (0,1,'" + db->name() + "','Starsza')");
    }
    script_tables_ = Number(root_.get(), "SELECT COUNT(*) FROM information_schema.tables WHERE table_schema='" +
                                             older_a_.name() + "'");
    SetAdministrator("krxadmin", ShortenAdminPassword(root_.get()));
  }
  ~Bench() { ForgetAdministrator(); }

  std::uint64_t script_statements() const { return script_statements_; }
  std::uint64_t module_statements() const { return module_statements_; }

  AddResult Add(TBazyDial* window, FormKeys& keys, ErrorLog& errors, const AddRun& run) {
    if (!run.creation_script) WriteFile(res_ / "mysql_krx_mg.txt", "# no tables\n");
    const fs::path modules = res_ / "ext" / "mg";
    fs::create_directories(modules);
    for (const auto& [file, body] : kModuleScripts) {
      if (run.module_scripts) {
        WriteFile(modules / file, body);
      } else {
        fs::remove(modules / file);
      }
    }
    // Visibility, then (the kind never takes the focus) the internal name
    // and the description; Enter is OK.
    keys.reads.clear();
    keys.Add({'\t'});
    keys.AddText(run.typed);
    keys.Add({'\t'});
    keys.AddText("Benchmark");
    keys.Add({'\r'});
    errors.messages.clear();

    TEventRecord event;
    event.kind = evkind::kCommand;
    event.command = kCmAddDatabase;
    ResetStatementCount();
    window->HandleEvent(&event);
    const std::uint64_t statements = StatementCount();

    Check(keys, errors, run);
    const std::string name = run.name;
    const AddResult result{statements, Number(root_.get(), "SELECT COUNT(*) FROM krx.KRX_DB WHERE Typ=0")};
    Sql(root_.get(), "DROP DATABASE " + name);
    Sql(root_.get(), "DELETE FROM krx.KRX_DB WHERE DB_Name='" + name + "'");
    return result;
  }

 private:
  // The add went through: nothing failed or waited, the row and the
  // database are there with the tables of the scripts that ran.
  void Check(const FormKeys& keys, const ErrorLog& errors, const AddRun& run) {
    const std::string name = run.name;
    if (!errors.messages.empty()) throw std::runtime_error(name + ": a statement failed: " + errors.messages[0]);
    if (!keys.unexpected.empty()) throw std::runtime_error(name + ": a window opened:\n" + keys.unexpected);
    if (!keys.reads.empty()) throw std::runtime_error(name + ": the form did not take every key");
    if (Number(root_.get(), "SELECT COUNT(*) FROM krx.KRX_DB WHERE Typ=0 AND Akt=1 AND DB_Name='" + name + "'") != 1) {
      throw std::runtime_error(name + ": no KRX_DB row");
    }
    const std::uint64_t tables = (run.creation_script ? script_tables_ : 0) + (run.module_scripts ? 2 : 0);
    const std::uint64_t found = Number(
        root_.get(), "SELECT COUNT(*) FROM information_schema.tables WHERE table_schema='" + name + "'");
    if (found != tables || Value(root_.get(), "SHOW DATABASES LIKE '" + name + "'") != name) {
      throw std::runtime_error(name + ": " + std::to_string(found) + " tables, not " + std::to_string(tables));
    }
  }

  testsupport::Connection root_;
  testsupport::TestHome home_;
  testsupport::TestDatabase older_a_;
  testsupport::TestDatabase older_b_;
  fs::path res_;
  std::uint64_t script_statements_ = 0;
  std::uint64_t module_statements_ = 0;
  std::uint64_t script_tables_ = 0;
};

int Run() {
  Bench bench;
  FormKeys keys;
  ErrorLog errors;
  SqlErrorReporter* previous = SetSqlErrorReporter(&errors);
  std::vector<AddResult> results;
  {
    HeadlessFrame frame(&keys);
    auto* window = new TBazyDial(TRectangle(0, 0, 79, 21), "Bazy danych systemu KRX");
    if (!errors.messages.empty()) throw std::runtime_error("the window's list failed: " + errors.messages[0]);
    const AddRun runs[] = {
        {"Bench A", "bench_a", true, true},
        {"Bench B", "bench_b", false, true},
        {"Bench C", "bench_c", false, false},
    };
    for (const AddRun& run : runs) results.push_back(bench.Add(window, keys, errors, run));
    window->DisposeObject(window);
  }
  SetSqlErrorReporter(previous);

  const std::uint64_t kind0 = results[0].kind0_databases;
  for (const AddResult& r : results) {
    if (r.kind0_databases != kind0) throw std::runtime_error("the kind-0 databases changed between the adds");
  }
  auto difference = [](std::uint64_t a, std::uint64_t b) { return a > b ? a - b : 0; };
  std::printf("admin_add: %llu, %llu and %llu statements (with both kinds of script, empty creation script, "
              "no extension scripts either); %llu kind-0 databases, %llu extension-script statements\n",
              static_cast<unsigned long long>(results[0].statements),
              static_cast<unsigned long long>(results[1].statements),
              static_cast<unsigned long long>(results[2].statements), static_cast<unsigned long long>(kind0),
              static_cast<unsigned long long>(bench.module_statements()));
  bool ok = bench::ExactFigure("admin_add_script_statements", difference(results[0].statements, results[1].statements),
                               bench.script_statements());
  ok = bench::ExactFigure("admin_add_module_statements", difference(results[1].statements, results[2].statements),
                          kind0 * bench.module_statements()) &&
       ok;
  ok = bench::Figure("admin_add_other_statements", static_cast<double>(difference(results[2].statements, kind0)),
                     kOtherStatements) &&
       ok;
  const std::uint64_t target =
      bench.script_statements() + kOtherStatements + kind0 * (bench.module_statements() + 1);
  ok = bench::Figure("admin_add_statements", static_cast<double>(results[0].statements), static_cast<double>(target)) &&
       ok;
  return ok ? 0 : 1;
}

}  // namespace

int main() {
  krx::bench::EnterPrivateServer("admin_add", kSource, kBuild, true);
  return krx::bench::RunBenchmark("admin_add", Run);
}
