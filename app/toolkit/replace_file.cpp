#include "app/toolkit/replace_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace krx {

bool ReplaceFileContent(const std::string& path, std::string_view content) {
  std::vector<char> tmp(path.begin(), path.end());
  const char suffix[] = ".XXXXXX.tmp";
  tmp.insert(tmp.end(), suffix, suffix + sizeof suffix);  // with the NUL
  const int fd = mkstemps(tmp.data(), 4);
  if (fd < 0) return false;
  fchmod(fd, 0600);
  const char* p = content.data();
  std::size_t left = content.size();
  bool ok = true;
  while (left > 0) {
    const ssize_t n = write(fd, p, left);
    if (n <= 0) {
      ok = false;
      break;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (close(fd) != 0) ok = false;
  if (ok && std::rename(tmp.data(), path.c_str()) == 0) return true;
  unlink(tmp.data());
  return false;
}

}  // namespace krx
