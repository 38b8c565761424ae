// Passes and walks over many entities through the flat interface: a line pick and a world
// update with collisions over a chain of n pickable, colliding pivots (every entity the only
// child of the one before), a world update over a chain of n particle emitters, the walk over
// n children of one entity by index, by the field cursor and by number among all descendants,
// and the walk over n textures by the texture list's cursor, each at two pairs of sizes a
// factor of 4 apart. The work per entity is the same at every size (a step that asked the
// whole chain, or walked the list from its start, grew with the square: seconds at 25,000).
// What still grows per entity is the memory: 5,000 and 20,000 pivots fit in the caches of a
// common machine, 100,000 do not. The baseline rows read the same memory without the work.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "api/flat.h"
#include "api/glue.h"
#include "api/glue_codes.h"
#include "engine/core/codes.h"
#include "engine/core/entity.h"
#include "engine/core/pick_list.h"
#include "engine/core/texture.h"

namespace {

void PerEntity(benchmark::State& state, int n) {
  state.counters["per_entity"] = benchmark::Counter(
      n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// n pivots, each a pickable sphere of collision type 1, one unit along x from the one above
// it; the first hangs under the root.
class PivotChain {
 public:
  explicit PivotChain(int n) {
    top_ = api_CreatePivot(nullptr);
    Entity* last = top_;
    for (int i = 0; i < n; ++i) {
      if (i > 0) {
        last = api_CreatePivot(last);
        api_PositionEntity(last, 1, 0, 0, 0);
      }
      api_EntityPickMode(last, COLLIDE_SPHERE, 0);
      api_EntityType(last, 1, 0);
    }
    bottom_ = last;
  }
  ~PivotChain() { api_FreeEntity(top_); }
  PivotChain(const PivotChain&) = delete;
  PivotChain& operator=(const PivotChain&) = delete;

  Entity* bottom() const { return bottom_; }

 private:
  Entity* top_ = nullptr;
  Entity* bottom_ = nullptr;
};

// A line across the middle of the chain, down through one pivot.
void BM_LinePickChain(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const PivotChain chain(n);
  const float x = static_cast<float>(n / 2);
  for (auto _ : state) benchmark::DoNotOptimize(api_LinePick(x, 10, 0, 0, -20, 0, 0));
  PerEntity(state, n);
}

// One sweep over the pick list reading what a pass reads of each entity first (its list
// entry, parent, hide flag, matrix and pick mode), without the tests: the memory's share.
void BM_ChainMemoryBaseline(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const PivotChain chain(n);
  for (auto _ : state) {
    float sum = 0;
    for (const Entity* e : PickList::ent_list) {
      sum += e->mat.grid[3][0] + static_cast<float>(e->hide + e->pick_mode) +
             (e->parent ? 1.0f : 0.0f);
    }
    benchmark::DoNotOptimize(sum);
  }
  PerEntity(state, n);
}

// The chain against one moving target under its bottom and that target against the chain:
// every pass meets every pivot of the chain as source or as target.
void BM_UpdateWorldChain(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const PivotChain chain(n);
  Entity* platform = api_CreatePivot(chain.bottom());
  api_EntityType(platform, -2, 0);
  api_Collisions(1, 2, COLLIDE_SPHERE, RESPONSE_STOP);
  api_Collisions(2, 1, COLLIDE_SPHERE, RESPONSE_STOP);
  for (auto _ : state) {
    api_UpdateWorld(1);
    benchmark::DoNotOptimize(api_CountCollisions(platform));
  }
  api_ClearCollisions();
  PerEntity(state, n);
}

// A world update over a chain of n particle emitters (every one the only child of the one
// before), none of them due to emit: each asks whether it is hidden, through the emitters
// above it.
void BM_UpdateWorldEmitterChain(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Entity* particle = api_CreatePivot(nullptr);
  api_HideEntity(particle);
  Entity* top = nullptr;
  Entity* last = nullptr;
  for (int i = 0; i < n; ++i) {
    last = api_CreateParticleEmitter(particle, last);
    api_EmitterRate(last, 0);  // never due
    if (!top) top = last;
  }
  for (auto _ : state) api_UpdateWorld(1);
  api_FreeEntity(top);
  api_FreeEntity(particle);
  PerEntity(state, n);
}

// One pivot with n children.
class Family {
 public:
  explicit Family(int n) : parent_(api_CreatePivot(nullptr)) {
    for (int i = 0; i < n; ++i) api_CreatePivot(parent_);
  }
  ~Family() { api_FreeEntity(parent_); }
  Family(const Family&) = delete;
  Family& operator=(const Family&) = delete;

  Entity* parent() const { return parent_; }

 private:
  Entity* parent_;
};

void BM_GetChildWalk(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Family family(n);
  for (auto _ : state) {
    for (int i = 1; i <= n; ++i) benchmark::DoNotOptimize(api_GetChild(family.parent(), i));
  }
  PerEntity(state, n);
}

// The same walk by the list's own iterator: the least any walk over these entries costs, so
// what the memory adds as n grows.
void BM_ChildIteratorBaseline(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Family family(n);
  for (auto _ : state) {
    for (Entity* child : family.parent()->child_list) benchmark::DoNotOptimize(child);
  }
  PerEntity(state, n);
}

void BM_ChildCursorWalk(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Family family(n);
  for (auto _ : state) {
    int32_t cursor = 0;
    for (int i = 0; i < n; ++i) {
      benchmark::DoNotOptimize(fields_Entity_ChildItem(family.parent(), 2, &cursor));
    }
  }
  PerEntity(state, n);
}

// Every descendant in turn by its number in the walk, as a program reads a whole tree.
void BM_GetChildFromAllWalk(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Family family(n);
  for (auto _ : state) {
    for (int i = 1; i <= n; ++i) {
      benchmark::DoNotOptimize(glue_TEntity_GetChildFromAll(family.parent(), i, 0, nullptr));
    }
  }
  PerEntity(state, n);
}

// n textures in the engine's texture list, made without GL names.
class TextureList {
 public:
  explicit TextureList(int n) {
    for (int i = 0; i < n; ++i)
      Texture::tex_list.push_back(Texture::CreateTexture(1, 1)->shared_from_this());
  }
  ~TextureList() {
    while (!Texture::tex_list.empty()) Texture::tex_list.front()->FreeTexture();
  }
  TextureList(const TextureList&) = delete;
  TextureList& operator=(const TextureList&) = delete;
};

void BM_TextureCursorWalk(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const TextureList textures(n);
  for (auto _ : state) {
    int32_t cursor = 0;
    for (int i = 0; i < n; ++i) {
      benchmark::DoNotOptimize(statics_ListItem_Texture(GLUE_TEXTURE, 2, &cursor));
    }
  }
  PerEntity(state, n);
}

// The same list by its own iterator: the memory's share of the texture walk.
void BM_TextureIteratorBaseline(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const TextureList textures(n);
  for (auto _ : state) {
    for (const std::shared_ptr<Texture>& t : Texture::tex_list) benchmark::DoNotOptimize(t.get());
  }
  PerEntity(state, n);
}

// 5,000 and 20,000 (in the caches), 25,000 and 100,000 (beyond them).
void TwoPairsOfSizes(benchmark::internal::Benchmark* b) {
  for (int n : {5000, 20000, 25000, 100000}) b->Arg(n);
  b->Unit(benchmark::kMillisecond);
}

// The child walks first: after the chains are freed, new list entries land wherever the
// heap has holes, and a walk over scattered entries measures the memory, not the walk.
BENCHMARK(BM_GetChildWalk)->Apply(TwoPairsOfSizes);
BENCHMARK(BM_ChildCursorWalk)->Apply(TwoPairsOfSizes);
BENCHMARK(BM_ChildIteratorBaseline)->Apply(TwoPairsOfSizes);
BENCHMARK(BM_GetChildFromAllWalk)->Apply(TwoPairsOfSizes);
BENCHMARK(BM_TextureCursorWalk)->Apply(TwoPairsOfSizes);
BENCHMARK(BM_TextureIteratorBaseline)->Apply(TwoPairsOfSizes);
BENCHMARK(BM_LinePickChain)->Apply(TwoPairsOfSizes);
BENCHMARK(BM_ChainMemoryBaseline)->Apply(TwoPairsOfSizes);
BENCHMARK(BM_UpdateWorldChain)->Apply(TwoPairsOfSizes);
BENCHMARK(BM_UpdateWorldEmitterChain)->Apply(TwoPairsOfSizes);

}  // namespace
