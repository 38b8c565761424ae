#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/entity.h"
#include "engine/core/entity_ref.h"
#include "engine/core/global.h"
#include "engine/core/pick_list.h"
#include "engine/core/pivot.h"
#include "tests/support/engine_helpers.h"

namespace {

// An entity class that, like meshes and cameras, keeps a null parent. When log is set, its
// end is noted there: its name and how many entities were left in entity_list.
class Plain : public Entity {
 public:
  static inline std::vector<std::string>* log = nullptr;
  static Plain* Create(Entity* parent) {
    auto* e = new Plain();
    e->class_name = "Plain";
    e->AddParent(parent);
    e->JoinEntityList();
    e->MQ_Update();
    return e;
  }
  Plain* CopyEntity(Entity* new_parent) override {
    return static_cast<Plain*>(CopyTree(new_parent));
  }

 protected:
  ~Plain() override {
    if (log) log->push_back(name + std::to_string(Entity::entity_list.size()));
  }
  Entity* StartCopy() const override { return new Plain(); }
  void FinishCopy(Entity& copy, Entity* new_parent, const CopiedBelow&) const override {
    static_cast<Plain&>(copy).CopyEntityBase(*this, new_parent);
  }
};

using testsupport::Root;

// Starts and ends each test with an empty tree, so that the cases also hold when run in one
// process.
struct EntityTest : ::testing::Test {
  static void FreeAll() {
    while (!Root()->child_list.empty()) Root()->child_list.front()->FreeEntity();
  }
  void SetUp() override { FreeAll(); }
  void TearDown() override { FreeAll(); }
};

using Copying = EntityTest;
using EngineState = EntityTest;
using EntityRefs = EntityTest;
using Membership = EntityTest;
using Pivots = EntityTest;
using Reparenting = EntityTest;
using Walks = EntityTest;

Pivot* Named(const char* name, Entity* parent = nullptr) {
  Pivot* p = Pivot::CreatePivot(parent);
  p->name = name;
  return p;
}

std::vector<std::string> ChildNames(const Entity* e) {
  std::vector<std::string> names;
  for (const Entity* c : e->child_list) names.push_back(c->name);
  return names;
}

TEST_F(EngineState, RootPivotExistsBeforeAnyCallAndLiesOutsideTheEntityList) {
  ASSERT_NE(Root(), nullptr);
  EXPECT_EQ(Root()->parent, nullptr);
  EXPECT_EQ(Root()->class_name, "");
  EXPECT_EQ(Root()->CountChildren(), 0);
  EXPECT_EQ(Entity::entity_list.size(), 0);
  EXPECT_EQ(Entity::animate_list.size(), 0);
  EXPECT_EQ(PickList::ent_list.size(), 0);
  for (const auto& list : Entity::collision_type_lists) EXPECT_TRUE(list.empty());
}

TEST_F(EngineState, RootCannotBeFreedOrReparented) {
  Pivot* child = Named("child");
  Root()->FreeEntity();
  EXPECT_EQ(Root()->CountChildren(), 1);
  EXPECT_EQ(Root()->GetChild(1), child);
  EXPECT_EQ(EntityRef(child).get(), child);

  Root()->EntityParent(child, 1);
  Root()->EntityParent(nullptr, 0);
  EXPECT_EQ(Root()->parent, nullptr);
  EXPECT_EQ(Root()->CountChildren(), 1);
  EXPECT_EQ(child->CountChildren(), 0);
}

TEST_F(Pivots, CreationDefaultsAndParentage) {
  Pivot* p = Pivot::CreatePivot();
  EXPECT_EQ(p->GetParent(), Root());  // pivots name the root as their parent
  EXPECT_EQ(Root()->CountChildren(), 1);
  EXPECT_EQ(Entity::entity_list.size(), 1);
  EXPECT_EQ(p->class_name, "Pivot");
  EXPECT_EQ(p->sx, 1.0f);
  EXPECT_EQ(p->qw, 1.0f);
  EXPECT_EQ(p->anim_dir, 1);
  EXPECT_EQ(p->anim_seqs_first, std::vector<int>{0});
  EXPECT_EQ(p->anim_seqs_last, std::vector<int>{0});
  EXPECT_EQ(p->radius_x, 1.0f);
  EXPECT_EQ(p->box_x, -1.0f);
  EXPECT_EQ(p->box_d, 2.0f);
  EXPECT_EQ(p->brush.alpha, 1.0f);
  EXPECT_EQ(p->brush.no_texs, 0);

  // Classes that keep a null parent still hang under the root.
  Plain* plain = Plain::Create(nullptr);
  EXPECT_EQ(plain->parent, nullptr);
  EXPECT_EQ(Root()->GetChild(2), plain);
}

TEST_F(Pivots, ChildMadeUnderAMovedParentStartsAtItsPlace) {
  Pivot* parent = Pivot::CreatePivot();
  parent->PositionEntity(3, 4, 5);
  Pivot* child = Pivot::CreatePivot(parent);
  EXPECT_FLOAT_EQ(child->EntityX(1), 3);
  EXPECT_FLOAT_EQ(child->EntityZ(1), 5);
  EXPECT_FLOAT_EQ(child->EntityX(0), 0);
}

// Tree A -> (B -> (C), D), with E next to A.

struct SmallTree : EntityTest {
  void SetUp() override {
    EntityTest::SetUp();
    a = Named("A");
    b = Named("B", a);
    c = Named("C", b);
    d = Named("D", a);
    e = Named("E");
  }
  Pivot *a, *b, *c, *d, *e;
};

TEST_F(SmallTree, ChildQueriesAreOneBasedAndBounded) {
  EXPECT_EQ(a->CountChildren(), 2);
  EXPECT_EQ(a->GetChild(1), b);
  EXPECT_EQ(a->GetChild(2), d);
  EXPECT_EQ(a->GetChild(0), nullptr);
  EXPECT_EQ(a->GetChild(3), nullptr);
  EXPECT_EQ(a->GetChild(-5), nullptr);
}

// Walking by index while the children change between calls: each call answers for the list
// as it is then. The changes fall in the middle of the list, away from both of its ends.
TEST_F(SmallTree, GetChildAnswersForTheChildrenAsTheyAreAtEachCall) {
  std::vector<Pivot*> more;
  for (int i = 0; i < 7; ++i) more.push_back(Named("c", a));  // a: B D c0 .. c6
  EXPECT_EQ(a->GetChild(5), more[2]);
  more[2]->FreeEntity();  // the child just given
  EXPECT_EQ(a->GetChild(5), more[3]);
  EXPECT_EQ(a->GetChild(4), more[1]);
  b->FreeEntity();  // one before it: a: D c0 c1 c3 c4 c5 c6
  EXPECT_EQ(a->GetChild(4), more[3]);
  EXPECT_EQ(a->GetChild(3), more[1]);
  Pivot* h = Named("H", a);  // appended: a: D c0 c1 c3 c4 c5 c6 H
  EXPECT_EQ(a->GetChild(4), more[3]);
  EXPECT_EQ(a->GetChild(5), more[4]);
  more[3]->EntityParent(e);  // moved away: a: D c0 c1 c4 c5 c6 H
  EXPECT_EQ(a->GetChild(4), more[4]);
  EXPECT_EQ(a->GetChild(7), h);
  EXPECT_EQ(a->GetChild(8), nullptr);
  EXPECT_EQ(a->GetChild(0), nullptr);
  EXPECT_EQ(e->GetChild(1), more[3]);
}

TEST_F(SmallTree, FindChildSearchesDepthFirst) {
  c->name = "twin";
  d->name = "twin";
  EXPECT_EQ(a->FindChild("twin"), c);  // grandchild under the first child wins
  EXPECT_EQ(a->FindChild("D"), nullptr);
  EXPECT_EQ(a->FindChild("twi"), nullptr);
  EXPECT_EQ(a->FindChild("A"), nullptr);  // the entity itself is not searched
  EXPECT_EQ(Root()->FindChild("E"), e);
}

TEST_F(SmallTree, CountAllChildrenAndGetChildFromAllNumberInPreOrder) {
  EXPECT_EQ(a->CountAllChildren(0), 3);
  EXPECT_EQ(a->CountAllChildren(10), 13);
  EXPECT_EQ(Root()->CountAllChildren(0), 5);
  const Entity* want[] = {nullptr, b, c, d, nullptr};
  for (int n = 1; n <= 4; ++n) {
    int counter = 0;
    EXPECT_EQ(a->GetChildFromAll(n, counter, nullptr), want[n]) << n;
  }
  int counter = 0;
  EXPECT_EQ(Root()->GetChildFromAll(2, counter, a), c);  // start names the subtree
}

// The caller's counter: the walk answers for the n-th entity counting on from it, and it goes
// up once for each entity visited, held to the int's range.
TEST_F(SmallTree, GetChildFromAllCountsOnFromTheCallersCounter) {
  const int count = a->CountAllChildren(0);  // B C D
  struct Case {
    int n, counter;
    const Entity* want;
    int counter_after;
  };
  const Case cases[] = {
      {3, 0, d, 3},
      {5, 3, c, 5},
      {2, 2, nullptr, 2 + count},  // n not past the counter: the whole walk, nothing found
      {1, 5, nullptr, 5 + count},
      {count + 1, 0, nullptr, count},
      {INT_MAX, INT_MAX - 1, b, INT_MAX},
      {INT_MAX, INT_MAX, nullptr, INT_MAX},
      {INT_MIN + 2, INT_MIN, c, INT_MIN + 2},
      {5, INT_MIN, nullptr, INT_MIN + count},
  };
  for (const Case& k : cases) {
    // Each case both from a fresh start and after a walk that ended elsewhere.
    for (const int before : {0, 1, 3}) {
      SCOPED_TRACE(testing::Message() << k.n << " from " << k.counter << ", after " << before);
      int warm = 0;
      if (before > 0) a->GetChildFromAll(before, warm);
      int counter = k.counter;
      EXPECT_EQ(a->GetChildFromAll(k.n, counter), k.want);
      EXPECT_EQ(counter, k.counter_after);
    }
  }
}

// Walks by the next number, the same, the one before and far jumps, from two starts, while
// the tree changes between the calls: each call answers for the tree as it is then.
TEST_F(SmallTree, GetChildFromAllAnswersForTheTreeAsItIsAtEachCall) {
  std::vector<Entity*> made = {a, b, c, d, e};
  for (int i = 0; i < 25; ++i) made.push_back(Named("x", made[static_cast<size_t>(i * 7 % 5)]));
  const auto walk = [](Entity* top) {
    std::vector<Entity*> order;
    for (Entity* x = Entity::NextInWalk(top, top); x; x = Entity::NextInWalk(top, x)) {
      order.push_back(x);
    }
    return order;
  };
  uint32_t seed = 12345;
  const auto next = [&seed](uint32_t below) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % below;
  };
  int n = 1;
  for (int step = 0; step < 600; ++step) {
    Entity* start = step % 97 < 60 ? a : Root();
    const std::vector<Entity*> order = walk(start);
    switch (next(8)) {
      case 0: n = 1 + static_cast<int>(next(static_cast<uint32_t>(order.size()) + 2)); break;
      case 1: --n; break;
      case 2: break;
      default: ++n; break;
    }
    if (n < 1 || n > static_cast<int>(order.size()) + 1) n = 1;
    int counter = 0;
    Entity* got = start->GetChildFromAll(n, counter, start == a ? nullptr : start);
    ASSERT_EQ(got,
              n <= static_cast<int>(order.size()) ? order[static_cast<size_t>(n - 1)] : nullptr)
        << "step " << step << " n " << n;
    // Now and then a change: around the entity just given, or anywhere.
    Entity* near = got ? got : order.empty() ? a : order.back();
    const uint32_t change = next(12);
    if (change == 0 && near != a) {
      std::erase_if(made, [near](Entity* x) { return near->Contains(x); });
      near->FreeEntity();
    } else if (change == 1) {
      made.push_back(Named("y", near));
    } else if (change == 4) {
      made.push_back(Named("z", made[next(static_cast<uint32_t>(made.size()))]));
    } else if (change == 2) {
      Entity* moved = made[next(static_cast<uint32_t>(made.size()))];
      Entity* under = made[next(static_cast<uint32_t>(made.size()))];
      moved->EntityParent(under);  // refused when it would make a cycle
    } else if (change == 3 && near != a) {
      near->DetachFromTree();
      near->EntityParent(made[next(static_cast<uint32_t>(made.size()))]);
    }
  }
}

TEST_F(SmallTree, FreeingCascadesThroughEveryListAndKeepsSiblingsInOrder) {
  Pivot* f = Named("F", a);
  b->JoinCollisionList(b->collision_type = 5);
  c->JoinPickList();
  c->pick_mode = 2;
  c->JoinAnimateList();
  c->anim_list = 1;
  c->anim_update = 0;  // stopped animation still leaves animate_list
  EntityRef rb(b), rc(c), rd(d), rf(f);
  ASSERT_EQ(Entity::entity_list.size(), 6);

  b->FreeEntity();
  EXPECT_EQ(rb.get(), nullptr);
  EXPECT_EQ(rc.get(), nullptr);
  EXPECT_EQ(Entity::entity_list.size(), 4);
  EXPECT_TRUE(Entity::collision_type_lists[5].empty());
  EXPECT_TRUE(PickList::ent_list.empty());
  EXPECT_TRUE(Entity::animate_list.empty());
  EXPECT_EQ(ChildNames(a), (std::vector<std::string>{"D", "F"}));

  a->FreeEntity();
  EXPECT_EQ(rd.get(), nullptr);
  EXPECT_EQ(rf.get(), nullptr);
  EXPECT_EQ(ChildNames(Root()), (std::vector<std::string>{"E"}));
  ASSERT_EQ(Entity::entity_list.size(), 1);
  EXPECT_EQ(Entity::entity_list.front(), e);
}

TEST_F(SmallTree, ADetachedEntityLeavesOnlyTheTree) {
  EntityRef rb(b), rc(c);
  b->DetachFromTree();
  EXPECT_EQ(b->parent, nullptr);
  EXPECT_EQ(ChildNames(a), (std::vector<std::string>{"D"}));
  EXPECT_TRUE(Entity::entity_list.contains(b));
  EXPECT_EQ(ChildNames(b), (std::vector<std::string>{"C"}));
  a->FreeEntity();
  EXPECT_NE(rb.get(), nullptr) << "freeing the tree does not reach it";
  b->EntityParent(e, 0);
  EXPECT_EQ(ChildNames(e), (std::vector<std::string>{"B"}));
  e->FreeEntity();
  EXPECT_EQ(rb.get(), nullptr);
  EXPECT_EQ(rc.get(), nullptr);
}

TEST_F(SmallTree, EntityListKeepsCreationOrderAfterRemovals) {
  d->FreeEntity();
  std::vector<std::string> names;
  for (const Entity* x : Entity::entity_list) names.push_back(x->name);
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C", "E"}));
}

TEST_F(SmallTree, CopyingDuplicatesTheSubtreeAndItsSettings) {
  a->PositionEntity(1, 2, 3);
  a->RotateEntity(0, 30, 0);
  a->collision_type = 7;
  a->JoinCollisionList(7);
  a->pick_mode = 1;
  a->JoinPickList();
  a->hide = 1;
  a->order = 4;
  a->brush.red = 0.5f;
  a->anim = 1;

  Pivot* copy = a->CopyEntity(nullptr);
  EXPECT_EQ(copy->parent, Root());
  EXPECT_EQ(copy->name, "A");
  EXPECT_EQ(copy->class_name, "Pivot");
  EXPECT_EQ(copy->hide, 0);
  EXPECT_EQ(copy->order, 4);
  EXPECT_EQ(copy->brush.red, 1.0f);  // the brush is not copied
  EXPECT_EQ(copy->anim, 0);
  EXPECT_EQ(copy->collision_type, 7);
  EXPECT_EQ(Entity::collision_type_lists[7].size(), 2);
  EXPECT_EQ(PickList::ent_list.size(), 2);
  EXPECT_EQ(ChildNames(copy), (std::vector<std::string>{"B", "D"}));
  EXPECT_EQ(ChildNames(copy->GetChild(1)), (std::vector<std::string>{"C"}));
  EXPECT_NE(copy->GetChild(1), b);
  EXPECT_EQ(Entity::entity_list.size(), 9);
  EXPECT_FLOAT_EQ(copy->EntityX(1), 1);

  // The copied rotation survives a later move of the copy.
  copy->PositionEntity(-4, 0, 0);
  EXPECT_NEAR(copy->EntityYaw(0), 30, 1e-4);
  EXPECT_NEAR(copy->EntityYaw(1), 30, 1e-4);

  // Freeing the source leaves the copy whole.
  a->FreeEntity();
  EXPECT_EQ(Entity::collision_type_lists[7].size(), 1);
  EXPECT_EQ(copy->CountAllChildren(0), 3);
}

TEST_F(Copying, ANullParentCopyTakesTheIdentityAsParentMatrix) {
  Plain* src = Plain::Create(nullptr);
  src->PositionEntity(2, 0, 0);
  Named("kid", src);
  Plain* copy = src->CopyEntity(nullptr);
  EXPECT_EQ(copy->parent, nullptr);
  EXPECT_FLOAT_EQ(copy->EntityX(1), 2);
  EXPECT_EQ(Root()->CountChildren(), 2);
  EXPECT_EQ(copy->CountChildren(), 1);
  EXPECT_EQ(copy->GetChild(1)->parent, copy);
}

TEST_F(Copying, CopyUnderTheSourceItselfTerminates) {
  Pivot* a = Named("A");
  Named("B", a);
  Pivot* copy = a->CopyEntity(a);
  EXPECT_EQ(copy->parent, a);
  EXPECT_EQ(ChildNames(a), (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(a->CountAllChildren(0), 3);
}

TEST_F(Walks, FreeingUnlinksEachEntityBeforeItsChildrenAndDeletesItAfterThem) {
  // A -> (B -> (C), D)
  Plain* a = Plain::Create(nullptr);
  Plain* b = Plain::Create(a);
  Plain* c = Plain::Create(b);
  Plain* d = Plain::Create(a);
  a->name = "A", b->name = "B", c->name = "C", d->name = "D";
  std::vector<std::string> ends;
  Plain::log = &ends;
  a->FreeEntity();
  Plain::log = nullptr;
  EXPECT_EQ(ends, (std::vector<std::string>{"C1", "B1", "D0", "A0"}));
}

TEST_F(Walks, CopyingListsEachCopyAfterItsChildrenAndKeepsTheirOrder) {
  // A -> (B -> (C), D)
  Pivot* a = Named("A");
  Named("C", Named("B", a));
  Named("D", a);
  Pivot* copy = a->CopyEntity(nullptr);
  std::vector<std::string> listed;
  for (const Entity* x : Entity::entity_list) listed.push_back(x->name);
  EXPECT_EQ(listed, (std::vector<std::string>{"A", "B", "C", "D", "C", "B", "D", "A"}));
  EXPECT_EQ(ChildNames(copy), (std::vector<std::string>{"B", "D"}));
  EXPECT_EQ(ChildNames(copy->GetChild(1)), (std::vector<std::string>{"C"}));
}

// Far deeper than a call stack holding a frame per entity could go.
constexpr int kDeep = 100000;

// A chain of n pivots, each the only child of the one before and one unit along its x; the
// last is named "last".
std::vector<Pivot*> Chain(int n) {
  std::vector<Pivot*> chain;
  chain.reserve(n);
  for (int i = 0; i < n; ++i) {
    chain.push_back(Pivot::CreatePivot(i == 0 ? nullptr : chain.back()));
    chain.back()->PositionEntity(1, 0, 0);
  }
  chain.back()->name = "last";
  return chain;
}

TEST_F(Walks, TransformsQueriesAndSettersWalkAChainOfAnyDepth) {
  const std::vector<Pivot*> chain = Chain(kDeep);
  Pivot* top = chain.front();
  Pivot* last = chain.back();
  top->PositionEntity(5, 0, 0);
  EXPECT_FLOAT_EQ(last->EntityX(1), 5 + kDeep - 1);
  Entity::TFormPoint(0, 0, 0, nullptr, last);  // through the inverse of every ancestor
  EXPECT_FLOAT_EQ(Entity::TFormedX(), -(5 + kDeep - 1));

  EXPECT_EQ(top->CountAllChildren(0), kDeep - 1);
  EXPECT_EQ(top->FindChild("last"), last);
  int counter = 0;
  EXPECT_EQ(top->GetChildFromAll(kDeep - 1, counter), last);
  top->EntityType(3, 1);
  top->EntityColor(0, 255, 0, 1);
  EXPECT_EQ(Entity::collision_type_lists[3].size(), kDeep);
  EXPECT_FLOAT_EQ(last->brush.red, 0);

  int visited = 0;
  const auto count = [&visited](Entity*, Camera*) { ++visited; };
  Root()->ForEachVisibleDescendant(count, nullptr);
  EXPECT_EQ(visited, kDeep);
  chain[kDeep / 2]->HideEntity();  // visited itself, but nothing below it
  visited = 0;
  Root()->ForEachVisibleDescendant(count, nullptr);
  EXPECT_EQ(visited, kDeep / 2 + 1);
}

TEST_F(Walks, CopyAndFreeWalkAChainOfAnyDepth) {
  const std::vector<Pivot*> chain = Chain(kDeep);
  Pivot* top = chain.front();
  top->EntityType(3, 1);
  Pivot* copy = top->CopyEntity(nullptr);
  EXPECT_EQ(copy->CountAllChildren(0), kDeep - 1);
  EXPECT_EQ(Entity::entity_list.size(), 2 * kDeep);
  EXPECT_EQ(Entity::collision_type_lists[3].size(), 2 * kDeep);
  Entity* copied_last = copy->FindChild("last");
  ASSERT_NE(copied_last, nullptr);
  EXPECT_FLOAT_EQ(copied_last->EntityX(1), chain.back()->EntityX(1));

  const EntityRef last(chain.back());
  top->FreeEntity();
  EXPECT_EQ(last.get(), nullptr);
  EXPECT_EQ(Entity::entity_list.size(), kDeep);
  copy->FreeEntity();
  EXPECT_TRUE(Entity::entity_list.empty());
  EXPECT_TRUE(Entity::collision_type_lists[3].empty());
}

TEST_F(Walks, VisibleWalkSkipsBelowHiddenAndReachesChildrenAppendedDuringIt) {
  Pivot* shown = Named("shown");
  Pivot* hidden = Named("hidden");
  Named("under_hidden", hidden);
  Named("under_shown", shown);
  hidden->hide = 1;
  std::vector<std::string> seen;
  bool appended = false;
  Root()->ForEachVisibleDescendant(
      [&](Entity* e, Camera*) {
        seen.push_back(e->name);
        if (!appended) {
          appended = true;
          Named("late");  // appended to the root's child_list mid-walk
        }
      },
      nullptr);
  EXPECT_EQ(seen, (std::vector<std::string>{"shown", "under_shown", "hidden", "late"}));

  seen.clear();
  hidden->ForEachVisibleDescendant([&](Entity* e, Camera*) { seen.push_back(e->name); }, nullptr);
  EXPECT_TRUE(seen.empty());
}

// A pass answers as Hidden() does for every entity, also for the ones whose parent is null
// (they do not ask the root), and sees changes made before it or announced during it.
TEST_F(Walks, AHiddenPassAnswersAsEachEntityDoesAlone) {
  const std::vector<Pivot*> chain = Chain(6);
  Plain* loose = Plain::Create(nullptr);  // under the root, with a null parent
  Pivot* beside = Named("beside");
  Pivot* under = Named("under", chain[3]);
  std::vector<const Entity*> all(chain.begin(), chain.end());
  all.insert(all.end(), {loose, beside, under});
  const auto expect_as_alone = [&](const char* what) {
    const Entity::HiddenPass pass;
    // Deepest first, then the tops, so that answers found on the way are read back.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
      EXPECT_EQ(pass.Hidden(**it), (*it)->Hidden()) << what << " " << (*it)->class_name;
    }
    for (const Entity* x : all) EXPECT_EQ(pass.Hidden(*x), x->Hidden()) << what;
  };
  expect_as_alone("all shown");
  chain[2]->HideEntity();
  expect_as_alone("middle of the chain hidden");
  chain[2]->ShowEntity();
  Root()->HideEntity();
  expect_as_alone("root hidden");
  Root()->ShowEntity();

  const Entity::HiddenPass pass;
  EXPECT_EQ(pass.Hidden(*chain[5]), 0);
  chain[1]->HideEntity();
  Entity::HiddenPass::Forget();
  EXPECT_EQ(pass.Hidden(*chain[5]), 1);
  EXPECT_EQ(pass.Hidden(*under), 1);
  EXPECT_EQ(pass.Hidden(*chain[0]), 0);
}

TEST_F(Reparenting, RefusesCyclesAndChangesNothing) {
  Pivot* a = Named("A");
  Pivot* b = Named("B", a);
  Pivot* c = Named("C", b);
  a->PositionEntity(1, 2, 3);
  for (Entity* target :
       {static_cast<Entity*>(a), static_cast<Entity*>(b), static_cast<Entity*>(c)}) {
    for (int global : {0, 1}) {
      a->EntityParent(target, global);
      EXPECT_EQ(a->parent, Root());
      EXPECT_EQ(ChildNames(Root()), (std::vector<std::string>{"A"}));
      EXPECT_EQ(ChildNames(a), (std::vector<std::string>{"B"}));
      EXPECT_FLOAT_EQ(a->px, 1);
    }
  }
  // Moving a subtree under an unrelated entity is fine.
  Pivot* d = Named("D");
  b->EntityParent(d, 0);
  EXPECT_EQ(b->parent, d);
  EXPECT_TRUE(a->child_list.empty());
  EXPECT_EQ(ChildNames(d), (std::vector<std::string>{"B"}));
  // To no parent: back under the root, with a null parent.
  b->EntityParent(nullptr, 0);
  EXPECT_EQ(b->parent, nullptr);
  EXPECT_EQ(ChildNames(Root()), (std::vector<std::string>{"A", "D", "B"}));
  // A null-parent entity is still in the root's subtree for the cycle test.
  c->EntityParent(nullptr, 0);
  b->EntityParent(c, 0);
  EXPECT_EQ(b->parent, c);
  c->EntityParent(b, 0);
  EXPECT_EQ(c->parent, nullptr);
}

TEST_F(EntityRefs, FollowTheEntityUntilItIsFreed) {
  EXPECT_EQ(EntityRef().get(), nullptr);
  EXPECT_EQ(EntityRef(nullptr).get(), nullptr);
  Pivot* p = Pivot::CreatePivot();
  Pivot* q = Pivot::CreatePivot();
  EXPECT_NE(p->serial, q->serial);
  EntityRef ref(p);
  EXPECT_EQ(ref.get(), p);
  EXPECT_EQ(ref.As<Pivot>(), p);
  EXPECT_EQ(ref.As<Plain>(), nullptr);
  EXPECT_TRUE(ref);
  p->FreeEntity();
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_FALSE(ref);
  // A new entity at the same address is not taken for the freed one.
  Pivot* r = Pivot::CreatePivot();
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_EQ(EntityRef(r).get(), r);
  EXPECT_EQ(EntityRef(Root()).get(), Root());
}

TEST_F(EntityRefs, CollisionRecordsDropAFreedEntity) {
  Pivot* mover = Pivot::CreatePivot();
  Pivot* wall = Pivot::CreatePivot();
  auto record = std::make_unique<CollisionRecord>();
  record->entity = EntityRef(wall);
  mover->collisions.push_back(std::move(record));
  mover->no_collisions = 1;
  EXPECT_EQ(mover->collisions[0]->entity.get(), wall);
  wall->FreeEntity();
  EXPECT_EQ(mover->collisions[0]->entity.get(), nullptr);
  mover->FreeEntity();  // its records go with it
}

TEST_F(Membership, JoiningIsIdempotentAndChangingTypeMovesTheEntry) {
  Pivot* p = Pivot::CreatePivot();
  p->JoinEntityList();
  p->JoinAnimateList();
  p->JoinAnimateList();
  p->JoinPickList();
  p->JoinPickList();
  p->JoinCollisionList(3);
  p->JoinCollisionList(3);
  EXPECT_EQ(Entity::entity_list.size(), 1);
  EXPECT_EQ(Entity::animate_list.size(), 1);
  EXPECT_EQ(PickList::ent_list.size(), 1);
  EXPECT_EQ(Entity::collision_type_lists[3].size(), 1);
  p->JoinCollisionList(9);
  EXPECT_TRUE(Entity::collision_type_lists[3].empty());
  EXPECT_EQ(Entity::collision_type_lists[9].size(), 1);
  for (int bad : {0, -1, 100, 1000}) {
    p->JoinCollisionList(bad);  // out of range: in no list
    for (const auto& list : Entity::collision_type_lists) EXPECT_TRUE(list.empty());
  }
  p->LeavePickList();
  EXPECT_TRUE(PickList::ent_list.empty());
}

}  // namespace
