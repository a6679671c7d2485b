// The stock and sales reports' documents for the C++ server tests: the
// statements of tests/support/stock_fixture.sql, the file the screen tests
// load whole through stock_checks.add_stock_fixture(). One statement per
// ";" at a line's end, "#" lines skipped; run them in order on one
// connection, since later ones read the @ variables of earlier ones.
#pragma once

#include <fstream>
#include <string>
#include <vector>

namespace krx::testsupport {

inline std::vector<std::string> StockFixtureStatements() {
  std::ifstream in(KRX_SOURCE_DIR "/tests/support/stock_fixture.sql");
  std::string text, line;
  while (std::getline(in, line))
    if (!line.empty() && line[0] != '#') text += line + "\n";
  std::vector<std::string> statements;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find(";\n", start)) != std::string::npos; start = end + 2)
    statements.push_back(text.substr(start, end - start));
  return statements;
}

}  // namespace krx::testsupport
