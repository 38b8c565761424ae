// The two splits of a geosphere: for drawing, into four children per triangle where an
// edge midpoint comes near the camera, culled against its view; for collisions, around the
// line of a sweep leg or pick.
#include <algorithm>
#include <cmath>

#include "engine/core/camera.h"
#include "engine/spatial/geosphere.h"
#include "engine/spatial/sweep_state.h"
#include "engine/spatial/terrain_draw.h"

namespace {

// One third as a float: times the sum of three corners it gives their centroid.
constexpr float kCentroidWeight = 0.33333334f;

float SquaredLength(const Vector& v) { return Dot(v, v); }

}  // namespace

// With vsize 0.05 and size 128, a sample of 0.5 gives (0.025 + 1) * 128 = 131.2.
float Geosphere::SurfaceDistance(float h) const {
  const float d = (h * vsize + 1) * size;
  // Its square must be finite too: the splits measure squared distances.
  return std::isfinite(d * d) ? d : size;
}

// Heights come from the `at` table. The four south-pole copies all read sample (0, 0), so they
// share one distance and meet at one point.
void Geosphere::ScaledBase(BaseTable& base) const {
  BasePoints(base);
  const int s = Side(), q = s / 2;
  // The samples each base point stands on.
  const int at[9][2] = {{q, q}, {s, q}, {q, s}, {0, q}, {q, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}};
  for (int i = 0; i < 9; ++i) base[i].p = base[i].p * SurfaceDistance(SampleAt(at[i][0], at[i][1]));
}

// Moves the point along its own direction to its sample's surface distance. A zero or non-number
// length leaves it unchanged, and a point off the grid reads height 0, which puts it on the bare
// sphere of radius size.
void Geosphere::Lift(SpherePoint& p) const {
  const float len = std::sqrt(SquaredLength(p.p));
  if (!(len > 0)) return;
  const int64_t i = GridIndex(p.u, p.v);
  const float h = i >= 0 ? height[static_cast<size_t>(i)] : 0.0f;
  p.p = p.p * (SurfaceDistance(h) / len);
}

// The farthest corner from g, so a sphere of this radius about g holds the whole triangle. Only
// one square root is taken, of the largest square.
float Geosphere::CentroidRadius(const Vector& g, const SpherePoint& a, const SpherePoint& b,
                                const SpherePoint& c) const {
  const float d2 =
      std::max({SquaredLength(c.p - g), SquaredLength(b.p - g), SquaredLength(a.p - g)});
  return std::sqrt(d2);
}

// The counter and vertex list are emptied first, so with no camera or a failed grid check nothing
// is drawn. max_scale is refreshed before the split multiplies radii by it.
void Geosphere::PrepareBaseTriangles() {
  triangleindex = 0;
  geo_vertices.clear();
  const Camera* camera = Eyepoint();
  if (!camera || !KeepsItsGridAndQuarter()) return;
  TakeEye(*camera);
  RefreshMaxScale();
  BaseTable base;
  ScaledBase(base);
  for (const auto& face : kFaces) {
    SplitTriangle(0, base[face[0]], base[face[1]], base[face[2]], *camera);
  }
}

void Geosphere::SplitTriangle(int depth, const SpherePoint& a, const SpherePoint& b,
                              const SpherePoint& c, const Camera& camera) {
  // Beyond kDeepestSplit, and where a depth's limit is 0, a triangle is emitted as it is. A
  // squared distance is never below 0, so a limit of 0 splits nothing.
  if (depth <= kDeepestSplit) {
    const Vector g = (a.p + b.p + c.p) * kCentroidWeight;
    if (OutsideView(camera, g, CentroidRadius(g, a, b, c) * max_scale)) return;
    SpherePoint m_cb = Average(c, b), m_ba = Average(b, a), m_ac = Average(a, c);
    const float d_cb = EyeDistanceSquared(m_cb.p), d_ba = EyeDistanceSquared(m_ba.p),
                d_ac = EyeDistanceSquared(m_ac.p);
    const float limit = level2dzsize[depth];
    // level2dzsize holds squared distances. A triangle culled above emits nothing at all.
    if (std::min({d_cb, d_ba, d_ac}) < limit) {
      // Only the midpoints near enough go out to the surface.
      if (d_cb < limit) Lift(m_cb);
      if (d_ba < limit) Lift(m_ba);
      if (d_ac < limit) Lift(m_ac);
      SplitTriangle(depth + 1, c, m_ac, m_cb, camera);
      SplitTriangle(depth + 1, b, m_cb, m_ba, camera);
      SplitTriangle(depth + 1, a, m_ba, m_ac, camera);
      SplitTriangle(depth + 1, m_ac, m_ba, m_cb, camera);
      return;
    }
  }
  // Corners go out in the order c, b, a, as in CollisionSplit.
  EmitDrawn(c);
  EmitDrawn(b);
  EmitDrawn(a);
  ++triangleindex;
}

// Eight floats per vertex. A point off the grid gets normal (0, 1, 0) and map coordinates 0.
void Geosphere::EmitDrawn(const SpherePoint& p) {
  const int64_t i = GridIndex(p.u, p.v);
  float vertex[8] = {p.p.x, p.p.y, p.p.z, 0, 1, 0, 0, 0};
  if (i >= 0) {
    const float* d = &vertex_data[static_cast<size_t>(i) * kFloatsPerSample];
    std::copy(d, d + kFloatsPerSample, vertex + 3);
  }
  geo_vertices.insert(geo_vertices.end(), std::begin(vertex), std::end(vertex));
}

void Geosphere::UpdateTerrain() {
  PrepareBaseTriangles();
  DrawTerrainTriangles(*this, geo_vertices, triangleindex);
}

void Geosphere::TreeCheck(const SweepState& state) {
  TakeLine(state);
  RefreshMaxScale();
  // The build is started before the grid check, so a failed check still yields a tree, with no
  // triangles.
  StartCollisionBuild();
  if (!KeepsItsGridAndQuarter()) return BuildTreeFromBuilder();
  BaseTable base;
  ScaledBase(base);
  for (const auto& face : kFaces) CollisionSplit(0, base[face[0]], base[face[1]], base[face[2]]);
  BuildTreeFromBuilder();
}

void Geosphere::CollisionSplit(int depth, const SpherePoint& a, const SpherePoint& b,
                               const SpherePoint& c) {
  if (depth <= kDeepestSplit) {
    const Vector g = (a.p + b.p + c.p) * kCentroidWeight;
    Vector centre = ToWorld(g);
    // The points are kept in OpenGL orientation. The centre's z is flipped before the line tests.
    centre.z = -centre.z;
    const float r = CentroidRadius(g, a, b, c);
    if (!MayMeet(centre, r * max_scale)) return;
    if (level2dzsize[depth] > LineGapSquared(centre, r * max_scale)) {
      SpherePoint m_cb = Average(c, b), m_ba = Average(b, a), m_ac = Average(a, c);
      // Unlike the drawing split, all three midpoints go out to the surface.
      for (SpherePoint* m : {&m_cb, &m_ba, &m_ac}) Lift(*m);
      CollisionSplit(depth + 1, c, m_ac, m_cb);
      CollisionSplit(depth + 1, b, m_cb, m_ba);
      CollisionSplit(depth + 1, a, m_ba, m_ac);
      CollisionSplit(depth + 1, m_ac, m_ba, m_cb);
      return;
    }
  }
  EmitCollisionTriangle(c.p, b.p, a.p);
}
