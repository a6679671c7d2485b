// The rule by which the invoice import skips what the ledger already holds,
// and the number it gives a sales invoice.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace krx::ledger {

// One invoice the import may book: date (SQL form as the server gave it),
// document number, the counterparty's name and address, the gross amount.
struct ImportCandidate {
  std::string date, number, name, address;
  double amount = 0;
};

// "%ld/%s/%s": the invoice number, the warehouse symbol and the document
// index.
std::string SalesNumber(long number, std::string_view symbol, std::string_view index);

// The candidates of one kind less those the book holds. Each book row, in
// the order the server gives them, cancels the first remaining candidate
// equal to it byte for byte in date, number and name; so n equal book rows
// cancel n equal candidates, and amounts, address and description play no
// part. The candidates of one key wait in a queue in their order, so a book
// row costs one look-up however many candidates there are; the look-up
// table is a flat array of small slots, which stays in the processor's
// cache for a large book.
class CandidateMatcher {
 public:
  // `candidates` is read, not copied: it must outlive the matcher.
  explicit CandidateMatcher(const std::vector<ImportCandidate>& candidates);

  void CancelBy(std::string_view date, std::string_view number, std::string_view name);
  // Whether candidate `index` is still to be booked.
  bool Remains(std::size_t index) const { return !cancelled_[index]; }

 private:
  // One key: its hash, a candidate holding it (to compare with) and the
  // first candidate still waiting under it; empty while `holder` is kNone.
  struct Slot {
    std::uint32_t hash;
    std::uint32_t holder;
    std::uint32_t first;
  };
  static constexpr std::uint32_t kNone = UINT32_MAX;

  // The slot of the key, or the empty slot where it would go.
  Slot& Find(std::uint32_t hash, std::string_view date, std::string_view number, std::string_view name);

  const std::vector<ImportCandidate>& candidates_;
  std::vector<bool> cancelled_;
  std::vector<Slot> table_;  // a power of two, at most two thirds full
  // The next candidate of the same key, in the candidates' order.
  std::vector<std::uint32_t> next_;
};

}  // namespace krx::ledger
