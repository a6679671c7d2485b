// What the tests of the tree share: a file written into a scratch tree,
// and findings shown one a line in a failure.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace krx {

// `text` as the file `rel` below `root`, its folders made first.
inline void WriteTreeFile(const std::filesystem::path& root, const std::string& rel, const std::string& text) {
  std::filesystem::create_directories((root / rel).parent_path());
  std::ofstream(root / rel) << text;
}

inline std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

}  // namespace krx
