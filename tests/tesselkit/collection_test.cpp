/*
 * Checks the collections' index bounds, cursor, sort order and, above all, who owns an item. Items
 * count their own release in the shared gFreed, and the test subclasses override Error to count
 * refusals, so a test can tell a refused item from a freed one. An accepted item goes when the
 * collection is disposed of; a refused one is still the test's to release. Tests that look at
 * gFreed reset it just before the step they measure.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tesselkit/collection.h"
#include "tesselkit/literal.h"

namespace {

int gFreed = 0;

// Its ReleaseParts counts the release and then calls the base, so gFreed shows how many Items were
// disposed of since the last reset.
struct Item : TObject {
  int value;
  explicit Item(int v) : value(v) {}
  void ReleaseParts() override {
    ++gFreed;
    TObject::ReleaseParts();
  }
};

// Counts Error calls; compares Items by value.
struct Numbers : TSortedCollection {
  int errors = 0;
  int compares = 0;
  int Error(int code) override {
    ++errors;
    return code;
  }
  int Compare(void* a, void* b) override {
    ++compares;
    const int x = static_cast<Item*>(a)->value;
    const int y = static_cast<Item*>(b)->value;
    // Comparing instead of subtracting keeps the result to -1, 0 or 1 and cannot overflow.
    return x < y ? -1 : (x > y ? 1 : 0);
  }
};

struct Plain : TCollection {
  int errors = 0;
  int Error(int code) override {
    ++errors;
    return code;
  }
};

// The index must be valid: ItemAt gives null outside the range, and this dereferences the result.
int ValueAt(TCollection& c, int index) { return static_cast<Item*>(c.ItemAt(index))->value; }

template <class C>
void Dispose(C* c) {
  c->DisposeObject(c);
}

}  // namespace

TEST(Collection, InsertAtBoundsAndBadIndexes) {
  auto* c = new Plain;
  c->Insert(new Item(1));
  c->InsertAt(c->Count(), new Item(2));  // appends
  c->InsertAt(0, new Item(0));
  ASSERT_EQ(c->Count(), 3);
  EXPECT_EQ(ValueAt(*c, 0), 0);
  EXPECT_EQ(ValueAt(*c, 2), 2);

  Item* stray = new Item(9);
  // With 3 items, index 3 would still append, but 4 is past the end and is refused.
  c->InsertAt(c->Count() + 1, stray);
  EXPECT_EQ(c->errors, 1);
  EXPECT_EQ(c->Count(), 3);
  c->RemoveAndFreeAt(3);
  EXPECT_EQ(c->errors, 2);
  EXPECT_EQ(c->ItemAt(3), nullptr);
  EXPECT_EQ(c->ItemAt(-1), nullptr);
  // A missing item gives 0, which is also the position of the first item; only the error count
  // tells the two apart.
  EXPECT_EQ(c->PositionOf(stray), 0);
  EXPECT_EQ(c->errors, 3);
  EXPECT_EQ(c->PositionOf(c->ItemAt(2)), 2);
  // The refused item never joined the collection, so it is released here, before the counter is
  // reset for the three that did.
  stray->DisposeObject(stray);

  gFreed = 0;
  Dispose(c);
  EXPECT_EQ(gFreed, 3) << "the collection frees its items";
}

TEST(Collection, CursorStaysOnLastItem) {
  auto* c = new Plain;
  EXPECT_EQ(c->Next(), nullptr);
  for (int i = 0; i < 3; ++i) c->Insert(new Item(i));
  c->Rewind();
  EXPECT_EQ(static_cast<Item*>(c->Next())->value, 0);
  EXPECT_EQ(static_cast<Item*>(c->Next())->value, 1);
  EXPECT_EQ(static_cast<Item*>(c->Next())->value, 2);
  EXPECT_EQ(static_cast<Item*>(c->Next())->value, 2);
  EXPECT_EQ(static_cast<Item*>(c->Next())->value, 2);
  // With 3 items the last index is 2; seeking to 3 or beyond ends up there instead of failing.
  for (int n : {3, 4, 100}) {
    c->Seek(n);
    EXPECT_EQ(static_cast<Item*>(c->Next())->value, 2) << n;
  }
  c->Seek(1);
  EXPECT_EQ(static_cast<Item*>(c->Next())->value, 1);
  // Removing the item under the cursor leaves it on the one that follows.
  c->Seek(1);
  c->RemoveAndFreeAt(1);
  EXPECT_EQ(static_cast<Item*>(c->Next())->value, 2);
  Dispose(c);
}

TEST(Collection, RemovingTheOnlyItemThenInsertingAgain) {
  auto* c = new Plain;
  c->Insert(new Item(1));
  c->RemoveAndFreeAt(0);
  EXPECT_EQ(c->Count(), 0);
  EXPECT_EQ(c->ItemAt(0), nullptr);
  c->Insert(new Item(2));
  EXPECT_EQ(ValueAt(*c, 0), 2);
  Dispose(c);
}

TEST(Collection, RefusesItemPastSixteenBitCount) {
  // The unsorted string collection takes null items, so the limit can be reached without
  // allocating 65535 strings.
  struct Counting : TNoSortStringCollection {
    int errors = 0;
    int Error(int code) override { return ++errors, code; }
  };
  auto* big = new Counting;
  for (int i = 0; i < TCollection::kMaxCount; ++i) big->Insert(nullptr);
  ASSERT_EQ(big->Count(), 65535);
  char* extra = DupString("x");
  big->Insert(extra);  // refused: the caller keeps it
  EXPECT_EQ(big->Count(), 65535);
  EXPECT_EQ(big->errors, 1);
  DeleteStr(extra);
  big->DisposeObject(big);
}

TEST(SortedCollection, DuplicatesOffRefusesWithoutFreeing) {
  auto* c = new Numbers;
  for (int v : {5, 1, 3}) c->Insert(new Item(v));
  Item* again = new Item(3);
  gFreed = 0;
  c->Insert(again);
  EXPECT_EQ(c->Count(), 3);
  EXPECT_EQ(gFreed, 0) << "a refused item stays the caller's";
  EXPECT_EQ(again->value, 3);
  again->DisposeObject(again);

  int position = -1;
  // The search keys live on the stack; that works because Search only compares them and they are
  // never inserted.
  Item key(4);
  EXPECT_EQ(c->Search(&key, &position), 0);
  // A failed search still reports where the key would go: 4 belongs at index 2 of 1, 3, 5, and 9
  // below at index 3, past the last item.
  EXPECT_EQ(position, 2);
  Item big(9);
  EXPECT_EQ(c->Search(&big, &position), 0);
  EXPECT_EQ(position, 3);
  Dispose(c);
}

TEST(SortedCollection, DuplicatesOnGoInFrontOfEqualOnes) {
  auto* c = new Numbers;
  c->duplicates = 1;
  Item* first = new Item(2);
  Item* second = new Item(2);
  c->Insert(new Item(1));
  c->Insert(first);
  c->Insert(new Item(3));
  c->Insert(second);
  ASSERT_EQ(c->Count(), 4);
  // The order is now 1, second, first, 3: the later of two equal items takes the earlier place.
  EXPECT_EQ(c->ItemAt(1), second);
  EXPECT_EQ(c->ItemAt(2), first);
  Dispose(c);
}

TEST(SortedCollection, BaseCompareKeepsOnlyTheFirstOrPutsFirst) {
  auto* off = new TSortedCollection;
  Item* a = new Item(1);
  Item* b = new Item(2);
  off->Insert(a);
  off->Insert(b);
  // Values 1 and 2 differ, yet the second item is refused as a duplicate: the base comparison does
  // not look at the values.
  EXPECT_EQ(off->Count(), 1);
  b->DisposeObject(b);
  Dispose(off);

  auto* on = new TSortedCollection;
  on->duplicates = 1;
  Item* c = new Item(1);
  Item* d = new Item(2);
  on->Insert(c);
  on->Insert(d);
  EXPECT_EQ(on->ItemAt(0), d);
  Dispose(on);
}

TEST(SortedCollection, HandPlacedItemFallsBackToTheWalk) {
  auto* c = new Numbers;
  for (int v : {1, 3, 5, 7}) c->Insert(new Item(v));
  c->InsertAt(0, new Item(9));  // breaks the order on purpose
  // The walk finds the first item comparing 0 or 1: the 9 in front.
  int position = -1;
  Item key(4);
  EXPECT_EQ(c->Search(&key, &position), 0);
  // The items are 9, 1, 3, 5, 7. Among the sorted ones 4 would belong before the 5, at index 3,
  // but the walk stops at once because 9 is greater than 4.
  EXPECT_EQ(position, 0);
  Dispose(c);
}

TEST(StringCollection, SortsAndRefusesDuplicate) {
  auto* c = new TStringCollection;
  for (const char* s : {"b", "a", "c"}) c->Insert(DupString(s));
  char* again = DupString("a");
  c->Insert(again);
  ASSERT_EQ(c->Count(), 3);
  std::string order;
  c->Rewind();
  for (int i = 0; i < c->Count(); ++i) order += static_cast<char*>(c->Next());
  EXPECT_EQ(order, "abc");
  DeleteStr(again);
  Dispose(c);
}

TEST(LBCollection, PolishOrder) {
  auto* c = new TLBCollection;
  const char* names[] = {"Żak"_cp852,   "Lublin"_cp852, "Kowalski"_cp852, "Źródło"_cp852,
                         "Łódź"_cp852,  "Zając"_cp852,  "Łomża"_cp852,    "Kowalczyk"_cp852};
  int id = 1;
  for (const char* name : names) {
    auto* item = new TLBItem;
    item->text = DupString(name);
    item->index = id++;
    c->Insert(item);
  }
  // Ł counts as a letter after L, so Lublin comes before Łomża. The last three agree with the
  // order of the letters that follow the Z: aj, ak, ró.
  const char* expected[] = {"Kowalczyk"_cp852, "Kowalski"_cp852, "Lublin"_cp852, "Łomża"_cp852,
                            "Łódź"_cp852,      "Zając"_cp852,    "Żak"_cp852,    "Źródło"_cp852};
  ASSERT_EQ(c->Count(), 8);
  for (int i = 0; i < 8; ++i) EXPECT_STREQ(static_cast<TLBItem*>(c->ItemAt(i))->text, expected[i]) << i;

  // Texts equal but for case collate equal: only the first stays.
  auto* upper = new TLBItem;
  upper->text = DupString("LUBLIN");
  c->Insert(upper);
  EXPECT_EQ(c->Count(), 8);
  upper->DisposeObject(upper);

  // An item without text sorts first instead of matching everything.
  auto* empty = new TLBItem;
  c->Insert(empty);
  EXPECT_EQ(c->ItemAt(0), empty);
  EXPECT_EQ(c->Count(), 9);
  Dispose(c);
}
