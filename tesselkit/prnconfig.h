#pragma once
// The printer configuration file ("./cfg": sections "1" to "5" with
// systemname, username, lpp and profilename) and the printer profiles in
// the directory beside it ("%s_def/%s"): the print command, the byte codes
// of the report's control words, the initialisation, end and line-feed
// codes, and the character map. Profiles are installation data; the
// programs create the directory but no profile.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One substitution of the character map: `source` is sent as `target`.
struct TCharMapItem {
  std::uint8_t source = 0;
  std::uint8_t target = 0;
};

// The control words 1 to 16 in order, as named in a profile's CONTROL
// section.
inline constexpr int kControlCodeCount = 16;
extern const char* const kControlCodeKeys[kControlCodeCount];

// A printer's section and profile, as a print job loads them.
struct TPrinterSettings {
  std::string queue;        // systemname
  std::string userName;     // username
  int linesPerPage = 0;     // lpp
  std::string profileName;  // profilename
  std::string program = "lpr";
  std::array<std::vector<std::uint8_t>, kControlCodeCount> codes;
  std::vector<std::uint8_t> initCode;
  std::vector<std::uint8_t> endCode;
  std::vector<std::uint8_t> lineFeed{10};
  std::vector<TCharMapItem> charMap;  // ascending by source
};

// Value limits of a profile; values beyond are ignored.
inline constexpr std::size_t kMaxControlBytes = 19;
inline constexpr std::size_t kMaxInitBytes = 99;
inline constexpr std::size_t kMaxLineFeedBytes = 20;

// Decimal byte values separated by any of " ,./;:"; empty pieces are
// skipped, a piece that is no number gives 0, each value keeps its low
// eight bits. 255 ends the list; at most `limit` values are kept.
std::vector<std::uint8_t> ParseByteList(const std::string& text, std::size_t limit);

// A queue or profile name reaches a command line or a path: one holding
// "/" or a control character is refused.
bool IsSafePrinterName(const std::string& name);

// Whether the file can be opened for reading.
bool IsReadableFile(const char* path);

// The profile directory of a configuration file ("%s_def").
std::string ProfileDirectory(const char* configPath);

// Reads systemname, username, lpp and profilename of section `section`
// ("%d"); missing keys leave their fields empty or 0.
void ReadPrinterSection(const char* configPath, int section, TPrinterSettings& settings);

// Why a profile could not be loaded.
enum class ProfileStatus { Loaded, BadName, Unreadable, WorldWritable };

// Loads the profile named by settings.profileName: the program (an empty
// one keeps "lpr"), the sixteen codes, initcode, endcode, linefeed (empty:
// the byte 10) and the MAP keys 1 to 254 with nonzero values. The name is
// checked first, and a profile anyone may write is refused, since its
// program is run.
ProfileStatus LoadPrinterProfile(const char* configPath, TPrinterSettings& settings);

// When the configuration file cannot be read: creates the profile
// directory (mode 0700; an existing one stays) and writes section "1" with
// systemname=default, username=default, lpp=65, profilename=DeskJet.
// Returns whether the file can be read afterwards.
bool EnsurePrinterConfig(const char* configPath);

// The user names of sections "1" to "5"; a missing key gives "".
std::array<std::string, 5> PrinterUserNames(const char* configPath);
