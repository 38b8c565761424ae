#include "engine/core/engine_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using IntList = EngineList<int*>;

std::vector<int*> Contents(const IntList& list) {
  std::vector<int*> out;
  for (int* v : list) out.push_back(v);
  return out;
}

TEST(EngineList, RemembersPositionsAndResetsThemWhenEntriesLeave) {
  int a = 1, b = 2, c = 3;
  IntList list;
  IntList::Pos pa = nullptr, pb = nullptr, pc = nullptr;
  list.push_back(&a, &pa);
  list.push_back(&b, &pb);
  list.push_back(&c, &pc);
  ASSERT_NE(pb, nullptr);
  list.erase(pb);
  EXPECT_EQ(pb, nullptr);
  EXPECT_EQ(Contents(list), (std::vector<int*>{&a, &c}));
  list.erase(pb);  // a position that already left is ignored
  EXPECT_EQ(list.size(), 2);
  list.clear();
  EXPECT_EQ(pa, nullptr);
  EXPECT_EQ(pc, nullptr);
  EXPECT_TRUE(list.empty());
}

TEST(EngineList, RemoveTakesEveryEntryAndIndexingIsBounded) {
  int a = 1, b = 2;
  IntList list;
  list.push_back(&a);
  list.push_back(&b);
  list.push_back(&a);
  list.remove(&a);
  EXPECT_EQ(Contents(list), (std::vector<int*>{&b}));
  EXPECT_EQ(list.at(0), &b);
  EXPECT_EQ(list.at(1), nullptr);
  EXPECT_EQ(list.at(-1), nullptr);
  EXPECT_TRUE(list.contains(&b));
  EXPECT_FALSE(list.contains(&a));
}

TEST(EngineList, IterationReachesEntriesAppendedWhileItRuns) {
  int values[4] = {0, 1, 2, 3};
  IntList list;
  list.push_back(&values[0]);
  std::vector<int*> seen;
  for (int* v : list) {
    seen.push_back(v);
    if (*v < 3) list.push_back(&values[*v + 1]);  // appended at the end, after the current
  }
  EXPECT_EQ(seen, (std::vector<int*>{&values[0], &values[1], &values[2], &values[3]}));
}

}  // namespace
