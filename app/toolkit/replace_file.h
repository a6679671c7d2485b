// Files that hold data (notes, repair scripts) are never written in place:
// the new content goes to a file of its own in the same directory, which
// replaces the old one only once it is complete.
#pragma once
#include <string>
#include <string_view>

namespace krx {

// A file replaced in two steps: its temporary file is made at once, so that
// a place where nothing can be written shows before any work is done; the
// content replaces the file later. Dropped unreplaced, it leaves nothing.
class PendingFile {
 public:
  PendingFile() = default;
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  // Creates "<path>.XXXXXX.tmp" exclusively (mode 0600). False when it
  // cannot be made.
  bool Create(const std::string& path);
  // Writes `content` to it and renames it to the path. False when nothing
  // was replaced (the temporary file is gone either way).
  bool Replace(std::string_view content);

 private:
  std::string path_;
  std::string tmp_;
  int fd_ = -1;
};

// Writes `content` to a temporary file created exclusively next to `path`
// ("<path>.XXXXXX.tmp", mode 0600), then renames it to `path`. False when
// nothing was replaced; no temporary file is left behind either way.
bool ReplaceFileContent(const std::string& path, std::string_view content);

}  // namespace krx
