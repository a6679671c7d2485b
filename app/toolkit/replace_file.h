// Files that hold data (notes, repair scripts) are never written in place:
// the new content goes to a file of its own in the same directory, which
// replaces the old one only once it is complete.
#pragma once
#include <string>
#include <string_view>

namespace krx {

// Writes `content` to a temporary file created exclusively next to `path`
// ("<path>.XXXXXX.tmp", mode 0600), then renames it to `path`. False when
// nothing was replaced; no temporary file is left behind either way.
bool ReplaceFileContent(const std::string& path, std::string_view content);

}  // namespace krx
