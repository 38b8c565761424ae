// Cost of building, freeing and moving entity trees, per entity, as the tree grows.
// The per_entity counter (seconds per entity) must stay flat from 1,000 to 100,000; for a
// chain (every entity the only child of the one before) within 3x from 25,000 to 100,000.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "api/flat.h"
#include "engine/core/pivot.h"

namespace {

constexpr int kFanOut = 8;

// A tree of n pivots: pivot i hangs under pivot (i - 1) / kFanOut.
std::vector<Pivot*> BuildTree(int n) {
  std::vector<Pivot*> pivots;
  pivots.reserve(n);
  pivots.push_back(Pivot::CreatePivot());
  for (int i = 1; i < n; ++i) pivots.push_back(Pivot::CreatePivot(pivots[(i - 1) / kFanOut]));
  return pivots;
}

void PerEntity(benchmark::State& state, int n) {
  state.counters["per_entity"] = benchmark::Counter(
      n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_CreateAndFreeTree(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    std::vector<Pivot*> pivots = BuildTree(n);
    pivots[0]->FreeEntity();
  }
  PerEntity(state, n);
}

// n pivots side by side under the root, freed first to last: every free unlinks from the
// front of entity_list and of the root's child_list.
void BM_CreateAndFreeFlat(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<Pivot*> pivots(n);
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) pivots[i] = Pivot::CreatePivot();
    for (Pivot* p : pivots) p->FreeEntity();
  }
  PerEntity(state, n);
}

void BM_MoveRootOfTree(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<Pivot*> pivots = BuildTree(n);
  float x = 0;
  for (auto _ : state) {
    pivots[0]->PositionEntity(x, 0, 0);
    x += 1;
    benchmark::DoNotOptimize(pivots.back()->mat.grid[3][0]);
  }
  pivots[0]->FreeEntity();
  PerEntity(state, n);
}

// A chain of n pivots (or meshes) made, moved by its top, copied and both freed, through the
// flat interface: every walk of the tree meets a tree n deep. The rows run long, so that the
// first pass, which touches the pages the heap grows into, weighs little in their mean.
template <bool kMeshes>
void BM_ChainMakeMoveCopyFree(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    Entity* top = api_CreatePivot(nullptr);
    Entity* last = top;
    for (int i = 1; i < n; ++i) last = kMeshes ? api_CreateMesh(last) : api_CreatePivot(last);
    api_PositionEntity(top, 1, 2, 3, 0);
    Entity* copy = api_CopyEntity(top, nullptr);
    benchmark::DoNotOptimize(last->mat.grid[3][0]);
    api_FreeEntity(copy);
    api_FreeEntity(top);
  }
  PerEntity(state, n);
}

// The same heap traffic without the engine (one entity-sized block, two list nodes and the
// two sequence vectors per entity, freed first to last): how much of the growth with n is
// the allocator and the memory hierarchy rather than the tree code.
void BM_HeapBaseline(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  struct Blocks {
    std::unique_ptr<char[]> entity, node1, node2;
    std::vector<int> first, last;
  };
  std::vector<Blocks> blocks(n);
  for (auto _ : state) {
    for (Blocks& b : blocks) {
      b.entity.reset(new char[sizeof(Pivot)]);
      std::memset(b.entity.get(), 0, sizeof(Pivot));
      b.node1.reset(new char[32]);
      b.node2.reset(new char[32]);
      b.first.assign(1, 0);
      b.last.assign(1, 0);
      benchmark::DoNotOptimize(b.entity.get());
    }
    for (Blocks& b : blocks) b = Blocks();
  }
  PerEntity(state, n);
}

BENCHMARK(BM_CreateAndFreeTree)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CreateAndFreeFlat)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoveRootOfTree)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChainMakeMoveCopyFree<false>)
    ->Name("BM_PivotChainMakeMoveCopyFree")
    ->MinTime(2)
    ->Arg(25000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChainMakeMoveCopyFree<true>)
    ->Name("BM_MeshChainMakeMoveCopyFree")
    ->MinTime(2)
    ->Arg(25000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeapBaseline)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
