// The README's quoted labels against the programs' own texts: a label it
// quotes with a highlighted letter ("~D~odaj") must be a text of the
// programs as it stands, and a label the programs highlight must not be
// quoted without its letter, so that a key the README gives is one the
// screen marks. Which window a label belongs to is read on the screen
// itself; this catches the letter that was never there or went away.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/scratch.h"
#include "tests/tree/tree_files.h"

namespace krx {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string WithoutTildes(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '~'), text.end());
  return text;
}

// The double-quoted texts of the README's prose, a quote that wraps read
// as one line: indented code blocks and `code` spans are left out (their
// quotes are the shell's).
std::vector<std::string> ReadmeQuotes(const std::string& readme) {
  std::istringstream lines(readme);
  std::string prose;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("    ")) continue;
    prose += line + " ";
  }
  std::string plain;
  bool in_code = false;
  char last = 0;
  for (const char c : prose) {
    if (c == '`') {
      in_code = !in_code;
      continue;
    }
    if (in_code) continue;
    const char put = c == '\t' ? ' ' : c;
    if (put == ' ' && last == ' ') continue;
    plain += put;
    last = put;
  }
  std::vector<std::string> quotes;
  for (std::size_t open = plain.find('"'); open != std::string::npos;) {
    const std::size_t close = plain.find('"', open + 1);
    if (close == std::string::npos) break;
    quotes.push_back(plain.substr(open + 1, close - open - 1));
    open = plain.find('"', close + 1);
  }
  return quotes;
}

// Every string literal of a source file, one line at a time.
void AddLiterals(const std::string& source, std::set<std::string>& texts) {
  std::istringstream lines(source);
  for (std::string line; std::getline(lines, line);) {
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] != '"') continue;
      std::string literal;
      std::size_t j = i + 1;
      for (; j < line.size() && line[j] != '"'; ++j) {
        if (line[j] == '\\' && j + 1 < line.size()) ++j;
        literal += line[j];
      }
      texts.insert(literal);
      i = j;
    }
  }
}

// The texts the programs can show: their sources' literals and the column
// names of the table definitions (a form without a label of its own names
// a field by its column).
std::set<std::string> ProgramTexts(const fs::path& root) {
  std::set<std::string> texts;
  for (const auto& top : fs::directory_iterator(root)) {
    const std::string name = top.path().filename().string();
    if (!top.is_directory() || name.starts_with(".") || name.starts_with("build") || name == "tests" ||
        name == "bench") {
      continue;
    }
    for (const auto& entry : fs::recursive_directory_iterator(top.path())) {
      if (!entry.is_regular_file()) continue;
      const std::string ext = entry.path().extension().string();
      if (ext == ".cpp" || ext == ".h") {
        AddLiterals(ReadFile(entry.path()), texts);
      } else if (ext == ".Fields") {
        std::istringstream lines(ReadFile(entry.path()));
        for (std::string column; lines >> column;) {
          texts.insert(column);
          lines.ignore(1 << 16, '\n');
        }
      }
    }
  }
  return texts;
}

// The README's quotes that do not match the programs' texts, each with why.
std::vector<std::string> ReadmeKeyFaults(const fs::path& root) {
  const std::set<std::string> texts = ProgramTexts(root);
  std::vector<std::string> faults;
  for (const std::string& quote : ReadmeQuotes(ReadFile(root / "README.md"))) {
    if (quote.find('~') != std::string::npos) {
      const bool found = std::any_of(texts.begin(), texts.end(),
                                     [&](const std::string& t) { return t.find(quote) != std::string::npos; });
      if (!found) faults.push_back("\"" + quote + "\": no program text has this highlighted letter");
      continue;
    }
    if (texts.count(quote) != 0) continue;
    for (const std::string& t : texts) {
      if (t.find('~') != std::string::npos && WithoutTildes(t) == quote) {
        faults.push_back("\"" + quote + "\": the screen highlights \"" + t + "\"");
        break;
      }
    }
  }
  return faults;
}

TEST(ReadmeKeys, TheReadmeQuotesTheScreensLabels) {
  const std::vector<std::string> faults = ReadmeKeyFaults(KRX_SOURCE_DIR);
  EXPECT_TRUE(faults.empty()) << Joined(faults);
}

TEST(ReadmeKeys, AWrongOrMissingHighlightIsNamed) {
  TempDir dir;
  auto write = [&](const std::string& rel, const std::string& text) { WriteTreeFile(dir.path(), rel, text); };
  write("warehouse/pz.cpp",
        "Insert(new TButton(r, \"Dod~a~j\", kCmAdd, 0));\n"
        "It(15, \"Zmień a~k~tywny magazyn...\"_cp852, 30017), It(9, \"Ewidencja Fa korekty (i~l~ościowe)...\", 1),\n"
        "Sub(\"~K~asa\", {}); Insert(new TButton(r, \"Zamknij\", 0)); Insert(new TButton(r, \"Z~a~mknij\", 0));\n");
  write("bazy/mg/Zaplata.Fields", "ID int(11) NOT NULL\nKasa char(1) NOT NULL default 'N'\n");
  write("tests/old.cpp", "\"Dodaj\" \"~D~odaj\"\n");
  write("README.md",
        "With \"~D~odaj\" the goods; \"M~a~gazyn\" / \"Zmień\n"
        "aktywny magazyn...\" or \"Zmień a~k~tywny\n"
        "   magazyn...\"; \"(i~l~ościowe)...\"; \"Kasa\" `T`; \"Zamknij\" or \"Z~a~mknij\".\n"
        "`printf \"~X~\"`\n"
        "\n"
        "    mariadb -e \"~Y~ in a code block\"\n");
  EXPECT_EQ(ReadmeKeyFaults(dir.path()),
            (std::vector<std::string>{
                "\"~D~odaj\": no program text has this highlighted letter",
                "\"M~a~gazyn\": no program text has this highlighted letter",
                "\"Zmień aktywny magazyn...\": the screen highlights \"Zmień a~k~tywny magazyn...\"",
            }));
}

}  // namespace
}  // namespace krx
