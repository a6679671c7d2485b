// The layers of the source tree, read from the #include lines: every folder
// may include only the folders below it, so no library can come to link in
// a cycle and a program links no code another program owns.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/scratch.h"
#include "tests/tree/tree_files.h"

namespace krx {
namespace {

namespace fs = std::filesystem;

// Each layer with the layers its sources may include (itself included).
// Folders of tests and benchmarks may include anything; a source in no
// layer (app/ itself keeps none, only its layer folders do) is a fault of
// its own.
std::map<std::string, std::set<std::string>> LayerRules() {
  const std::vector<std::string> app = {"tesselkit", "app/db", "app/toolkit", "app/registers", "app/session"};
  std::map<std::string, std::set<std::string>> rules;
  rules["tesselkit"] = {"tesselkit"};
  rules["tesselkit/demo"] = {"tesselkit", "tesselkit/demo"};
  for (std::size_t i = 1; i < app.size(); ++i) rules[app[i]] = {app.begin(), app.begin() + i + 1};
  std::set<std::string> below(app.begin(), app.end());
  for (const char* layer : {"fiscal", "mgbase", "catalogues", "warehouse", "sales", "cash", "programs/krx-mg"}) {
    below.insert(layer);
    rules[layer] = below;
  }
  for (const char* program : {"ledger", "admin"}) {
    rules[program] = {app.begin(), app.end()};
    rules[program].insert(program);
  }
  rules["tools"] = {"tools"};
  return rules;
}

const std::set<std::string> kFreeFolders = {"tests", "bench"};
// Top-level folders that hold no C++ sources of a layer.
const std::set<std::string> kNoSources = {"bazy", "cmake", "scripts"};

bool IsSource(const fs::path& p) {
  const std::string ext = p.extension().string();
  return ext == ".cpp" || ext == ".h" || ext == ".c";
}

// The longest layer name that is `path` or a folder above it; empty when none.
std::string LayerOf(const std::map<std::string, std::set<std::string>>& rules, const std::string& path) {
  std::string best;
  for (const auto& [layer, allowed] : rules) {
    if (path.compare(0, layer.size() + 1, layer + "/") == 0 && layer.size() > best.size()) best = layer;
  }
  return best;
}

// Every include that runs against the rules, as "<file>: #include "<x>"
// (<why>)", paths relative to `root`.
std::vector<std::string> IncludeViolations(const fs::path& root) {
  const auto rules = LayerRules();
  const std::regex include_line(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::vector<std::string> found;
  for (const auto& top : fs::directory_iterator(root)) {
    const std::string name = top.path().filename().string();
    if (!top.is_directory() || name.starts_with(".") || name.starts_with("build") || kFreeFolders.count(name) ||
        kNoSources.count(name)) {
      continue;
    }
    for (const auto& entry : fs::recursive_directory_iterator(top.path())) {
      if (!entry.is_regular_file() || !IsSource(entry.path())) continue;
      const std::string file = fs::relative(entry.path(), root).generic_string();
      const std::string layer = LayerOf(rules, file);
      if (layer.empty()) {
        found.push_back(file + ": no layer rule for its folder");
        continue;
      }
      std::ifstream in(entry.path());
      std::string line;
      std::smatch m;
      while (std::getline(in, line)) {
        if (!std::regex_search(line, m, include_line)) continue;
        std::string target = m[1].str();
        // A name without a folder is a neighbour in the same folder.
        if (target.find('/') == std::string::npos) {
          target = fs::path(file).parent_path().generic_string() + "/" + target;
        }
        const std::string used = LayerOf(rules, target);
        if (used.empty() || !rules.at(layer).count(used)) {
          found.push_back(file + ": #include \"" + m[1].str() + "\" (" + layer + " may not use " +
                          (used.empty() ? std::string("it") : used) + ")");
        }
      }
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

TEST(IncludeRules, TheTreeKeepsItsLayers) {
  const std::vector<std::string> found = IncludeViolations(KRX_SOURCE_DIR);
  EXPECT_TRUE(found.empty()) << Joined(found);
}

TEST(IncludeRules, AnIncludeAgainstTheRulesIsNamedWithItsFile) {
  TempDir dir;
  auto write = [&](const std::string& rel, const std::string& text) { WriteTreeFile(dir.path(), rel, text); };
  write("app/db/sql.cpp", "#include \"app/db/sql.h\"\n#include \"tesselkit/view.h\"\n");
  write("app/registers/list.cpp", "#include \"app/session/login.h\"\n");
  write("fiscal/driver.cpp", "#include \"mgbase/tconf.h\"\n");
  write("sales/sale.cpp", "#include \"warehouse/batches.h\"\n#include \"cash/kp.h\"\n");
  write("ledger/main.cpp", "#include \"catalogues/customers.h\"\n#include \"app/session/login.h\"\n");
  write("tools/db_chk/main.cpp", "#include \"options.h\"\n#include <mysql.h>\n#include \"app/db/sql.h\"\n");
  write("tesselkit/view.cpp", " #  include \"tesselkit/demo/forms.h\"\n");
  write("app/loose.cpp", "\n");
  write("reports/report.cpp", "\n");
  write("tests/app/anything_test.cpp", "#include \"programs/krx-mg/firma_app.h\"\n");
  write("bench/any.cpp", "#include \"cash/kp.h\"\n");
  EXPECT_EQ(IncludeViolations(dir.path()),
            (std::vector<std::string>{
                "app/loose.cpp: no layer rule for its folder",
                "app/registers/list.cpp: #include \"app/session/login.h\" (app/registers may not use app/session)",
                "fiscal/driver.cpp: #include \"mgbase/tconf.h\" (fiscal may not use mgbase)",
                "ledger/main.cpp: #include \"catalogues/customers.h\" (ledger may not use catalogues)",
                "reports/report.cpp: no layer rule for its folder",
                "sales/sale.cpp: #include \"cash/kp.h\" (sales may not use cash)",
                "tesselkit/view.cpp: #include \"tesselkit/demo/forms.h\" (tesselkit may not use tesselkit/demo)",
                "tools/db_chk/main.cpp: #include \"app/db/sql.h\" (tools may not use app/db)",
            }));
}

}  // namespace
}  // namespace krx
