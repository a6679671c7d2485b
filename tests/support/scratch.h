// Scratch places for the tests of app/: a temporary directory, a HOME with
// a given option file, and a captured output stream.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace krx {

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "krx-app-XXXXXX").string();
    path_ = mkdtemp(tmpl.data());
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// HOME pointed at a temporary directory holding `my_cnf` as ".my.cnf"
// (none when empty); the previous HOME comes back when the object goes.
class ScopedHome {
 public:
  explicit ScopedHome(const std::string& my_cnf = "") {
    const char* old = std::getenv("HOME");
    had_home_ = old != nullptr;
    if (had_home_) saved_ = old;
    if (!my_cnf.empty()) std::ofstream(dir_.path() / ".my.cnf") << my_cnf;
    setenv("HOME", dir_.path().c_str(), 1);
  }
  ~ScopedHome() {
    if (had_home_) {
      setenv("HOME", saved_.c_str(), 1);
    } else {
      unsetenv("HOME");
    }
  }
  std::string path() const { return dir_.path().string(); }

 private:
  TempDir dir_;
  bool had_home_ = false;
  std::string saved_;
};

// A stream to hand to code that prints, and what it printed.
class CapturedOutput {
 public:
  CapturedOutput() : file_(std::tmpfile()) {}
  ~CapturedOutput() { std::fclose(file_); }
  CapturedOutput(const CapturedOutput&) = delete;
  CapturedOutput& operator=(const CapturedOutput&) = delete;
  std::FILE* file() const { return file_; }
  std::string text() const {
    std::fflush(file_);
    std::rewind(file_);
    std::string out;
    for (int ch; (ch = std::fgetc(file_)) != EOF;) out += static_cast<char>(ch);
    return out;
  }

 private:
  std::FILE* file_;
};

}  // namespace krx
