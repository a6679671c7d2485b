// The box that tells which account a grant lacks: it names the account
// whole and fits the message box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "admin/company_names.h"
#include "admin/host_access.h"
#include "tesselkit/literal.h"

namespace krx {
namespace {

// The lines as the box shows them: "^n" breaks, "^c" centres, "^x" is x.
std::vector<std::string> BoxLines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '^' || i + 1 == text.size()) {
      lines.back() += text[i];
      continue;
    }
    const char mark = text[++i];
    if (mark == 'n') {
      lines.emplace_back();
    } else if (mark != 'c') {
      lines.back() += mark;
    }
  }
  return lines;
}

TEST(MissingAccountTest, NamesTheAccountAndFitsTheBox) {
  struct Case {
    const char* user;
    const char* host;
    std::vector<std::string> account_lines;
  };
  const Case cases[] = {
      {"krxapp", "192.168.1.20", {"Brak konta 'krxapp'@'192.168.1.20'"}},
      // A full line, with a "^" shown as typed.
      {"krx", "a^b-5678901234567890", {"Brak konta 'krx'@'a^b-5678901234567890'"}},
      // Longer (here the longest host the form takes): the host goes on a
      // line of its own.
      {"krx", "stacja-magazynowa-007.firma.pl", {"Brak konta 'krx'@", "'stacja-magazynowa-007.firma.pl'"}},
  };
  for (const Case& c : cases) {
    const std::string text = MissingAccountText(c.user, c.host);
    const std::size_t message_lines = 5;  // between the box's frame and its button
    std::vector<std::string> lines = BoxLines(text);
    ASSERT_LE(lines.size(), message_lines) << text;
    for (const std::string& line : lines) EXPECT_LE(line.size(), kMessageLineWidth) << line;
    std::vector<std::string> expected = c.account_lines;
    for (const char* rest : {"Przed nadaniem dostępu administrator"_cp852, "serwera musi je założyć poleceniem"_cp852,
                             "CREATE USER ... IDENTIFIED BY ..."})
      expected.push_back(rest);
    EXPECT_EQ(lines, expected);
  }
}

}  // namespace
}  // namespace krx
