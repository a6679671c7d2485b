/*
 * Checks the rules by which invoices become ledger entries without a server: how a sales number is
 * composed, which candidates the book already holds, and how rows are packed into INSERT
 * statements. CandidateMatcher is given all candidates first, then one CancelBy per book row, and
 * only then is Remains asked about each index. The helper Left runs that sequence and returns the
 * addresses of what is left, in candidate order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ledger/import_match.h"
#include "ledger/invoice_import.h"

namespace krx::ledger {
namespace {

TEST(LedgerImport, SalesNumbers) {
  EXPECT_EQ(SalesNumber(-7, "HURT", "IDX/2025/A"), "-7/HURT/IDX/2025/A");
  EXPECT_EQ(SalesNumber(1234567890, "M1", "I"), "1234567890/M1/I");
  EXPECT_EQ(SalesNumber(1, "M1", ""), "1/M1/");
}

std::vector<std::string> Left(const std::vector<ImportCandidate>& candidates,
                              const std::vector<std::vector<std::string>>& book) {
  CandidateMatcher matcher(candidates);
  // A book row here is date, number and name, in that order.
  for (const auto& row : book) matcher.CancelBy(row[0], row[1], row[2]);
  std::vector<std::string> left;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (matcher.Remains(i)) left.push_back(candidates[i].address);
  }
  return left;
}

// Candidates are told apart by their address, which plays no part in the rule.
ImportCandidate C(const char* date, const char* number, const char* name, const char* tag, double amount = 1) {
  return {date, number, name, tag, amount};
}

// Candidate and book row match when date, number and name are all equal, byte for byte; the amount
// is ignored. One book row cancels at most one candidate, the earliest still standing, and surplus
// rows do nothing. The three values are compared separately: "1/M1/IF" + "irma" joins to the same
// text as "1/M1/I" + "Firma", yet must not match.
TEST(LedgerImport, DuplicateRule) {
  const std::vector<std::string> same = {"2026-12-01", "1/M1/I", "Firma"};
  struct Case {
    const char* what;
    std::vector<ImportCandidate> candidates;
    std::vector<std::vector<std::string>> book;
    std::vector<std::string> left;
  } const cases[] = {
      {"three equal book rows cancel both equal candidates",
       {C("2026-12-01", "1/M1/I", "Firma", "a"), C("2026-12-01", "1/M1/I", "Firma", "b")},
       {same, same, same},
       {}},
      {"one book row cancels the first of two equal candidates",
       {C("2026-12-01", "1/M1/I", "Firma", "a"), C("2026-12-01", "1/M1/I", "Firma", "b")},
       {same},
       {"b"}},
      {"a hand-typed entry with the same three values counts as imported",
       {C("2026-12-01", "1/M1/I", "Firma", "a")},
       {same},
       {}},
      {"another amount still matches",
       {C("2026-12-01", "1/M1/I", "Firma", "a", 999.99)},
       {same},
       {}},
      {"a trailing blank in the name makes it different",
       {C("2026-12-01", "1/M1/I", "Firma ", "a")},
       {same},
       {"a"}},
      {"another date or number makes it different",
       {C("2026-12-02", "1/M1/I", "Firma", "a"), C("2026-12-01", "1/M1/J", "Firma", "b")},
       {same},
       {"a", "b"}},
      {"no key is made of two others' parts",
       {C("2026-12-01", "1/M1/IF", "irma", "a")},
       {{"2026-12-01", "1/M1/I", "Firma"}},
       {"a"}},
      {"candidate order kept",
       {C("2026-12-03", "3", "C", "c"), C("2026-12-01", "1/M1/I", "Firma", "x"), C("2026-12-01", "1", "A", "a"),
        C("2026-12-02", "2", "B", "b")},
       {same},
       {"c", "a", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Left(c.candidates, c.book), c.left);
  }
}

// "H " is the head; rows of 3 bytes joined by ",": one row makes a 5-byte
// statement, two 9, three 13.
TEST(LedgerImport, MultiRowInsertsKeepEachStatementWithinTheLimit) {
  const std::vector<std::string> three = {"(1)", "(2)", "(3)"};
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    std::size_t limit;
    std::vector<std::string> statements;
  } const cases[] = {
      {"nothing to send", {}, 100, {}},
      {"all in one", three, 13, {"H (1),(2),(3)"}},
      {"a byte short of three", three, 12, {"H (1),(2)", "H (3)"}},
      {"exactly two", three, 9, {"H (1),(2)", "H (3)"}},
      {"one each", three, 8, {"H (1)", "H (2)", "H (3)"}},
      {"a row too long alone", {"(1)", "(22222)", "(3)"}, 8, {"H (1)", "H (22222)", "H (3)"}},
  };
  // The limit is inclusive: 13 bytes take all three rows, 12 only two. A row that cannot fit even
  // alone is still sent, in a statement of its own: "H (22222)" has 9 bytes against a limit of 8.
  // No rows give no statement, never a bare head.
  for (const Case& c : cases) EXPECT_EQ(MultiRowInserts("H ", c.rows, c.limit), c.statements) << c.what;
}

}  // namespace
}  // namespace krx::ledger
