// Cost of one world update's actions and constraints, per action and per constraint, as
// their number grows. The per_action and per_constraint counters must stay flat from 1,000
// to 100,000: an update walks its list once, and an ending action leaves in constant time.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/codes.h"
#include "engine/core/entity_ref.h"
#include "engine/core/global.h"
#include "engine/core/pivot.h"
#include "engine/loading/action.h"
#include "engine/spatial/constraint.h"

namespace {

void PerItem(benchmark::State& state, const char* name, int n) {
  state.counters[name] = benchmark::Counter(
      n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

std::vector<Pivot*> Pivots(int n, float spacing) {
  std::vector<Pivot*> pivots(n);
  for (int i = 0; i < n; ++i) {
    pivots[i] = Pivot::CreatePivot();
    pivots[i]->PositionEntity(static_cast<float>(i % 100) * spacing,
                              static_cast<float>(i / 100) * spacing, 0);
  }
  return pivots;
}

void FreeWorld() {
  Global::ClearWorld(1, 0, 0);
  Action::Update();  // drops every action, their entities being gone
  while (!Constraint::constraint_list.empty()) {
    Constraint::FreeConstraint(Constraint::constraint_list.front());
  }
}

// One action of kind i % 11 + 1 on e, with goals too far to reach while the benchmark runs.
void AddMixedAction(int i, Pivot* e, Pivot* other) {
  const int kind = i % 11 + 1;
  switch (kind) {
    case ACT_MOVE_BY: Action::AddAction(e, kind, nullptr, 0, 0, 1e9f, 0.01f); break;
    case ACT_TURN_BY: Action::AddAction(e, kind, nullptr, 1e9f, 1e9f, 0, 0.5f); break;
    case ACT_VECTOR: Action::AddAction(e, kind, nullptr, 0, 1e-3f, 0, 0); break;
    case ACT_MOVE_TO: Action::AddAction(e, kind, nullptr, 1e9f, 0, 0, 0.01f); break;
    case ACT_TURN_TO: Action::AddAction(e, kind, nullptr, 0, 1e9f, 0, 0.5f); break;
    case ACT_SCALE_TO: Action::AddAction(e, kind, nullptr, 1e6f, 1e6f, 1e6f, 1e-4f); break;
    case ACT_FADE_TO: Action::AddAction(e, kind, nullptr, 1e9f, 0, 0, 1e-6f); break;
    case ACT_TINT_TO: Action::AddAction(e, kind, nullptr, 1e9f, 1e9f, 1e9f, 1e-3f); break;
    case ACT_TRACK_BY_POINT: Action::AddAction(e, kind, other, 0, 1, 0, 0.01f); break;
    case ACT_TRACK_BY_DISTANCE: Action::AddAction(e, kind, other, 2, 0, 0, 0.01f); break;
    default: Action::AddAction(e, kind, nullptr, e->EntityX(1), e->EntityY(1), 0, 0.5f); break;
  }
}

// n actions; every update one in a hundred of them is freed, and an action appended to it
// takes its place at the end of the list in the same update.
void BM_UpdateActions(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<Pivot*> pivots = Pivots(n, 3);
  std::vector<Action*> churn;
  for (int i = 0; i < n; ++i) {
    if (i % 100 == 0) {
      churn.push_back(Action::AddAction(pivots[i], ACT_VECTOR, nullptr, 0, 0, 1e-3f, 0));
    } else {
      AddMixedAction(i, pivots[i], pivots[(i + 1) % n]);
    }
  }
  for (auto _ : state) {
    for (Action*& a : churn) {
      Action* next = Action::AddAction(a->entity.get(), ACT_VECTOR, nullptr, 0, 0, 1e-3f, 0);
      a->FreeAction();
      a->AppendAction(next);
      a = next;
    }
    Action::Update();
  }
  benchmark::DoNotOptimize(pivots.back()->mat.grid[3][0]);
  FreeWorld();
  PerItem(state, "per_action", n);
}

// A chain of n constraints between n + 1 pivots, 1.5 apart with rest length 1.
void BM_UpdateConstraints(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<Pivot*> pivots = Pivots(n + 1, 1.5f);
  for (int i = 0; i < n; ++i) Constraint::CreateConstraint(pivots[i], pivots[i + 1], 1);
  for (auto _ : state) Constraint::UpdateConstraints();
  benchmark::DoNotOptimize(pivots.back()->mat.grid[3][0]);
  FreeWorld();
  PerItem(state, "per_constraint", n);
}

// The world update with 100,000 actions and 10,000 constraints.
void BM_UpdateWorld(benchmark::State& state) {
  constexpr int kActions = 100000, kConstraints = 10000;
  std::vector<Pivot*> pivots = Pivots(kActions, 3);
  for (int i = 0; i < kActions; ++i) AddMixedAction(i, pivots[i], pivots[(i + 1) % kActions]);
  std::vector<Pivot*> chain = Pivots(kConstraints + 1, 1.5f);
  for (int i = 0; i < kConstraints; ++i) {
    Constraint::CreateConstraint(chain[i], chain[i + 1], 1);
  }
  for (auto _ : state) Global::UpdateWorld(1);
  FreeWorld();
}

// One weak-reference look-up and one matrix write per pivot, in creation order, without the
// action code: how much of the growth with n is the memory hierarchy (a pivot is about 1 KB,
// so 1,000 fit in the L2 cache and 100,000 do not).
void BM_TouchPivotsBaseline(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<Pivot*> pivots = Pivots(n, 3);
  std::vector<EntityRef> refs(pivots.begin(), pivots.end());
  for (auto _ : state) {
    for (const EntityRef& r : refs) r.get()->mat.grid[3][1] += 1e-3f;
  }
  benchmark::DoNotOptimize(pivots.back()->mat.grid[3][1]);
  FreeWorld();
  PerItem(state, "per_pivot", n);
}

BENCHMARK(BM_UpdateActions)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateConstraints)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TouchPivotsBaseline)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateWorld)->Unit(benchmark::kMillisecond);

}  // namespace
