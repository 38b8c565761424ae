/*
 * Exercises framework::List, a list of shared pointers, and framework::TextMap, a map from strings
 * to shared pointers. The list tests fix the rules for changing a list while it is walked: a walk
 * goes on after its own element is removed, skips elements removed ahead of it, and stops when the
 * list is cleared. Removal matches by pointer identity and takes the first matching link; links
 * returned by Append can be removed directly and report whether they are still in a list. Two
 * tests use 200000 links to check that long lists are built and torn down without deep recursion.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/list.h"
#include "framework/text_map.h"

namespace {

using Item = std::shared_ptr<int>;

// Dereferences every item, so it suits only lists without nullptr items.
std::vector<int> Values(const framework::List<int>& list) {
  std::vector<int> out;
  for (const Item& item : list) out.push_back(*item);
  return out;
}

// Items hold 1 to 5; items keeps its own pointers so tests can remove by the same pointer the list
// holds.
struct ListTest : ::testing::Test {
  void SetUp() override {
    for (int i = 1; i <= 5; ++i) {
      items.push_back(std::make_shared<int>(i));
      list.Append(items.back());
    }
  }
  framework::List<int> list;
  std::vector<Item> items;
};

TEST_F(ListTest, AppendCountContainsAndOrder) {
  EXPECT_EQ(list.Count(), 5u);
  EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_TRUE(list.Contains(items[2]));
  EXPECT_FALSE(list.Contains(std::make_shared<int>(3))) << "identity, not value";
}

TEST_F(ListTest, RemoveTakesTheFirstLinkOnly) {
  // items[1] is now linked twice; Remove drops the earlier link, so 2 moves to the end.
  list.Append(items[1]);
  list.Remove(items[1]);
  EXPECT_EQ(Values(list), (std::vector<int>{1, 3, 4, 5, 2}));
  list.Remove(std::make_shared<int>(9));  // absent: nothing
  EXPECT_EQ(list.Count(), 5u);
}

TEST_F(ListTest, WalkSurvivesRemovingWhatItJustReturned) {
  std::vector<int> seen;
  for (const Item& item : list) {
    seen.push_back(*item);
    // Removing the element just returned does not end the walk: it still reaches 3 and 5.
    if (*item % 2 == 1) list.Remove(item);
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(Values(list), (std::vector<int>{2, 4}));
}

TEST_F(ListTest, WalkSkipsElementsRemovedAheadOfIt) {
  std::vector<int> seen;
  for (const Item& item : list) {
    seen.push_back(*item);
    if (*item == 2) {
      list.Remove(item);
      list.Remove(items[2]);
      list.Remove(items[3]);
    }
  }
  // 3 and 4 were removed ahead of the walk, so it goes from 2 straight to 5.
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 5}));
  EXPECT_EQ(Values(list), (std::vector<int>{1, 5}));
}

TEST_F(ListTest, RemovingEverythingDuringAWalkAndClearing) {
  for (const Item& item : list) list.Remove(item);
  EXPECT_TRUE(list.IsEmpty());
  list.Append(items[0]);
  EXPECT_EQ(Values(list), (std::vector<int>{1}));
  int visited = 0;
  for (const Item& item : list) {
    (void)item;
    ++visited;
    // Clearing inside the walk ends it after this element.
    list.Clear();
  }
  EXPECT_EQ(visited, 1);
  EXPECT_EQ(list.Count(), 0u);
}

TEST_F(ListTest, LinksRemoveInPlace) {
  framework::List<int> other;
  auto a = other.Append(items[0]);
  auto b = other.Append(items[0]);
  other.RemoveLink(b);
  EXPECT_FALSE(b.InList());
  EXPECT_TRUE(a.InList());
  other.RemoveLink(b);  // twice: nothing
  EXPECT_EQ(other.Count(), 1u);
}

TEST(List, ALongListEndsWithoutDeepRecursion) {
  framework::List<int> list;
  // nullptr is accepted as an item; only the count is read.
  for (int i = 0; i < 200000; ++i) list.Append(nullptr);
  EXPECT_EQ(list.Count(), 200000u);
}

// A walk held on the first link while every link is removed behind it, front to back, from
// the list itself or through a second walk: the removed objects are released as they go, and
// dropping the walk ends without deep recursion. The walk then goes on to the end.
TEST(List, AHeldWalkKeepsNoRemovedLinksAlive) {
  constexpr int kLinks = 200000;
  constexpr int kWatched = 1000;
  for (const bool by_walk : {false, true}) {
    SCOPED_TRACE(by_walk ? "removed during a second walk" : "removed by value");
    framework::List<int> list;
    std::vector<std::weak_ptr<int>> watched;
    for (int i = 0; i < kWatched; ++i) {
      auto item = std::make_shared<int>(i);
      watched.push_back(item);
      list.Append(std::move(item));
    }
    auto shared = std::make_shared<int>(-1);
    for (int i = kWatched; i < kLinks; ++i) list.Append(shared);
    // The held iterator sits on the first link; the checks below show it keeps only that element
    // alive, not the links removed after it.
    auto held = std::make_unique<framework::List<int>::Iterator>(list.begin());
    if (by_walk) {
      for (const Item& item : list) list.Remove(item);
    } else {
      for (int i = 0; i < kWatched; ++i) list.Remove(watched[static_cast<size_t>(i)].lock());
      while (!list.IsEmpty()) list.Remove(shared);
    }
    // Of the 1000 watched items only the one under the held walk survives removal.
    EXPECT_FALSE(watched[0].expired()) << "the held walk's own element stays";
    int alive = 0;
    for (const auto& w : watched) alive += !w.expired();
    EXPECT_EQ(alive, 1);
    // Advancing the held walk after every link was removed reaches the end directly.
    EXPECT_TRUE(++*held == list.end());
    held.reset();
    // Dropping the walk releases its element too.
    EXPECT_TRUE(watched[0].expired());
  }
}

TEST(TextMap, InsertReplacesLookupAndRemove) {
  framework::TextMap<int> map;
  auto one = std::make_shared<int>(1);
  auto two = std::make_shared<int>(2);
  map.Insert("4096", one);
  // Inserting an existing key replaces the value, so the map keeps one entry.
  map.Insert("4096", two);
  EXPECT_EQ(map.Count(), 1u);
  EXPECT_EQ(map.ValueForKey("4096"), two);
  EXPECT_EQ(map.ValueForKey("-1"), nullptr);
  // Removing a key that is not there changes nothing.
  map.Remove("missing");
  map.Remove("4096");
  EXPECT_FALSE(map.Contains("4096"));
  EXPECT_EQ(map.ValueForKey("4096"), nullptr);
}

}  // namespace
