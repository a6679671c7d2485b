/*
 * Looks up and rewrites single key=value lines in files divided by [SECTION] headers. Reading and
 * writing both fold the names through Remember and build the path with FileName. Reading scans
 * forward to the header and then to the key. Writing copies the old file line by line into a
 * TempFile, changing one line on the way, and the result becomes visible only at the final
 * ReplaceTarget. Deleting is the same write with deleteMode_ set, which leaves the key's line out.
 */
#include "tesselkit/ini.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

// Case as the C locale has it: only the ASCII letters change.
std::string Upper(const char* text) {
  std::string out = text ? text : "";
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string Lower(const char* text) {
  std::string out = text ? text : "";
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string NumKey(long number) { return std::to_string(number); }

// A C stream closed on every way out.
class File {
 public:
  explicit File(FILE* stream) : stream_(stream) {}
  ~File() {
    if (stream_) std::fclose(stream_);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  FILE* get() const { return stream_; }

 private:
  FILE* stream_;
};

// One line without its newline; false at the end of the file. Lines of any
// length are read whole.
bool ReadLine(FILE* stream, std::string& line) {
  // A last line without a newline still counts: when the file ends in "a=1", the end is met with
  // "a=1" collected and the call returns true; the next call collects nothing and returns false.
  line.clear();
  int c;
  while ((c = std::getc(stream)) != EOF) {
    if (c == '\n') return true;
    line += static_cast<char>(c);
  }
  return !line.empty();
}

bool StartsWith(std::string_view line, std::string_view prefix) {
  return line.substr(0, prefix.size()) == prefix;
}

bool EndsWith(std::string_view line, std::string_view suffix) {
  return line.size() >= suffix.size() && line.substr(line.size() - suffix.size()) == suffix;
}

// The temporary file of a write: created exclusively beside the file, so no
// two writers share one and nobody can plant a link in its place.
class TempFile {
 public:
  explicit TempFile(const char* given) : path_(std::string(given) + ".XXXXXX.ini.tmp") {
    // The 8 is the length of ".ini.tmp", which mkstemps leaves alone while it replaces the six X
    // before it and writes the final name back into path_.
    const int fd = mkstemps(path_.data(), 8);
    if (fd < 0) return;
    exists_ = true;
    stream_ = fdopen(fd, "w");
    if (stream_ == nullptr) close(fd);
  }
  ~TempFile() {
    if (stream_) std::fclose(stream_);
    if (exists_) unlink(path_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  FILE* get() const { return stream_; }

  // Flushes to disk, sets 0660 and renames over target; on failure the
  // temporary file is removed and the target left alone.
  bool ReplaceTarget(const std::string& target) {
    FILE* stream = stream_;
    // Cleared at once because this method closes the stream itself; the destructor would otherwise
    // close it a second time.
    stream_ = nullptr;
    bool ok = std::fflush(stream) == 0 && !std::ferror(stream);
    ok = ok && fsync(fileno(stream)) == 0;
    ok = ok && fchmod(fileno(stream), 0660) == 0;
    // fclose stands before ok in the condition so that it runs even after an earlier step has
    // failed.
    ok = std::fclose(stream) == 0 && ok;
    if (ok && std::rename(path_.c_str(), target.c_str()) == 0) exists_ = false;
    return ok && !exists_;
  }

 private:
  std::string path_;
  FILE* stream_ = nullptr;
  bool exists_ = false;  // the temporary file is on disk and must go
};

void PutLine(FILE* out, std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), out);
  std::fputc('\n', out);
}

}  // namespace

TINIfile::TINIfile() = default;

TINIfile::TINIfile(bool nameIsComplete) : nameIsComplete_(nameIsComplete) {}

void TINIfile::ReleaseParts() {
  section_.clear();
  section_.shrink_to_fit();
  key_.clear();
  key_.shrink_to_fit();
  TObject::ReleaseParts();
}

void TINIfile::Remember(const char* section, const char* key) {
  section_ = Upper(section);
  key_ = Lower(key);
}

std::string TINIfile::FileName(const char* file) const {
  std::string name = file ? file : "";
  if (!nameIsComplete_) name += ".ini";
  return name;
}

int TINIfile::Read(const char* file, const char* section, const char* key, std::string& value) {
  value.clear();
  Remember(section, key);
  File in(std::fopen(FileName(file).c_str(), "r"));
  if (in.get() == nullptr) return -1;

  const std::string sectionLine = "[" + section_ + "]";
  std::string line;
  bool inSection = false;
  while (!inSection && ReadLine(in.get(), line)) {
    inSection = Upper(line.c_str()).find(sectionLine) != std::string::npos;
  }
  if (!inSection) return -1;

  const std::string keyPrefix = key_ + "=";
  while (ReadLine(in.get(), line)) {
    // The next header ends the search, so a key of the same name in a later section is not taken.
    if (StartsWith(line, "[")) return -1;
    if (StartsWith(line, keyPrefix)) {
      value = line.substr(keyPrefix.size());
      return 1;
    }
  }
  return -1;
}

int TINIfile::ReadNumKey(const char* file, const char* section, long number, std::string& value) {
  return Read(file, section, NumKey(number).c_str(), value);
}

int TINIfile::Write(const char* file, const char* section, const char* key, const char* value) {
  Remember(section, key);
  const std::string target = FileName(file);

  File in(std::fopen(target.c_str(), "r"));
  // A file that does not exist counts as empty and gets created. Any other failure to open stops
  // here, since going on would replace existing contents with a file holding just the new value.
  if (in.get() == nullptr && errno != ENOENT) return -1;

  TempFile temp(file ? file : "");
  FILE* out = temp.get();
  if (out == nullptr) return -1;

  std::string_view text = value ? value : "";
  text = text.substr(0, text.find_first_of("\r\n"));
  const std::string valueLine = key_ + "=" + std::string(text);
  const std::string sectionLine = "[" + section_ + "]";
  const std::string keyPrefix = key_ + "=";
  const bool keep = deleteMode_ == 0;

  std::string line;
  bool sectionFound = false;
  while (!sectionFound && in.get() && ReadLine(in.get(), line)) {
    PutLine(out, line);
    sectionFound = EndsWith(line, sectionLine);
  }
  if (sectionFound) {
    bool placed = false;
    // The line goes over the key's old line, before the next header, or after this loop at the end
    // of the file. With "[A]", "x=1", "[B]" in the file and y=2 written to A, y=2 lands between
    // x=1 and [B].
    while (!placed && ReadLine(in.get(), line)) {
      if (StartsWith(line, "[")) {
        if (keep) PutLine(out, valueLine);
        PutLine(out, line);
        placed = true;
      } else if (StartsWith(line, keyPrefix)) {
        if (keep) PutLine(out, valueLine);
        placed = true;
      } else {
        PutLine(out, line);
      }
    }
    if (!placed && keep) PutLine(out, valueLine);
    while (ReadLine(in.get(), line)) PutLine(out, line);
  } else if (keep) {
    PutLine(out, sectionLine);
    PutLine(out, valueLine);
  }
  // ReadLine reports a read error as the end of the file, so without this test a copy cut short
  // would replace the whole file.
  if (in.get() && std::ferror(in.get())) return -1;
  return temp.ReplaceTarget(target) ? 1 : -1;
}

int TINIfile::WriteNumKey(const char* file, const char* section, long number, const char* value) {
  return Write(file, section, NumKey(number).c_str(), value);
}

int TINIfile::DeleteKey(const char* file, const char* section, const char* key) {
  deleteMode_ = 1;
  // The blank is not written, as Write puts out no value line in this mode. The mode is reset
  // afterwards so that the next Write stores its value again.
  const int result = Write(file, section, key, " ");
  deleteMode_ = 0;
  return result;
}

int TINIfile::DeleteNumKey(const char* file, const char* section, long number) {
  return DeleteKey(file, section, NumKey(number).c_str());
}
