/*
 * Reads and creates the printer configuration and loads the profiles it refers to.
 * ReadPrinterSection fills the basic fields of a TPrinterSettings, and LoadPrinterProfile then
 * uses its profileName to find and read the profile, so they must be called in that order. Files
 * are read through TINIfile objects held by a disposing pointer, and code lists go through
 * ParseByteList.
 */
#include "tesselkit/prnconfig.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "tesselkit/ini.h"
#include "tesselkit/numtext.h"

// The position is the index into TPrinterSettings::codes: "italic_on" at 2 fills codes[2].
// Reordering the names would attach codes to the wrong control words.
const char* const kControlCodeKeys[kControlCodeCount] = {
    "bold_on",   "bold_off",   "italic_on", "italic_off", "condensed_on", "condensed_off",
    "elite_on",  "elite_off",  "draft_on",  "draft_off",  "nlq_on",       "nlq_off",
    "font1_on",  "font1_off",  "font2_on",  "font2_off",
};

namespace {

// Lets unique_ptr end the object through DisposeObject instead of a plain delete, on every return
// path.
struct Disposer {
  void operator()(TObject* object) const { object->DisposeObject(object); }
};

// Both files are read with their names as given: no ".ini" is added.
std::unique_ptr<TINIfile, Disposer> OpenIni() {
  return std::unique_ptr<TINIfile, Disposer>(new TINIfile(true));
}

std::string ReadValue(TINIfile& ini, const char* file, const char* section, const char* key) {
  std::string value;
  ini.Read(file, section, key, value);
  return value;
}

}  // namespace

// "27, 69" gives 27 and 69, the empty piece between comma and blank being skipped; "27,255,5"
// gives just 27.
std::vector<std::uint8_t> ParseByteList(const std::string& text, std::size_t limit) {
  std::vector<std::uint8_t> bytes;
  std::size_t pos = 0;
  while (pos < text.size()) {
    // Without a further separator the search returns npos, which min turns into the end of the
    // text.
    const std::size_t end = std::min(text.find_first_of(" ,./;:", pos), text.size());
    if (end > pos) {
      // The cast comes before the test for 255, so 300 is stored as 44 and 511 ends the list as
      // 255 does.
      const std::uint8_t byte = static_cast<std::uint8_t>(TextToInt(text.substr(pos, end - pos).c_str()));
      if (byte == 255) break;
      if (bytes.size() < limit) bytes.push_back(byte);
    }
    pos = end + 1;
  }
  return bytes;
}

// An empty name passes, so callers test for that themselves. The unsigned char keeps bytes above
// 127 from turning negative and being refused as control characters.
bool IsSafePrinterName(const std::string& name) {
  for (unsigned char c : name) {
    if (c == '/' || c < 32 || c == 127) return false;
  }
  return true;
}

bool IsReadableFile(const char* path) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  // A directory can be opened for reading too; the S_ISREG test turns it away.
  const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  close(fd);
  return regular;
}

// "./cfg" gives "./cfg_def"; a null path gives "_def".
std::string ProfileDirectory(const char* configPath) {
  return std::string(configPath ? configPath : "") + "_def";
}

void ReadPrinterSection(const char* configPath, int section, TPrinterSettings& settings) {
  auto ini = OpenIni();
  const std::string name = std::to_string(section);
  settings.queue = ReadValue(*ini, configPath, name.c_str(), "systemname");
  settings.userName = ReadValue(*ini, configPath, name.c_str(), "username");
  // A missing lpp becomes 0, which PrintJob refuses with a message.
  settings.linesPerPage = TextToByte(ReadValue(*ini, configPath, name.c_str(), "lpp").c_str());
  settings.profileName = ReadValue(*ini, configPath, name.c_str(), "profilename");
}

ProfileStatus LoadPrinterProfile(const char* configPath, TPrinterSettings& settings) {
  // The name becomes part of a path, so it is checked before the path is built. This and the other
  // refusals below return before any field of `settings` is changed.
  if (settings.profileName.empty() || !IsSafePrinterName(settings.profileName)) {
    return ProfileStatus::BadName;
  }
  const std::string path = ProfileDirectory(configPath) + "/" + settings.profileName;
  if (!IsReadableFile(path.c_str())) return ProfileStatus::Unreadable;
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return ProfileStatus::Unreadable;
  if (info.st_mode & S_IWOTH) return ProfileStatus::WorldWritable;

  auto ini = OpenIni();
  const char* file = path.c_str();
  settings.program = ReadValue(*ini, file, "SYSTEM", "program");
  // Assigned here because the empty value just read has replaced the member's default.
  if (settings.program.empty()) settings.program = "lpr";
  for (int i = 0; i < kControlCodeCount; ++i) {
    settings.codes[i] = ParseByteList(ReadValue(*ini, file, "CONTROL", kControlCodeKeys[i]),
                                      kMaxControlBytes);
  }
  settings.initCode = ParseByteList(ReadValue(*ini, file, "CONTROL", "initcode"), kMaxInitBytes);
  settings.endCode = ParseByteList(ReadValue(*ini, file, "CONTROL", "endcode"), kMaxInitBytes);
  settings.lineFeed =
      ParseByteList(ReadValue(*ini, file, "CONTROL", "linefeed"), kMaxLineFeedBytes);
  if (settings.lineFeed.empty()) settings.lineFeed = {10};

  // Entries are appended, so a second load into the same settings would otherwise keep the old
  // map. Counting upwards gives the ascending order by source.
  settings.charMap.clear();
  for (int code = 1; code <= 254; ++code) {
    std::string value;
    if (ini->ReadNumKey(file, "MAP", code, value) != 1) continue;
    const std::uint8_t target = TextToByte(value.c_str());
    // A target of 0 adds no entry for that code.
    if (target != 0) settings.charMap.push_back({static_cast<std::uint8_t>(code), target});
  }
  return ProfileStatus::Loaded;
}

bool EnsurePrinterConfig(const char* configPath) {
  // An existing readable file is left as it is, even if sections are missing.
  if (IsReadableFile(configPath)) return true;
  const std::string directory = ProfileDirectory(configPath);
  // A directory that cannot be made only leaves the profile list empty.
  mkdir(directory.c_str(), 0700);
  auto ini = OpenIni();
  ini->Write(configPath, "1", "systemname", "default");
  ini->Write(configPath, "1", "username", "default");
  ini->Write(configPath, "1", "lpp", "65");
  ini->Write(configPath, "1", "profilename", "DeskJet");
  return IsReadableFile(configPath);
}

std::array<std::string, 5> PrinterUserNames(const char* configPath) {
  std::array<std::string, 5> names;
  auto ini = OpenIni();
  for (int i = 0; i < 5; ++i) {
    // Index 0 is section "1", matching the printer + 1 that PrintJob passes to ReadPrinterSection.
    names[i] = ReadValue(*ini, configPath, std::to_string(i + 1).c_str(), "username");
  }
  return names;
}
