// The flat interface against calling the engine directly, in one process: each operation is
// measured both ways (Direct/..., Flat/...). Moves and vertex edits should be within 1.2x of
// the direct call, cheap reads and a field accessor at most 3 ns slower, text in and out
// within 2x.
#include <benchmark/benchmark.h>

#include <string>

#include "api/flat.h"
#include "api/glue.h"
#include "engine/core/global.h"
#include "engine/core/mesh.h"
#include "engine/core/pivot.h"
#include "engine/core/surface.h"

namespace {

constexpr int kVertices = 1000;

// A pivot with ten children, freed with the world when the benchmark ends.
struct Family {
  Family() {
    parent = Pivot::CreatePivot();
    for (int i = 0; i < 10; ++i) Pivot::CreatePivot(parent);
  }
  ~Family() { Global::ClearWorld(1, 1, 1); }
  Entity* parent;
};

// A mesh surface with kVertices vertices.
struct Vertices {
  Vertices() {
    mesh = Mesh::CreateMesh();
    surface = mesh->CreateSurface();
    for (int i = 0; i < kVertices; ++i) surface->AddVertex(static_cast<float>(i), 1, 2);
  }
  ~Vertices() { Global::ClearWorld(1, 1, 1); }
  Mesh* mesh;
  Surface* surface;
};

template <bool kFlat>
void BM_PositionEntity(benchmark::State& state) {
  Family f;
  // e is a pivot of its own, with no children.
  Entity* e = Pivot::CreatePivot();
  float x = 0;
  for (auto _ : state) {
    if (kFlat) {
      api_PositionEntity(e, x, 1, 2, 0);
    } else {
      e->PositionEntity(x, 1, 2, 0);
    }
    // x changes on each call, so every call sets a position that differs from the last one.
    x += 1;
  }
  benchmark::DoNotOptimize(e->mat.grid[3][0]);
}

template <bool kFlat>
void BM_TurnEntityWithTenChildren(benchmark::State& state) {
  Family f;
  for (auto _ : state) {
    if (kFlat) {
      api_TurnEntity(f.parent, 0, 1, 0, 0);
    } else {
      f.parent->TurnEntity(0, 1, 0, 0);
    }
  }
  benchmark::DoNotOptimize(f.parent->child_list.back()->mat.grid[0][0]);
}

// kVertices vertices added, then the surface cleared; per vertex.
template <bool kFlat>
void BM_AddVertex(benchmark::State& state) {
  Vertices v;
  // The surface starts empty, so every timed batch adds kVertices vertices to an empty surface.
  // The clear at the end of each batch is timed along with the adds.
  v.surface->ClearSurface(1, 1);
  for (auto _ : state) {
    for (int i = 0; i < kVertices; ++i) {
      if (kFlat) {
        api_AddVertex(v.surface, static_cast<float>(i), 1, 2, 0, 0, 0);
      } else {
        v.surface->AddVertex(static_cast<float>(i), 1, 2, 0, 0, 0);
      }
    }
    v.surface->ClearSurface(1, 1);
  }
  // Items are vertices, so the inverse of items per second is the cost of one vertex, its share of
  // the clear included.
  state.SetItemsProcessed(state.iterations() * kVertices);
}

template <bool kFlat>
void BM_VertexCoords(benchmark::State& state) {
  Vertices v;
  for (auto _ : state) {
    for (int i = 0; i < kVertices; ++i) {
      if (kFlat) {
        // Every iteration writes to the same kVertices existing vertices, with the same
        // coordinates each time.
        api_VertexCoords(v.surface, i, 1, 2, 3);
      } else {
        v.surface->VertexCoords(i, 1, 2, 3);
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * kVertices);
}

template <bool kFlat>
void BM_EntityX(benchmark::State& state) {
  Family f;
  Entity* e = f.parent->child_list.front();
  for (auto _ : state) {
    // Marking e as possibly changed on each iteration forces the position to be read anew, rather
    // than once before the loop.
    benchmark::DoNotOptimize(e);
    benchmark::DoNotOptimize(kFlat ? api_EntityX(e, 0) : e->EntityX(0));
  }
}

template <bool kFlat>
void BM_VertexX(benchmark::State& state) {
  Vertices v;
  for (auto _ : state) {
    for (int i = 0; i < kVertices; ++i) {
      benchmark::DoNotOptimize(kFlat ? api_VertexX(v.surface, i) : v.surface->VertexX(i));
    }
  }
  state.SetItemsProcessed(state.iterations() * kVertices);
}

// The field accessor asked for the address on every read, against reading the member.
template <bool kFlat>
void BM_FieldRead(benchmark::State& state) {
  Family f;
  Entity* e = f.parent;
  for (auto _ : state) {
    benchmark::DoNotOptimize(e);
    benchmark::DoNotOptimize(kFlat ? *fields_Entity_Float(e, 6) : e->px);
  }
}

template <bool kFlat>
void BM_NameEntity(benchmark::State& state) {
  Family f;
  const char* name = "a name of some length";
  for (auto _ : state) {
    // name is marked as possibly changed, so each call has to take the text again.
    benchmark::DoNotOptimize(name);
    if (kFlat) {
      api_NameEntity(f.parent, name);
    } else {
      f.parent->NameEntity(name);
    }
  }
}

template <bool kFlat>
void BM_EntityName(benchmark::State& state) {
  Family f;
  // The name is set once before the loop, so only reading it back is timed.
  f.parent->NameEntity("a name of some length");
  for (auto _ : state) {
    if (kFlat) {
      benchmark::DoNotOptimize(api_EntityName(f.parent));
    } else {
      // The direct path copies the name into a std::string on each iteration, and that copy is
      // part of what is measured.
      std::string name = f.parent->EntityName();
      benchmark::DoNotOptimize(name.data());
    }
  }
}

// The Direct and Flat versions of each operation are registered one after the other, so their
// results list next to each other.
BENCHMARK(BM_PositionEntity<false>)->Name("Direct/PositionEntity");
BENCHMARK(BM_PositionEntity<true>)->Name("Flat/PositionEntity");
BENCHMARK(BM_TurnEntityWithTenChildren<false>)->Name("Direct/TurnEntity10Children");
BENCHMARK(BM_TurnEntityWithTenChildren<true>)->Name("Flat/TurnEntity10Children");
BENCHMARK(BM_AddVertex<false>)->Name("Direct/AddVertex");
BENCHMARK(BM_AddVertex<true>)->Name("Flat/AddVertex");
BENCHMARK(BM_VertexCoords<false>)->Name("Direct/VertexCoords");
BENCHMARK(BM_VertexCoords<true>)->Name("Flat/VertexCoords");
BENCHMARK(BM_EntityX<false>)->Name("Direct/EntityX");
BENCHMARK(BM_EntityX<true>)->Name("Flat/EntityX");
BENCHMARK(BM_VertexX<false>)->Name("Direct/VertexX");
BENCHMARK(BM_VertexX<true>)->Name("Flat/VertexX");
BENCHMARK(BM_FieldRead<false>)->Name("Direct/FieldRead");
BENCHMARK(BM_FieldRead<true>)->Name("Flat/FieldRead");
BENCHMARK(BM_NameEntity<false>)->Name("Direct/NameEntity");
BENCHMARK(BM_NameEntity<true>)->Name("Flat/NameEntity");
BENCHMARK(BM_EntityName<false>)->Name("Direct/EntityName");
BENCHMARK(BM_EntityName<true>)->Name("Flat/EntityName");

}  // namespace
