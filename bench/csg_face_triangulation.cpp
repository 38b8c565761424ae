// The cut of one face: a large triangle crossed by the closed curve where a fine sphere meets
// it (points joined in a ring of segments) among scattered points, the way a mesh's triangle
// is cut in CSG; and the same points crossed by long chords, whose segments each cross many
// triangles. Most calls have a few points; the large ones should take tens of milliseconds at
// most and grow about as n log n. The predicates here are cheap integer ones: "orients" counts
// the calls, which a caller's exact predicates pay for each.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "engine/spatial/csg/face_triangulation.h"

namespace {

// Integer points small enough (below 2^24) that int64 products are exact.
class GridPoints : public FacePoints {
 public:
  int Add(int64_t u, int64_t v) {
    at_.push_back({u, v});
    return static_cast<int>(at_.size()) - 1;
  }
  int Orient(int a, int b, int c) const override {
    ++orients;
    const P &p = at_[static_cast<size_t>(a)], &q = at_[static_cast<size_t>(b)],
            &r = at_[static_cast<size_t>(c)];
    const int64_t d = (q.u - p.u) * (r.v - p.v) - (q.v - p.v) * (r.u - p.u);
    return d > 0 ? 1 : d < 0 ? -1 : 0;
  }
  int Compare(int a, int b) const override {
    const P &p = at_[static_cast<size_t>(a)], &q = at_[static_cast<size_t>(b)];
    if (p.u != q.u) return p.u < q.u ? -1 : 1;
    return p.v < q.v ? -1 : p.v > q.v ? 1 : 0;
  }
  void Approximate(int a, double& u, double& v) const override {
    u = static_cast<double>(at_[static_cast<size_t>(a)].u);
    v = static_cast<double>(at_[static_cast<size_t>(a)].v);
  }
  mutable int64_t orients = 0;

 private:
  struct P {
    int64_t u, v;
  };
  std::vector<P> at_;
};

struct CutFace {
  GridPoints geometry;
  int corners[3];
  std::vector<int> points;
  std::vector<std::pair<int, int>> segments;
};

constexpr int64_t kSize = 1 << 24;

int AddPoint(CutFace& f, std::set<std::pair<int64_t, int64_t>>& taken, int64_t u, int64_t v) {
  if (!taken.insert({u, v}).second) return -1;
  const int id = f.geometry.Add(u, v);
  f.points.push_back(id);
  return id;
}

// ring points on a circle joined in a closed ring of segments; chords segments across the
// face; the rest of count scattered.
void MakeFace(CutFace& f, int count, int ring, int chords) {
  f.corners[0] = f.geometry.Add(0, 0);
  f.corners[1] = f.geometry.Add(kSize, 0);
  f.corners[2] = f.geometry.Add(0, kSize);
  std::set<std::pair<int64_t, int64_t>> taken;
  std::vector<int> circle;
  for (int k = 0; k < ring; ++k) {
    const double a = 6.283185307179586 * k / ring;
    const int id = AddPoint(f, taken, std::llround(kSize * (0.3 + 0.2 * std::cos(a))),
                            std::llround(kSize * (0.3 + 0.2 * std::sin(a))));
    if (id >= 0) circle.push_back(id);
  }
  for (size_t k = 0; k < circle.size() && circle.size() > 2; ++k) {
    f.segments.push_back({circle[k], circle[(k + 1) % circle.size()]});
  }
  for (int k = 1; k <= chords; ++k) {
    // Nearly parallel, rising by an eighth: from the left edge to the slanting one.
    const int64_t v = kSize * k / (chords + 1), u = 8 * (kSize - v) / 9;
    const int a = AddPoint(f, taken, 0, v), b = AddPoint(f, taken, u, kSize - u);
    if (a >= 0 && b >= 0) f.segments.push_back({a, b});
  }
  uint32_t s = 12345;
  while (static_cast<int>(f.points.size()) < count) {
    s = s * 1664525u + 1013904223u;
    const int64_t u = 1 + (s >> 8) % (kSize - 2);
    s = s * 1664525u + 1013904223u;
    const int64_t v = 1 + (s >> 8) % (kSize - 2);
    if (u + v < kSize) AddPoint(f, taken, u, v);
  }
}

// Arguments: points, of which on the ring, chords.
void BM_TriangulateFace(benchmark::State& state) {
  CutFace f;
  MakeFace(f, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
           static_cast<int>(state.range(2)));
  size_t triangles = 0;
  int dropped = 0;
  f.geometry.orients = 0;
  for (auto _ : state) {
    const std::vector<FaceTriangle> out =
        TriangulateFace(f.geometry, f.corners, f.points, f.segments, &dropped);
    triangles = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["triangles"] = static_cast<double>(triangles);
  state.counters["segments"] = static_cast<double>(f.segments.size());
  state.counters["dropped"] = dropped;
  state.counters["orients"] =
      static_cast<double>(f.geometry.orients) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TriangulateFace)
    ->Args({8, 4, 0})
    ->Args({100, 20, 0})
    ->Args({5000, 1000, 0})
    ->Args({5000, 0, 40})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
