/*
 * Checks which logins may name a file under res in the home directory: blanks, inner dots and
 * bytes above 0x7F pass, while an empty login, a leading dot, a slash or a control character is
 * refused. IsSafeFileLogin and UserFilePath must agree on each one.
 */
#include <gtest/gtest.h>

#include "app/session/user_files.h"

namespace krx {
namespace {

TEST(UserFilesTest, OnlyALoginThatStaysInResNamesAFile) {
  struct Case {
    const char* login;
    bool safe;
  };
  const Case cases[] = {
      {"jan", true},      {"JAN", true},   {"jan kowal", true}, {"\x9d\x86\x82", true},  // "Łće"
      {"a.b", true},      {"", false},     {".", false},        {"..", false},
      {".notes", false},  {"../x", false}, {"a/b", false},      {"/", false},
      {"a\tb", false},    {"a\nb", false}, {"a\x7f", false},    {"a\x1b[2J", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsSafeFileLogin(c.login), c.safe) << c.login;
    EXPECT_EQ(UserFilePath("/home/k", c.login, ".cfg").has_value(), c.safe) << c.login;
  }
  EXPECT_EQ(UserFilePath("/home/k", "jan", ".notes"), "/home/k/res/jan.notes");
}

}  // namespace
}  // namespace krx
