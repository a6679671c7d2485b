// How filling a history list grows: N and 2N random Polish names added one
// by one, as the customer and goods pick lists are filled row by row. Twice
// the names must take at most 2.3 times as long, so every insert finds its
// place by halving instead of walking the list. The order is checked too:
// by Polish collation, the newest first among equal texts.

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/best_of_turns.h"
#include "tesselkit/group.h"
#include "tesselkit/history.h"
#include "tesselkit/literal.h"
#include "tesselkit/polish.h"

namespace {

constexpr int kNames = 10000;
constexpr double kTargetRatio = 2.3;

std::vector<std::string> RandomNames(int count, unsigned seed) {
  const char* syllables[] = {"ka", "ło"_cp852, "ść"_cp852, "ma", "rze", "żó"_cp852, "wi", "ąb"_cp852, "no", "ęt"_cp852,
                             "Bo", "Łu"_cp852, "Śl"_cp852, "Al", "Zb", "Ko", "Pi", "Ćw"_cp852};
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(syllables)) - 1);
  std::uniform_int_distribution<int> length(2, 5);
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    std::string name;
    for (int n = length(random); n > 0; --n) name += syllables[pick(random)];
    names.push_back(name);
  }
  return names;
}

struct Fill {
  TGroup* dialog = new TGroup(TRectangle(0, 0, 60, 20));
  TInputLine* line = new TInputLine(TRectangle(1, 1, 40, 1), 40);
  THistory* history = new THistory(TRectangle(41, 1, 43, 1), line);
  Fill() {
    dialog->Insert(line);
    dialog->Insert(history);
  }
  ~Fill() { dialog->DisposeObject(dialog); }
};

double FillSeconds(const std::vector<std::string>& names) {
  Fill fill;
  const double start = krx::bench::ThreadSeconds();
  for (const std::string& name : names) fill.history->AddText(name.c_str(), 0);
  fill.history->Items();
  return krx::bench::ThreadSeconds() - start;
}

// The order a walk from the first item would give.
bool OrderHolds(const std::vector<std::string>& names) {
  Fill fill;
  for (const std::string& name : names) fill.history->AddText(name.c_str(), 0);
  TCollection* items = fill.history->Items();
  for (int i = 1; i < items->Count(); ++i) {
    auto* a = static_cast<TLBItem*>(items->ItemAt(i - 1));
    auto* b = static_cast<TLBItem*>(items->ItemAt(i));
    const int order = PolishCompare(a->text, b->text);
    if (order > 0 || (order == 0 && a->index < b->index)) return false;
  }
  return true;
}

}  // namespace

int main() {
  krx::bench::KeepFreedMemory();
  gEncoding = encoding::kLatin2;
  const std::vector<std::string> small = RandomNames(kNames, 1);
  const std::vector<std::string> large = RandomNames(2 * kNames, 2);
  const krx::bench::BestTimes best =
      krx::bench::BestOfTurns([&] { return FillSeconds(small); }, [&] { return FillSeconds(large); }, 201);
  const double ratio = best.second / best.first;
  const bool ordered = OrderHolds(RandomNames(2000, 3));
  const bool ok = ratio <= kTargetRatio && ordered;
  std::printf("history_fill_ratio %.2f %.1f %s (N: %.1f ms, 2N: %.1f ms, %d fills a sample, order %s)\n", ratio,
              kTargetRatio, ok ? "ok" : "MISSED", best.first * 1e3, best.second * 1e3, best.runsPerSample,
              ordered ? "kept" : "BROKEN");
  return ok ? 0 : 1;
}
