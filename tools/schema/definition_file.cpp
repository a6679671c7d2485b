#include "tools/schema/definition_file.h"

namespace krx::schema {

bool IsPlainName(std::string_view name) {
  if (name.empty()) {
    return false;
  }
  for (char c : name) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    if (!plain) {
      return false;
    }
  }
  return true;
}

std::string_view TableNameOf(std::string_view entry_name) {
  return entry_name.substr(0, entry_name.find('.'));
}

bool DefinitionFile::Open(const std::string& path) {
  file_.reset(std::fopen(path.c_str(), "re"));
  return file_ != nullptr;
}

LineRead DefinitionFile::Next(std::string& line) {
  line.clear();
  int c;
  while ((c = std::getc(file_.get())) != EOF) {
    if (c == '\n') {
      break;
    }
    line.push_back(static_cast<char>(c));
    if (line.size() > kMaxLineLength) {
      return LineRead::kRefused;
    }
  }
  if (std::ferror(file_.get())) {
    return LineRead::kRefused;
  }
  if (c == EOF && line.empty()) {
    return LineRead::kEnd;
  }
  return LineRead::kLine;
}

void HeldLineCopier::Take(std::string_view line) {
  if (!held_.empty()) {
    std::fwrite(held_.data(), 1, held_.size(), out_);
    std::fputs(",\n", out_);
  }
  held_.assign(line);
}

bool HeldLineCopier::TakeAll(DefinitionFile& file) {
  std::string line;
  for (;;) {
    switch (file.Next(line)) {
      case LineRead::kLine:
        Take(line);
        break;
      case LineRead::kEnd:
        return true;
      case LineRead::kRefused:
        return false;
    }
  }
}

void HeldLineCopier::Finish() {
  std::fwrite(held_.data(), 1, held_.size(), out_);
  std::fputc('\n', out_);
  held_.clear();
}

TableStatement WriteTableStatement(std::FILE* out, const std::string& stem, std::string_view opening) {
  DefinitionFile fields;
  if (!fields.Open(stem + ".Fields")) {
    return TableStatement::kFieldsFailed;
  }
  std::fwrite(opening.data(), 1, opening.size(), out);
  HeldLineCopier copier(out);
  if (!copier.TakeAll(fields)) {
    return TableStatement::kFieldsFailed;
  }
  DefinitionFile keys;
  if (!keys.Open(stem + ".Idx") || !copier.TakeAll(keys)) {
    return TableStatement::kIdxFailed;
  }
  copier.Finish();
  std::fwrite(kTableEndLine.data(), 1, kTableEndLine.size(), out);
  std::fputc('\n', out);
  return TableStatement::kWritten;
}

bool CopyLines(std::FILE* out, DefinitionFile& file) {
  std::string line;
  for (;;) {
    switch (file.Next(line)) {
      case LineRead::kLine:
        std::fwrite(line.data(), 1, line.size(), out);
        std::fputc('\n', out);
        break;
      case LineRead::kEnd:
        return true;
      case LineRead::kRefused:
        return false;
    }
  }
}

}  // namespace krx::schema
