// The rule by which the invoice import skips what the ledger already holds,
// and the number it gives a sales invoice.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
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
// row costs one hash look-up however many candidates there are.
class CandidateMatcher {
 public:
  explicit CandidateMatcher(std::vector<ImportCandidate> candidates);

  void CancelBy(std::string_view date, std::string_view number, std::string_view name);
  // What no book row cancelled, in the candidates' order.
  std::vector<ImportCandidate> Remaining() &&;

 private:
  // Date, number and name of a candidate, viewing its own texts.
  struct Key {
    std::string_view date, number, name;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  std::vector<ImportCandidate> candidates_;
  std::vector<bool> cancelled_;
  // The queue of each key: its first waiting candidate here, the next one
  // of the same key in next_.
  std::unordered_map<Key, std::size_t, KeyHash> first_;
  std::vector<std::size_t> next_;
};

}  // namespace krx::ledger
