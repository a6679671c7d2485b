/*
 * Writes new content to a temporary file and renames it over the target. A non-negative fd_ means
 * a temporary file is pending, so each successful Create allows one Replace.
 */
#include "app/toolkit/replace_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace krx {

PendingFile::~PendingFile() {
  if (fd_ < 0) return;
  close(fd_);
  unlink(tmp_.c_str());
}

bool PendingFile::Create(const std::string& path) {
  std::vector<char> tmp(path.begin(), path.end());
  const char suffix[] = ".XXXXXX.tmp";
  tmp.insert(tmp.end(), suffix, suffix + sizeof suffix);  // with the NUL
  // The 4 is the length of ".tmp", which mkstemps keeps behind the six characters it fills in.
  const int fd = mkstemps(tmp.data(), 4);
  if (fd < 0) return false;
  fchmod(fd, 0600);
  // An earlier pending file is dropped only now, so a failed Create leaves it usable.
  if (fd_ >= 0) {
    close(fd_);
    unlink(tmp_.c_str());
  }
  fd_ = fd;
  path_ = path;
  tmp_ = tmp.data();
  return true;
}

bool PendingFile::Replace(std::string_view content) {
  if (fd_ < 0) return false;
  const char* p = content.data();
  std::size_t left = content.size();
  bool ok = true;
  while (left > 0) {
    // write may take fewer bytes than asked, hence the loop.
    const ssize_t n = write(fd_, p, left);
    if (n <= 0) {
      ok = false;
      break;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (close(fd_) != 0) ok = false;
  fd_ = -1;
  if (ok && std::rename(tmp_.c_str(), path_.c_str()) == 0) return true;
  unlink(tmp_.c_str());
  return false;
}

bool ReplaceFileContent(const std::string& path, std::string_view content) {
  PendingFile file;
  return file.Create(path) && file.Replace(content);
}

}  // namespace krx
