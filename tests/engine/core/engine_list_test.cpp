#include "engine/core/engine_list.h"

#include <gtest/gtest.h>

#include <functional>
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

// Indexing remembers the entry it reached last. Whatever changes between two calls (that
// entry erased, one before or after it erased, appends, a clear), each index must still give
// what a walk from the head gives. The indices asked lie away from both ends, and their
// neighbours are asked first: those are what a stale memory would answer.
TEST(EngineList, IndexingFollowsEveryChangeBetweenCalls) {
  int values[16] = {};
  IntList list;
  IntList::Pos pos[16] = {};
  std::vector<int*> model;
  const auto append = [&](int v) {
    list.push_back(&values[v], &pos[v]);
    model.push_back(&values[v]);
  };
  const auto erase = [&](int v) {
    list.erase(pos[v]);
    std::erase(model, &values[v]);
  };
  struct Step {
    int ask;  // the index asked before the change
    std::function<void()> change;
  };
  const Step steps[] = {
      {5, [&] { erase(5); }},   // the remembered entry
      {5, [&] { erase(0); }},   // one before it: every later index shifts
      {4, [&] { erase(10); }},  // one after it
      {5, [&] { append(12); }},
      {9, [&] { erase(12); }},  // the tail, remembered
      {4,
       [&] {
         list.remove(&values[1]);
         std::erase(model, &values[1]);
       }},
      {4,
       [&] {
         list.clear();
         model.clear();
       }},
      {-1, [&] { append(13); }},
  };
  const auto expected = [&](int i) {
    return i >= 0 && i < static_cast<int>(model.size()) ? model[static_cast<size_t>(i)] : nullptr;
  };
  for (int v = 0; v < 12; ++v) append(v);
  int step = 0;
  for (const Step& s : steps) {
    ASSERT_EQ(list.at(s.ask), expected(s.ask)) << "step " << step;
    s.change();
    ASSERT_EQ(list.size(), static_cast<int>(model.size()));
    std::vector<int> asked = {s.ask, s.ask + 1, s.ask - 1};
    for (int i = list.size(); i >= -1; --i) asked.push_back(i);
    for (int i : asked) EXPECT_EQ(list.at(i), expected(i)) << "step " << step << " index " << i;
    ++step;
  }
}

}  // namespace
