// The export files of the price list and the minimum-stock list: the path
// the user confirms, and a file of CR LF lines that replaces the target
// only once it is written.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace krx {

// "$HOME/<name>.<extension>", or the bare "<name>.<extension>" in the
// working directory when HOME is not set.
std::string DefaultExportPath(std::string_view name, std::string_view extension);

// The dialog " Nazwa pliku " with `default_path` in its line. True when the
// user confirmed with OK (the line cannot be left empty); `path` then holds
// the typed path. Cancelled: false, `path` unchanged.
bool AskExportFileName(const std::string& default_path, std::string& path);

// A file written beside its target and renamed over it on Close(), so a
// reader never sees half of it. Lines end in CR LF.
class ExportFile {
 public:
  ExportFile() = default;
  ~ExportFile();
  ExportFile(const ExportFile&) = delete;
  ExportFile& operator=(const ExportFile&) = delete;

  // Creates the temporary file in the target's directory. False when it
  // cannot be created (a missing directory, no right to write there).
  bool Open(const std::string& path);
  void Line(std::string_view text);
  // Puts the file in place with the mode a newly created file gets. False
  // when a write failed or the rename did; the target is then untouched.
  bool Close();

 private:
  std::string target_, temp_;
  std::FILE* out_ = nullptr;
};

// Opens `file` on `path`; when it cannot be, shows "^cNie można utworzyć
// ^n^ctakiego pliku !" and returns false.
bool OpenExportOrComplain(ExportFile& file, const std::string& path);

// Closes `file`, with the same message when it could not be put in place.
void CloseExportOrComplain(ExportFile& file);

}  // namespace krx
