#include "ledger/import_match.h"

#include <utility>

namespace krx::ledger {

std::string SalesNumber(long number, std::string_view symbol, std::string_view index) {
  return std::to_string(number) + "/" + std::string(symbol) + "/" + std::string(index);
}

std::size_t CandidateMatcher::KeyHash::operator()(const Key& k) const {
  const std::hash<std::string_view> h;
  std::size_t seed = h(k.date);
  for (std::string_view part : {k.number, k.name}) seed ^= h(part) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
  return seed;
}

CandidateMatcher::CandidateMatcher(std::vector<ImportCandidate> candidates)
    : candidates_(std::move(candidates)), cancelled_(candidates_.size(), false), next_(candidates_.size(), kNone) {
  first_.reserve(candidates_.size());
  // Walked from the last, so that each key's queue ends up in the
  // candidates' order.
  for (std::size_t i = candidates_.size(); i-- > 0;) {
    const ImportCandidate& c = candidates_[i];
    auto [slot, added] = first_.try_emplace(Key{c.date, c.number, c.name}, i);
    if (!added) {
      next_[i] = slot->second;
      slot->second = i;
    }
  }
}

void CandidateMatcher::CancelBy(std::string_view date, std::string_view number, std::string_view name) {
  const auto found = first_.find(Key{date, number, name});
  if (found == first_.end() || found->second == kNone) return;
  cancelled_[found->second] = true;
  found->second = next_[found->second];
}

std::vector<ImportCandidate> CandidateMatcher::Remaining() && {
  std::vector<ImportCandidate> left;
  for (std::size_t i = 0; i < candidates_.size(); ++i) {
    if (!cancelled_[i]) left.push_back(std::move(candidates_[i]));
  }
  return left;
}

}  // namespace krx::ledger
