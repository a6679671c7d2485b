// Compare calls while a TLBCollection is filled with 20,000 list lines: a
// sorted insert must find its place by halving, at most 2 n log2 n calls,
// where walking from the first item costs about n^2 / 4.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tesselkit/collection.h"
#include "tesselkit/encoding.h"
#include "tesselkit/literal.h"

namespace {

long gCompares = 0;

class CountingLBCollection : public TLBCollection {
 public:
  int Compare(void* a, void* b) override {
    ++gCompares;
    return TLBCollection::Compare(a, b);
  }
};

}  // namespace

int main() {
  constexpr int kItems = 20000;
  gEncoding = encoding::kLatin2;
  const char* stems[] = {"Łódź"_cp852, "Kowalski"_cp852, "Żak"_cp852, "Źródło"_cp852, "Zając"_cp852,
                         "Lublin"_cp852, "Ćwik"_cp852, "Śliwa"_cp852};
  auto* list = new CountingLBCollection;
  unsigned seed = 12345;
  for (int i = 0; i < kItems; ++i) {
    seed = seed * 1103515245u + 12345u;
    char text[64];
    std::snprintf(text, sizeof text, "%s %05u", stems[(seed >> 16) % 8], (seed >> 8) % 100000);
    auto* item = new TLBItem;
    item->text = DupString(text);
    item->index = i;
    const int before = list->Count();
    list->Insert(item);
    if (list->Count() == before) item->DisposeObject(item);  // a refused duplicate stays ours
  }
  const double n = kItems;
  const long target = static_cast<long>(2 * n * std::log2(n));
  const double walk = n * n / 4;
  std::printf("items kept: %d\n", list->Count());
  std::printf("lb_collection_fill_compares %ld %ld %s (%.1f%% of target, %.2f%% of a walk from the first item)\n",
              gCompares, target, gCompares <= target ? "ok" : "MISSED", 100.0 * gCompares / target,
              100.0 * gCompares / walk);
  list->DisposeObject(list);
  return gCompares <= target ? 0 : 1;
}
