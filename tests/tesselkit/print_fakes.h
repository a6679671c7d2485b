#pragma once
// Test stand-ins for printing: a TPrintUi that answers from a script and
// records every message box (through the controls' message seam), a
// throwaway directory, and file helpers.

#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tesselkit/control_seams.h"
#include "tesselkit/printui.h"

class ScriptedPrintUi : public TPrintUi {
 public:
  struct Box {
    std::string text;
    unsigned flags;
  };
  std::vector<Box> boxes;
  std::deque<int> answers;           // for yes/no questions; empty: Yes
  int dialogCommand = 52;            // what " Drukowanie " ends with
  TPrintChoice dialogChoice;         // what the user leaves in it
  bool editChoice = false;           // false: keep the dialog's initial values
  TPrintChoice shownChoice;          // the values the dialog opened with
  std::deque<int> menuCommands;      // what " Raport " ends with each time
  std::vector<std::string> menuTitles;
  std::vector<std::string> shownFiles;  // contents of every previewed file
  std::vector<std::string> shownTitles;

  int MessageBox(const char* text, unsigned flags) {
    boxes.push_back({text, flags});
    if ((flags & 3) != 3) return box::kCancel - 1;
    if (answers.empty()) return box::kYes;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
  }
  int RunPrintDialog(const std::array<std::string, 5>&, TPrintChoice& choice) override {
    shownChoice = choice;
    if (editChoice) choice = dialogChoice;
    return dialogCommand;
  }
  int RunReportMenu(const char* title) override {
    menuTitles.push_back(title);
    if (menuCommands.empty()) return box::kCancel;
    const int command = menuCommands.front();
    menuCommands.pop_front();
    return command;
  }
  void ShowFile(const char* file, const char* title) override {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    shownFiles.push_back(text.str());
    shownTitles.push_back(title);
  }
  void ConfigurePrinters(const char*) override {}

  bool Showed(const std::string& part) const {
    for (const Box& b : boxes) {
      if (b.text.find(part) != std::string::npos) return true;
    }
    return false;
  }
};

// Installs a scripted UI, and its message boxes, for the scope of a test.
class UiScope {
 public:
  explicit UiScope(ScriptedPrintUi* ui) {
    Active() = ui;
    SetPrintUi(ui);
    gControlMessage = [](const char* text, std::uint16_t flags) -> std::uint16_t {
      return static_cast<std::uint16_t>(Active()->MessageBox(text, flags));
    };
  }
  ~UiScope() {
    SetPrintUi(nullptr);
    gControlMessage = nullptr;
    Active() = nullptr;
  }

 private:
  static ScriptedPrintUi*& Active() {
    static ScriptedPrintUi* ui = nullptr;
    return ui;
  }
};

class TempDir {
 public:
  explicit TempDir(const char* pattern = "/tmp/krx-print-XXXXXX") : path_(pattern) {
    if (mkdtemp(path_.data()) == nullptr) path_.clear();
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteAll(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

inline std::vector<std::string> SplitLines(const std::string& text, const std::string& end = "\n") {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  for (std::size_t next; (next = text.find(end, pos)) != std::string::npos; pos = next + end.size()) {
    lines.push_back(text.substr(pos, next - pos));
  }
  if (pos < text.size()) lines.push_back(text.substr(pos));
  return lines;
}

// The names in a directory that start with prefix.
inline std::vector<std::string> FilesStartingWith(const std::string& directory,
                                                  const std::string& prefix) {
  std::vector<std::string> names;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(directory, ignored)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) == 0) names.push_back(name);
  }
  return names;
}
