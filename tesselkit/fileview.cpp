/*
 * Turns a text file into lines, keeps the viewed window inside them and writes them out again in
 * converted form. Load fills the lines and the greatest width, which the caller passes to
 * HandleKey as limits. SaveCopy sends each line through ConvertLineForCopy, which looks up every
 * byte in a table built once per kind of encoding. The copy grows in a temporary file, so an
 * existing file at the target path stays whole until the final rename.
 */
#include "tesselkit/fileview.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "tesselkit/encoding.h"
#include "tesselkit/frame.h"
#include "tesselkit/polish.h"

namespace {

// The eighteen letters in the order of kPolishLetters, in Windows-1250.
constexpr unsigned char kCp1250Letters[kPolishLetterCount] = {
    0xB9, 0xE6, 0xEA, 0xB3, 0xF1, 0xF3, 0x9C, 0xBF, 0x9F,
    0xA5, 0xC6, 0xCA, 0xA3, 0xD1, 0xD3, 0x8C, 0xAF, 0x8F,
};

// What a byte of the preview is in the copy.
enum class Role { Plain, Blank, Rule };

struct CopyTable {
  unsigned char byte[256];
  Role role[256];
};

// Starts with every byte standing for itself and then overrides single entries, so a later step
// wins where two touch the same byte.
CopyTable MakeCopyTable(unsigned char encoding) {
  CopyTable table;
  for (int i = 0; i < 256; ++i) {
    table.byte[i] = static_cast<unsigned char>(i);
    table.role[i] = Role::Plain;
  }
  const bool iso = encoding == encoding::kIso88592;
  const unsigned char* letters = kPolishLetters[iso ? polish_row::kIso88592 : polish_row::kLatin2];
  for (int i = 0; i < kPolishLetterCount; ++i) table.byte[letters[i]] = kCp1250Letters[i];
  table.byte[static_cast<unsigned char>(',')] = ';';
  table.byte[static_cast<unsigned char>('.')] = ',';
  table.role[static_cast<unsigned char>('\'')] = Role::Blank;

  // The report's lines are the display's frame characters: the box
  // characters of code page 852, or in display mode 4 private codes that
  // stand for them (their bytes would be letters if read as code page
  // 852). Each is written as the box character of its frame position is,
  // so the copy is the same file in both modes: the single horizontal line
  // a blank, the other single lines separators, the double lines as they
  // are in code page 852.
  const unsigned char* lines = FrameSetFor(encoding);
  const unsigned char* boxes = FrameSetFor(encoding::kLatin2);
  for (int position = frame::kHLine; position <= frame::kDBottomRight; ++position) {
    // Frame positions count from one and the arrays from zero.
    const unsigned char line = lines[position - 1];
    table.byte[line] = boxes[position - 1];
    if (position == frame::kHLine) {
      table.role[line] = Role::Blank;
    } else if (position <= frame::kCross) {
      table.role[line] = Role::Rule;
    }
  }
  return table;
}

long FileSize(FILE* file) {
  struct stat info;
  // The size serves the progress report, so a failed fstat gives 0 and does not stop the reading.
  return fstat(fileno(file), &info) == 0 ? static_cast<long>(info.st_size) : 0;
}

}  // namespace

TFileLines::Status TFileLines::Load(const char* path,
                                    const std::function<void(long, long)>& progress) {
  // Cleared before the file is opened, so an unreadable path leaves an empty text and not the
  // previous one.
  lines.clear();
  width = 0;
  FILE* file = path ? std::fopen(path, "r") : nullptr;
  if (file == nullptr) return Status::Unreadable;
  const long total = FileSize(file);
  long done = 0;
  std::string line;
  char block[10000];
  Status status = Status::Read;
  std::size_t got;
  while (status == Status::Read && (got = std::fread(block, 1, sizeof block, file)) > 0) {
    done += static_cast<long>(got);
    std::size_t i = 0;
    while (i < got) {
      // Printable bytes are taken a run at a time.
      std::size_t run = i;
      while (run < got && static_cast<unsigned char>(block[run]) >= 32) ++run;
      // The line lives outside the block loop, so one that crosses a block boundary is joined from
      // its pieces.
      line.append(block + i, run - i);
      i = run;
      if (i == got) break;
      const char control = block[i++];
      if (control != '\n') continue;
      if (lines.size() == kViewerMaxLines) {
        status = Status::Truncated;
        break;
      }
      if (line.size() > width) width = line.size();
      lines.push_back(line);
      line.clear();
    }
    if (progress) progress(total, done);
  }
  std::fclose(file);
  return status;
}

bool TViewerPosition::HandleKey(unsigned key, std::size_t count, std::size_t width,
                                bool& moved) {
  using namespace viewer_key;
  const std::size_t oldTop = top, oldLeft = left;
  // The last top that still fills the window: 100 lines give 79, while 21 or fewer give 0. The
  // subtraction is guarded because the type is unsigned.
  const std::size_t lastTop = count > kViewerRows ? count - kViewerRows : 0;
  const std::size_t lastLeft = width > kViewerColumns ? width - kViewerColumns : 0;
  switch (key) {
    case kUp:
      if (top > 0) --top;
      break;
    case kDown:
      if (top + kViewerRows < count) ++top;
      break;
    case kPageUp:
      top = top > 20 ? top - 20 : 0;
      // A page moves 20 lines of the 21 shown, so one line stays in view; near the start it goes
      // to 0 without wrapping below it.
      break;
    case kPageDown:
      // With 100 lines the tops run 0, 20, 40, 60, 79, and another press stays at 79. A text
      // shorter than the window fails the test and does not move.
      if (top + kViewerRows <= count) top = std::min(top + 20, lastTop);
      break;
    case kHome:
      top = 0;
      break;
    case kEnd:
      top = lastTop;
      break;
    case kLeft:
    case kBackspace:
      if (left > 0) --left;
      break;
    case kRight:
      if (left < lastLeft) ++left;
      break;
    case kFirstColumn:
      left = 0;
      break;
    case kLastColumn:
      left = lastLeft;
      break;
    default:
      moved = false;
      return false;
  }
  moved = top != oldTop || left != oldLeft;
  return true;
}

std::string ViewerStatusText(const TViewerPosition& position, std::size_t count, char frame) {
  char text[96];
  // The lines count from one and the column from zero: the start of a 100-line text gives "
  // (1/21)/100 [0]" before the two frame characters.
  std::snprintf(text, sizeof text, " (%zu/%zu)/%zu [%zu]%c%c", position.top + 1,
                position.top + kViewerRows, count, position.left, frame, frame);
  return text;
}

std::string ConvertLineForCopy(std::string_view line, unsigned char encoding) {
  static const CopyTable kCp852Table = MakeCopyTable(encoding::kLatin2);
  static const CopyTable kIsoTable = MakeCopyTable(encoding::kIso88592);
  // Any encoding other than kIso88592 is converted with the code page 852 table.
  const CopyTable& table = encoding == encoding::kIso88592 ? kIsoTable : kCp852Table;
  std::string out;
  out.reserve(line.size());
  bool firstRule = true;
  for (char c : line) {
    const unsigned char byte = static_cast<unsigned char>(c);
    switch (table.role[byte]) {
      case Role::Plain:
        out += static_cast<char>(table.byte[byte]);
        break;
      case Role::Blank:
        out += ' ';
        break;
      case Role::Rule:
        // The opening border must not make an empty first column. Writing | for a vertical rule,
        // "|Sum|1.50|" becomes a blank, "Sum", a tab, "1,50" and a tab.
        out += firstRule ? ' ' : '\t';
        firstRule = false;
        break;
    }
  }
  return out;
}

std::string DefaultCopyName(const char* home, const char* title) {
  std::string name = title ? title : "";
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  return std::string(home ? home : "") + "/" + name + ".txt";
}

bool SaveCopy(const char* path, const std::vector<std::string>& lines, unsigned char encoding,
              const std::function<void(long, long)>& progress) {
  if (path == nullptr || *path == '\0') return false;
  // The temporary file sits in the target's directory because rename cannot cross file systems.
  std::string temp = std::string(path) + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  FILE* out = fdopen(fd, "w");
  if (out == nullptr) {
    // A failed fdopen does not take over the descriptor, so it is closed here.
    close(fd);
    unlink(temp.c_str());
    return false;
  }
  bool ok = true;
  const long total = static_cast<long>(lines.size());
  for (long i = 0; ok && i < total; ++i) {
    if (progress) progress(total, i);
    std::string converted = ConvertLineForCopy(lines[i], encoding);
    converted += "\r\n";
    ok = std::fwrite(converted.data(), 1, converted.size(), out) == converted.size();
  }
  // fclose stands first so that it runs even after a failed write. It also flushes the buffer, so
  // a full disk may show up only here.
  ok = std::fclose(out) == 0 && ok;
  // The copy is the user's own file: readable as any file they make.
  const mode_t mask = umask(0);
  // umask can be read only by setting it, so the old mask is put back at once. The chmod is needed
  // because mkstemp makes the file private to its owner; a mask of 022 gives 0644.
  umask(mask);
  ok = ok && chmod(temp.c_str(), 0666 & ~mask) == 0;
  ok = ok && std::rename(temp.c_str(), path) == 0;
  // After any failed step the temporary file goes and the file at path is untouched.
  if (!ok) unlink(temp.c_str());
  return ok;
}
