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
  path_ = path;
  line_number_ = 0;
  return file_ != nullptr;
}

LineRead DefinitionFile::Next(std::string& line) {
  line.clear();
  ++line_number_;
  int c;
  // One byte more than a line may hold leaves room for the carriage return
  // of a CR LF line end.
  while ((c = std::getc(file_.get())) != EOF && c != '\n' && line.size() <= kMaxLineLength) {
    line.push_back(static_cast<char>(c));
  }
  if (c == '\n' && !line.empty() && line.back() == '\r') {
    line.pop_back();
  }
  if (line.size() > kMaxLineLength) {
    std::fprintf(stderr, "\nBLAD: linia %zu pliku %s dluzsza niz %zu znaki.\n", line_number_, path_.c_str(),
                 kMaxLineLength);
    return LineRead::kTooLong;
  }
  if (std::ferror(file_.get())) {
    return LineRead::kFailed;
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

LineRead HeldLineCopier::TakeAll(DefinitionFile& file) {
  std::string line;
  LineRead read;
  while ((read = file.Next(line)) == LineRead::kLine) {
    Take(line);
  }
  return read;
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
  LineRead read = copier.TakeAll(fields);
  if (read != LineRead::kEnd) {
    return read == LineRead::kTooLong ? TableStatement::kReported : TableStatement::kFieldsFailed;
  }
  DefinitionFile keys;
  if (!keys.Open(stem + ".Idx")) {
    return TableStatement::kIdxFailed;
  }
  read = copier.TakeAll(keys);
  if (read != LineRead::kEnd) {
    return read == LineRead::kTooLong ? TableStatement::kReported : TableStatement::kIdxFailed;
  }
  copier.Finish();
  std::fwrite(kTableEndLine.data(), 1, kTableEndLine.size(), out);
  std::fputc('\n', out);
  return TableStatement::kWritten;
}

LineRead CopyLines(std::FILE* out, DefinitionFile& file) {
  std::string line;
  LineRead read;
  while ((read = file.Next(line)) == LineRead::kLine) {
    std::fwrite(line.data(), 1, line.size(), out);
    std::fputc('\n', out);
  }
  return read;
}

}  // namespace krx::schema
