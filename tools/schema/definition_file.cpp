#include "tools/schema/definition_file.h"

#include <dirent.h>
#include <unistd.h>

#include <set>

namespace krx::schema {
namespace {

struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};

constexpr std::string_view kFieldsSuffix = ".Fields";
constexpr std::string_view kIdxSuffix = ".Idx";

// The name without the suffix, when it ends in it.
bool StripSuffix(std::string_view name, std::string_view suffix, std::string_view* rest) {
  if (name.size() < suffix.size() || name.substr(name.size() - suffix.size()) != suffix) {
    return false;
  }
  *rest = name.substr(0, name.size() - suffix.size());
  return true;
}

// The length of the valid UTF-8 sequence that starts with a byte of 0x80 or
// more at `at`, or 0 when the bytes there are no such sequence (overlong
// forms, surrogates and code points above U+10FFFF included).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    low = lead == 0xE0 ? 0xA0 : 0x80;
    high = lead == 0xED ? 0x9F : 0xBF;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    low = lead == 0xF0 ? 0x90 : 0x80;
    high = lead == 0xF4 ? 0x8F : 0xBF;
  } else {
    return 0;
  }
  if (at + length > text.size() || byte(at + 1) < low || byte(at + 1) > high) {
    return 0;
  }
  for (std::size_t i = at + 2; i < at + length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) {
      return 0;
    }
  }
  return length;
}

// Tells a file written in UTF-8 from one in code page 852, line by line. A
// Polish letter of code page 852 stands alone among ASCII and almost never
// makes a valid multi-byte sequence with its neighbours, so a file whose
// every byte of 0x80 or more lies in one, and which has at least one, is
// UTF-8.
class Utf8Tally {
 public:
  void Take(std::string_view line) {
    for (std::size_t at = 0; at < line.size() && valid_;) {
      if (static_cast<unsigned char>(line[at]) < 0x80) {
        ++at;
        continue;
      }
      std::size_t length = Utf8SequenceLength(line, at);
      valid_ = length > 0;
      multibyte_ = true;
      at += length;
    }
  }
  bool IsUtf8() const { return multibyte_ && valid_; }

 private:
  bool multibyte_ = false;
  bool valid_ = true;
};

// What a definition file holds, read to its end.
struct FileScan {
  LineRead read;          // kEnd, or what stopped the reading
  bool any_line = false;  // a line that is not empty
  bool utf8 = false;      // written in UTF-8, not in code page 852
};

FileScan ScanToEnd(DefinitionFile& file) {
  FileScan scan;
  Utf8Tally tally;
  std::string line;
  while ((scan.read = file.Next(line)) == LineRead::kLine) {
    scan.any_line = scan.any_line || !line.empty();
    tally.Take(line);
  }
  scan.utf8 = tally.IsUtf8();
  return scan;
}

// The programs store and compare code page 852 bytes: a UTF-8 copy (the
// sources of the tree the build converts) would give scripts whose Polish
// letters the programs show broken.
void ReportUtf8(const std::string& path) {
  std::fprintf(stderr,
               "\nBLAD: plik %s jest w UTF-8, nie w stronie kodowej 852 - definicje sa w zainstalowanym "
               "share/krx/bazy.\n",
               path.c_str());
}

}  // namespace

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

std::string ScriptName(std::string_view name) {
  if (!name.empty() && name[0] >= '0' && name[0] <= '9') {
    return "`" + std::string(name) + "`";
  }
  return std::string(name);
}

DefinitionTables ListDefinitionTables(const std::string& dir) {
  DefinitionTables result;
  std::unique_ptr<DIR, DirCloser> entries(opendir(dir.c_str()));
  if (!entries) {
    return result;
  }
  std::vector<std::string> names;
  while (const dirent* entry = readdir(entries.get())) {
    names.emplace_back(entry->d_name);
  }
  std::set<std::string_view> defined;
  std::string_view table;
  for (const std::string& name : names) {
    if (StripSuffix(name, kFieldsSuffix, &table)) {
      defined.insert(table);
    }
  }
  for (const std::string& name : names) {
    bool fields = StripSuffix(name, kFieldsSuffix, &table);
    if (!fields && !StripSuffix(name, kIdxSuffix, &table)) {
      continue;
    }
    // The name goes into statements and into scripts that are run.
    if (!IsPlainName(table) || table.size() > kMaxTableNameLength) {
      std::fprintf(stderr, "\nBLAD: niedozwolona nazwa tabeli w pliku %s/%s - pominieta.\n", dir.c_str(),
                   name.c_str());
    } else if (fields) {
      result.tables.emplace_back(table);
    } else if (defined.count(table) == 0) {
      std::string table_name(table);
      std::fprintf(stderr, "\nBLAD: brak pliku %s/%s.Fields - tabela %s pominieta.\n", dir.c_str(),
                   table_name.c_str(), table_name.c_str());
      ++result.refused;
    }
  }
  return result;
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

DefinitionCheck CheckDefinition(const std::string& stem) {
  const std::string fields_path = stem + ".Fields";
  DefinitionFile fields;
  if (!fields.Open(fields_path)) {
    return DefinitionCheck::kNoFields;
  }
  FileScan scan = ScanToEnd(fields);
  switch (scan.read) {
    case LineRead::kFailed:
      return DefinitionCheck::kNoFields;
    case LineRead::kTooLong:
      return DefinitionCheck::kRefused;
    default:
      break;
  }
  // With no column the statement would read "CREATE TABLE t (\n\n)".
  if (!scan.any_line) {
    std::fprintf(stderr, "\nBLAD: pusta definicja tabeli w pliku %s - pominieta.\n", fields_path.c_str());
    return DefinitionCheck::kRefused;
  }
  if (scan.utf8) {
    ReportUtf8(fields_path);
    return DefinitionCheck::kRefused;
  }
  for (const char* extension : {".Idx", ".Extra"}) {
    const std::string path = stem + extension;
    DefinitionFile other;
    if (!other.Open(path)) {
      continue;
    }
    scan = ScanToEnd(other);
    if (scan.read == LineRead::kTooLong) {
      return DefinitionCheck::kRefused;
    }
    if (scan.read == LineRead::kEnd && scan.utf8) {
      ReportUtf8(path);
      return DefinitionCheck::kRefused;
    }
  }
  return DefinitionCheck::kUsable;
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

LineRead CopyExtraStatements(std::FILE* out, const std::string& stem, std::string_view before,
                             std::string_view after) {
  const std::string path = stem + ".Extra";
  if (access(path.c_str(), R_OK) != 0) {
    return LineRead::kEnd;
  }
  DefinitionFile extra;
  if (!extra.Open(path)) {
    return LineRead::kFailed;
  }
  std::fwrite(before.data(), 1, before.size(), out);
  std::string line;
  LineRead read;
  while ((read = extra.Next(line)) == LineRead::kLine) {
    std::fwrite(line.data(), 1, line.size(), out);
    std::fputc('\n', out);
  }
  std::fwrite(after.data(), 1, after.size(), out);
  return read;
}

}  // namespace krx::schema
