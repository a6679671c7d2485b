/*
 * Matches import candidates against book rows through an open-addressed hash table. The
 * constructor links the candidates of equal date, number and name into one queue per key; CancelBy
 * then takes the head off its key's queue, and Remains reads the outcome.
 */
#include "ledger/import_match.h"

#include <functional>

namespace krx::ledger {

std::string SalesNumber(long number, std::string_view symbol, std::string_view index) {
  return std::to_string(number) + "/" + std::string(symbol) + "/" + std::string(index);
}

namespace {

std::uint32_t KeyHash(std::string_view date, std::string_view number, std::string_view name) {
  const std::hash<std::string_view> h;
  std::size_t seed = h(date);
  for (std::string_view part : {number, name}) seed ^= h(part) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
  return static_cast<std::uint32_t>(seed ^ (seed >> 32));
}

}  // namespace

CandidateMatcher::CandidateMatcher(const std::vector<ImportCandidate>& candidates)
    : candidates_(candidates), cancelled_(candidates.size(), false), next_(candidates.size(), kNone) {
  // The table doubles until two thirds of it hold all candidates: 11 of them need 33, 2 * 16 is
  // only 32, so it gets 32 slots. The free slots are what ends the probing in Find for an unknown
  // key.
  std::size_t size = 16;
  while (2 * size < 3 * candidates.size()) size *= 2;
  table_.assign(size, Slot{0, kNone, kNone});
  // Walked from the last, so that each key's queue ends up in the
  // candidates' order.
  for (std::size_t i = candidates.size(); i-- > 0;) {
    const ImportCandidate& c = candidates[i];
    const auto index = static_cast<std::uint32_t>(i);
    const std::uint32_t hash = KeyHash(c.date, c.number, c.name);
    Slot& slot = Find(hash, c.date, c.number, c.name);
    if (slot.holder == kNone) {
      slot = Slot{hash, index, index};
    } else {
      // With equal candidates 2 and 5, 5 is queued first; 2 then goes before it, with next_[2] =
      // 5.
      next_[i] = slot.first;
      slot.first = index;
    }
  }
}

CandidateMatcher::Slot& CandidateMatcher::Find(std::uint32_t hash, std::string_view date, std::string_view number,
                                               std::string_view name) {
  const std::size_t mask = table_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    Slot& slot = table_[at];
    // A slot whose queue has run out keeps its holder, so keys stored further along the probe are
    // still found.
    if (slot.holder == kNone) return slot;
    if (slot.hash != hash) continue;
    const ImportCandidate& c = candidates_[slot.holder];
    if (c.date == date && c.number == number && c.name == name) return slot;
  }
}

void CandidateMatcher::CancelBy(std::string_view date, std::string_view number, std::string_view name) {
  Slot& slot = Find(KeyHash(date, number, name), date, number, name);
  if (slot.first == kNone) return;  // no such key, or none of it left
  cancelled_[slot.first] = true;
  slot.first = next_[slot.first];
}

}  // namespace krx::ledger
