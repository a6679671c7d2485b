// Which logins may be given, and the notes file of a user: made from the
// template and moved with the login, in a scratch HOME.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "admin/user_notes.h"
#include "app/session/user_files.h"
#include "tesselkit/literal.h"
#include "tests/support/scratch.h"

namespace krx {
namespace {

namespace fs = std::filesystem;

TEST(UserLoginTest, RefusedLoginsNameTheCharacter) {
  struct Case {
    std::string login;
    const char* refusal;  // code page 852; null when the login may be given
  };
  const Case cases[] = {
      {"jan", nullptr},
      {"łukasz"_cp852, nullptr},
      {"x.y", nullptr},
      {"a-b_c", nullptr},
      {"", "^cLogin nie może być pusty."_cp852},
      {".x", "^cNiedozwolony znak na początku loginu: ."_cp852},
      {"a/b", "^cNiedozwolony znak w loginie: /"},
      {"a\tb", "^cNiedozwolony znak sterujący w loginie."_cp852},
      {"a\x7f", "^cNiedozwolony znak sterujący w loginie."_cp852},
      {"o'neil", "^cNiedozwolony znak w loginie: '"},
      {"a\"b", "^cNiedozwolony znak w loginie: \""},
      {"50%", "^cNiedozwolony znak w loginie: %"},
      {"a\\b", "^cNiedozwolony znak w loginie: \\"},
      // The first refused character is the one named.
      {"a%b'c", "^cNiedozwolony znak w loginie: %"},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> refusal = LoginRefusal(c.login);
    if (c.refusal == nullptr) {
      EXPECT_FALSE(refusal.has_value()) << c.login << ": " << *refusal;
      // A login that may be given always names its files.
      EXPECT_TRUE(UserFilePath("/home", c.login, ".notes")) << c.login;
    } else {
      EXPECT_EQ(refusal.value_or("(none)"), c.refusal) << c.login;
    }
  }
}

class NotesFileTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directory(res()); }
  fs::path res() const { return home_.path() / "res"; }
  std::string home() const { return home_.path().string(); }
  static void Write(const fs::path& p, const std::string& content) { std::ofstream(p, std::ios::binary) << content; }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  // Every file of res/ but the template, by name.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(res()))
      if (e.path().filename() != "user_notes") names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  TempDir home_;
};

TEST_F(NotesFileTest, TheTemplateIsCopiedUnchangedAndPrivately) {
  // Long lines, blank lines, Polish letters, no final line feed: byte for byte.
  const std::string content = std::string(300, 'x') + "\n\nZażółć"_cp852 + "\r\nkoniec";
  Write(res() / "user_notes", content);
  Write(res() / "jan.notes", "stare");
  CopyNotesTemplate(home(), "jan");
  EXPECT_EQ(Read(res() / "jan.notes"), content);
  EXPECT_EQ(fs::status(res() / "jan.notes").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Files(), std::vector<std::string>{"jan.notes"});
}

TEST_F(NotesFileTest, NoTemplateOrNoPlaceGivesNoFile) {
  CopyNotesTemplate(home(), "jan");
  EXPECT_TRUE(Files().empty());

  Write(res() / "user_notes", "notatki\n");
  CopyNotesTemplate(home(), "../jan");
  EXPECT_TRUE(Files().empty());
  // A file that cannot be replaced leaves no temporary file behind.
  fs::create_directory(res() / "jan.notes");
  CopyNotesTemplate(home(), "jan");
  EXPECT_EQ(Files(), std::vector<std::string>{"jan.notes"});
  EXPECT_TRUE(fs::is_directory(res() / "jan.notes"));
}

TEST_F(NotesFileTest, TheNotesFollowTheLogin) {
  struct Case {
    bool old_file;
    bool new_file;
  };
  for (const Case c : {Case{true, false}, Case{true, true}, Case{false, true}, Case{false, false}}) {
    fs::remove_all(res());
    fs::create_directory(res());
    if (c.old_file) Write(res() / "jan.notes", "jana");
    if (c.new_file) Write(res() / "janek.notes", "cudze");
    Write(res() / "jan.cfg", "ustawienia");
    MoveNotesFile(home(), "jan", "janek");
    std::vector<std::string> expected{"jan.cfg"};
    if (c.old_file) expected.push_back("janek.notes");
    EXPECT_EQ(Files(), expected) << c.old_file << c.new_file;
    if (c.old_file) {
      EXPECT_EQ(Read(res() / "janek.notes"), "jana");
    }
  }
}

}  // namespace
}  // namespace krx
