#pragma once
// What the text-file viewer does apart from drawing: reading a file into
// lines, moving over them with the keys, and saving a copy for a
// spreadsheet (Windows-1250 letters, tab-separated columns, decimal
// commas, CR LF line ends). The report preview shows every printout
// through it.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The viewer shows 21 lines of 78 characters.
inline constexpr int kViewerRows = 21;
inline constexpr int kViewerColumns = 78;
// More lines are not read; the viewer says the file was cut.
inline constexpr std::size_t kViewerMaxLines = 65535;

struct TFileLines {
  enum class Status { Read, Unreadable, Truncated };

  std::vector<std::string> lines;
  std::size_t width = 0;  // length of the longest line

  // Reads the file in blocks, reporting (file size, bytes read) after each.
  // Lines end at each line feed; bytes below 32 are dropped, and bytes
  // after the last line feed form no line. Past kViewerMaxLines the rest
  // is not read (Truncated).
  Status Load(const char* path,
              const std::function<void(long total, long done)>& progress = nullptr);
};

// The viewer's key codes.
namespace viewer_key {
constexpr unsigned kUp = 0x4800, kDown = 0x5000, kPageUp = 0x4900, kPageDown = 0x5100,
                   kHome = 0x4700, kEnd = 0x4F00, kLeft = 0x4B00, kBackspace = 0x0E08,
                   kRight = 0x4D00, kFirstColumn = 91, kLastColumn = 93, kEnter = 0x1C0D,
                   kInsert = 0x5200, kDelete = 0x5300;
}  // namespace viewer_key

// The first line and column shown. Each move stops at its limit.
struct TViewerPosition {
  std::size_t top = 0;
  std::size_t left = 0;

  // Applies a moving key for a text of `count` lines whose longest line
  // has `width` characters. True when the key is a moving key (handled),
  // whether or not it moved; `moved` tells whether the view changed.
  bool HandleKey(unsigned key, std::size_t count, std::size_t width, bool& moved);
};

// " (first/last)/count [left]" followed by two `frame` characters, as the
// bottom border shows it.
std::string ViewerStatusText(const TViewerPosition& position, std::size_t count, char frame);

// One line of the saved copy, without its line end: Polish letters of the
// display encoding (code page 852, or ISO-8859-2 in display mode 4) become
// Windows-1250, "," becomes ";", "." becomes ",", "'" and the horizontal
// rule become blanks; the first vertical rule or corner of the line becomes
// a blank and every later one a tab. The rules are the display's frame
// characters: in display mode 4 its private frame codes, which come out
// as the code page 852 box characters of the same frame positions would,
// so that a report gives the same copy in both modes. Text from the
// database counts as the display encoding's, as the preview shows it.
std::string ConvertLineForCopy(std::string_view line, unsigned char encoding);

// "<home>/<title>.txt", with "/" in the title made "_" so that the name
// stays in the home directory.
std::string DefaultCopyName(const char* home, const char* title);

// Writes the converted lines, each ended by CR LF, through a temporary file
// beside `path` that is renamed into place; false when the file cannot be
// made or written, and then nothing is left behind.
bool SaveCopy(const char* path, const std::vector<std::string>& lines, unsigned char encoding,
              const std::function<void(long total, long done)>& progress = nullptr);
