// Printer profiles and the printer configuration file: byte lists, the
// profile keys, the character map, and the default configuration.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tesselkit/prnconfig.h"
#include "tests/tesselkit/print_fakes.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

}  // namespace

// Checks how printer settings are read from text: number lists become control bytes, a profile
// file under "<cfg>_def" fills a TPrinterSettings, and a missing configuration is created with
// defaults. The tests go from the list parser to the profile loader, whose code keys hold such
// lists, and then to the configuration that names a profile. A profile test makes the "_def"
// directory itself, writes the file there and sets profileName before it calls LoadPrinterProfile,
// which finds the file by that name.
TEST(PrinterProfile, ByteListsSplitOnEverySeparatorAndStopAt255) {
  struct Case {
    const char* text;
    std::size_t limit;
    Bytes expected;
  };
  // A number keeps only its low byte and an item that is no number counts as 0, so "256,x,7" gives
  // 0, 0, 7. Empty items between separators are dropped, and 255 ends the list without being
  // stored.
  const Case cases[] = {
      {"27,69", 19, {27, 69}},
      {"27 69", 19, {27, 69}},
      {"27;69", 19, {27, 69}},
      {"27.69/1:2", 19, {27, 69, 1, 2}},
      {",,27,, ,69,", 19, {27, 69}},
      {"27,255,69", 19, {27}},
      {"511,1", 19, {}},    // 511 has the low byte 255
      {"256,x,7", 19, {0, 0, 7}},
      {"1,2,3,4,5", 3, {1, 2, 3}},
      {"", 19, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseByteList(c.text, c.limit), c.expected);
  }
  std::string many;
  for (int i = 0; i < 150; ++i) many += "1,";
  EXPECT_EQ(ParseByteList(many, kMaxControlBytes).size(), 19u);
  EXPECT_EQ(ParseByteList(many, kMaxInitBytes).size(), 99u);
  EXPECT_EQ(ParseByteList(many, kMaxLineFeedBytes).size(), 20u);
}

TEST(PrinterProfile, LoadsProgramCodesLineFeedAndMap) {
  TempDir dir;
  const std::string cfg = dir / "cfg";
  ASSERT_EQ(mkdir((cfg + "_def").c_str(), 0700), 0);
  std::string control = "bold_on=27,69\ncondensed_off=18\ninitcode=27;64\nendcode=12\n";
  // Writes "font2_off=7" and then ",7" 29 times, so the key holds 30 values and the load has to
  // cut them to the 19 expected in codes[15].
  for (int i = 0; i < 30; ++i) control += i ? ",7" : "font2_off=7";
  WriteAll(cfg + "_def/P", "[SYSTEM]\nprogram=/usr/local/bin/druk -o raw\n[CONTROL]\n" + control +
                               "\nlinefeed=13,10\n[MAP]\n165=134\n134=0\n200=300\n1=2\n");
  TPrinterSettings s;
  s.profileName = "P";
  ASSERT_EQ(LoadPrinterProfile(cfg.c_str(), s), ProfileStatus::Loaded);
  EXPECT_EQ(s.program, "/usr/local/bin/druk -o raw");
  EXPECT_EQ(s.codes[0], (Bytes{27, 69}));
  EXPECT_EQ(s.codes[5], (Bytes{18}));
  EXPECT_EQ(s.codes[15].size(), 19u);
  EXPECT_TRUE(s.codes[1].empty());
  EXPECT_EQ(s.initCode, (Bytes{27, 64}));
  EXPECT_EQ(s.endCode, (Bytes{12}));
  EXPECT_EQ(s.lineFeed, (Bytes{13, 10}));
  // Ascending by source; a zero target is no entry; 300 reads as 255.
  ASSERT_EQ(s.charMap.size(), 3u);
  EXPECT_EQ(s.charMap[0].source, 1);
  EXPECT_EQ(s.charMap[1].source, 165);
  EXPECT_EQ(s.charMap[1].target, 134);
  EXPECT_EQ(s.charMap[2].target, 255);

  // An empty program and line feed keep "lpr" and the byte 10.
  WriteAll(cfg + "_def/Q", "[SYSTEM]\nprogram=\n[CONTROL]\nlinefeed=\n");
  TPrinterSettings q;
  q.profileName = "Q";
  ASSERT_EQ(LoadPrinterProfile(cfg.c_str(), q), ProfileStatus::Loaded);
  EXPECT_EQ(q.program, "lpr");
  EXPECT_EQ(q.lineFeed, (Bytes{10}));
  EXPECT_TRUE(q.charMap.empty());
}

TEST(PrinterProfile, NamesThatLeaveTheDirectoryAndOpenProfilesAreRefused) {
  TempDir dir;
  const std::string cfg = dir / "cfg";
  ASSERT_EQ(mkdir((cfg + "_def").c_str(), 0700), 0);
  WriteAll(dir / "elsewhere", "[SYSTEM]\nprogram=touch pwned\n");
  WriteAll(cfg + "_def/Open", "[SYSTEM]\nprogram=lpr\n");
  // chmod is not subject to the umask, so the write bit for others in 0646 is set whatever the
  // environment. The profile itself is well formed, and its mode alone causes the refusal.
  chmod((cfg + "_def/Open").c_str(), 0646);
  struct Case {
    const char* name;
    ProfileStatus status;
  };
  // "../elsewhere" resolves to a file that exists and is well formed, so BadName there comes from
  // the name and not from a failed open.
  const Case cases[] = {
      {"../elsewhere", ProfileStatus::BadName}, {"", ProfileStatus::BadName},
      {"a\tb", ProfileStatus::BadName},         {"Missing", ProfileStatus::Unreadable},
      {"Open", ProfileStatus::WorldWritable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPrinterSettings s;
    s.profileName = c.name;
    EXPECT_EQ(LoadPrinterProfile(cfg.c_str(), s), c.status);
    EXPECT_EQ(s.program, "lpr");
  }
  // Quotes, spaces and shell characters pass this check, so a name that passes can still hold them
  // when it reaches a command line.
  EXPECT_TRUE(IsSafePrinterName("x;touch pwned $(a) `b` 'c' \"d\" |e"));
  EXPECT_FALSE(IsSafePrinterName("a/b"));
  EXPECT_FALSE(IsSafePrinterName("a\nb"));
}

TEST(PrinterConfig, MissingFileIsCreatedWithDefaultsAndAPrivateProfileDirectory) {
  TempDir dir;
  const std::string cfg = dir / "cfg";
  ASSERT_TRUE(EnsurePrinterConfig(cfg.c_str()));
  struct stat info;
  ASSERT_EQ(stat((cfg + "_def").c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  TPrinterSettings s;
  ReadPrinterSection(cfg.c_str(), 1, s);
  EXPECT_EQ(s.queue, "default");
  EXPECT_EQ(s.userName, "default");
  EXPECT_EQ(s.linesPerPage, 65);
  EXPECT_EQ(s.profileName, "DeskJet");
  const auto names = PrinterUserNames(cfg.c_str());
  EXPECT_EQ(names[0], "default");
  EXPECT_EQ(names[2], "");

  // An existing file is left as it is.
  WriteAll(cfg, "[1]\nsystemname=kolejka\n");
  ASSERT_TRUE(EnsurePrinterConfig(cfg.c_str()));
  EXPECT_EQ(ReadAll(cfg), "[1]\nsystemname=kolejka\n");
}
