// The two splits of a terrain: for drawing, refined near the camera and culled against its
// view; for collisions, kept to triangles within the mover's reach of the line and refined as
// far as the thresholds allow.
// Also the pieces the other terrain kinds share: eye, scale, view test, search line and the
// collision builder.
#include <algorithm>
#include <cmath>

#include "engine/core/camera.h"
#include "engine/spatial/collision_tree.h"
#include "engine/spatial/sweep_state.h"
#include "engine/spatial/terrain.h"

namespace {

// The squared eye distance is scaled by this before it is compared with a threshold.
constexpr double kDistanceFactor = 3e-9;
// A bounding sphere's reach grows by this share of its size and of its centre's largest
// coordinate: well above the rounding of the float centre and radius, and of the corners a
// tree carries into world space, and far too little to keep other triangles.
constexpr double kReachRounding = 1e-5;

double Dot(double ax, double ay, double az, double bx, double by, double bz) {
  return ax * bx + ay * by + az * bz;
}

}  // namespace

// ---- Shared by the family ----

Vector Terrain::ToWorld(const Vector& p) const {
  const auto& g = mat.grid;
  Vector w(p.x * g[0][0] + p.y * g[1][0] + p.z * g[2][0] + g[3][0],
           p.x * g[0][1] + p.y * g[1][1] + p.z * g[2][1] + g[3][1],
           p.x * g[0][2] + p.y * g[1][2] + p.z * g[2][2] + g[3][2]);
  const float sum = g[0][3] + g[1][3] + g[2][3] + g[3][3];
  if (sum != 0 && sum != 1) w = w * (1.0f / sum);
  return w;
}

bool Terrain::OutsideView(const Camera& camera, const Vector& local, float r) const {
  const Vector w = ToWorld(local);
  for (const float* plane : camera.frustum) {
    if (plane[0] * w.x + plane[1] * w.y + plane[2] * w.z + plane[3] <= -r) return true;
  }
  return false;
}

void Terrain::RefreshMaxScale() {
  // The largest scale whatever its sign: a mirrored axis stretches a bounding sphere as much.
  max_scale = std::max(
      {std::fabs(EntityScaleX(1)), std::fabs(EntityScaleY(1)), std::fabs(EntityScaleZ(1))});
}

void Terrain::TakeEye(const Vector& world_api) {
  TFormPoint(world_api.x, world_api.y, world_api.z, nullptr, this);
  eye_x = tformed_x;
  eye_y = tformed_y;
  eye_z = -tformed_z;
}

void Terrain::TakeEye(const Camera& camera) {
  TakeEye(Vector(camera.EntityX(1), camera.EntityY(1), camera.EntityZ(1)));
}

Terrain::SearchLine Terrain::LineOf(const SweepState& state) {
  // An ellipsoid mover's leg is kept in its sweep's scaled space; the terrain is searched
  // in world units, around the ellipsoid's largest radius.
  const float k = state.inv_y_scale;
  const Ray& ray = state.ray;
  SearchLine line;
  line.origin = Vector(ray.origin.x, ray.origin.y * k, ray.origin.z);
  line.direction = Vector(ray.direction.x, ray.direction.y * k, ray.direction.z);
  line.radius = std::max(state.radius, 0.0f) * std::max(1.0f, k);
  return line;
}

bool Terrain::SearchLine::NearTimes(const Vector& centre, float r, double& a, double& b,
                                    double& disc) const {
  const double dx = direction.x, dy = direction.y, dz = direction.z;
  a = Dot(dx, dy, dz, dx, dy, dz);
  if (!(a > 0)) return false;
  const double wx = static_cast<double>(origin.x) - centre.x;
  const double wy = static_cast<double>(origin.y) - centre.y;
  const double wz = static_cast<double>(origin.z) - centre.z;
  const double along = Dot(dx, dy, dz, wx, wy, wz);
  b = 2 * along;
  const double extent = std::max({std::fabs(centre.x), std::fabs(centre.y), std::fabs(centre.z)});
  const double reach =
      (static_cast<double>(r) + radius) * (1 + kReachRounding) + kReachRounding * extent;
  // The squared distance from the line's nearest point: b^2 - 4ac without the cancellation
  // of its two large terms when the line starts far away.
  const double t = -along / a;
  const double px = wx + t * dx, py = wy + t * dy, pz = wz + t * dz;
  disc = 4 * a * (reach * reach - Dot(px, py, pz, px, py, pz));
  return disc >= 0;
}

bool Terrain::SearchLine::Meets(const Vector& centre, float r) const {
  double a = 0, b = 0, disc = 0;
  return NearTimes(centre, r, a, b, disc);
}

bool Terrain::SearchLine::Reaches(const Vector& centre, float r) const {
  double a = 0, b = 0, disc = 0;
  if (!NearTimes(centre, r, a, b, disc)) return false;
  return (-b - std::sqrt(disc)) / (2 * a) <= 1.0;
}

bool Terrain::MayMeet(const Vector& centre, float r) const {
  if (!std::isfinite(r) || !IsFinite(centre)) return true;
  return line_.Meets(centre, r);
}

double Terrain::SearchLine::GapSquared(const Vector& centre, float r) const {
  const double dx = direction.x, dy = direction.y, dz = direction.z;
  const double wx = static_cast<double>(centre.x) - origin.x;
  const double wy = static_cast<double>(centre.y) - origin.y;
  const double wz = static_cast<double>(centre.z) - origin.z;
  const double dd = Dot(dx, dy, dz, dx, dy, dz);
  // The segment's nearest point; its start when it has no length.
  const double t = dd > 0 ? std::clamp(Dot(wx, wy, wz, dx, dy, dz) / dd, 0.0, 1.0) : 0.0;
  const double px = wx - t * dx, py = wy - t * dy, pz = wz - t * dz;
  const double gap = std::sqrt(Dot(px, py, pz, px, py, pz)) - r - radius;
  return gap > 0 ? gap * gap : 0.0;
}

float Terrain::EyeDistanceSquared(const Vector& m) const {
  const Vector w = m - Vector(eye_x, eye_y, eye_z);
  return Dot(w, w);
}

float Terrain::LineGapSquared(const Vector& centre, float r) const {
  // A grid unit spans at most max_scale world units, so the gap is at least this many.
  const double k = max_scale > 0 ? 1.0 / max_scale : 1.0;
  return static_cast<float>(line_.GapSquared(centre, r) * k * k);
}

Vector Terrain::GridPointOf(const Vector& world_api) const {
  TFormPoint(world_api.x, world_api.y, world_api.z, nullptr, this);
  return {tformed_x, tformed_y, -tformed_z};
}

void Terrain::TakeLine(const SweepState& state) {
  line_ = LineOf(state);
  TakeEye(line_.origin);
  line_from_ = Vector(eye_x, eye_y, eye_z);
  line_to_ = GridPointOf(line_.origin + line_.direction);
  // How far the mover's sphere reaches across the ground plane in grid units: a world axis
  // carried into the grid, its length across the plane, taken over all three axes (a bound
  // on the widest stretch a scale or turn gives any direction).
  double across = 0;
  for (const Vector& axis : {Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1)}) {
    TFormVector(axis.x, axis.y, axis.z, nullptr, this);
    across +=
        static_cast<double>(tformed_x) * tformed_x + static_cast<double>(tformed_z) * tformed_z;
  }
  flat_reach_ = static_cast<float>(line_.radius * std::sqrt(across));
}

MeshInfo& Terrain::CollisionBuilder() {
  static MeshInfo col_info;
  return col_info;
}

void Terrain::StartCollisionBuild() {
  col_tree.reset();
  MeshInfo& info = CollisionBuilder();
  info.tris.clear();
  info.verts.clear();
  triangleindex = 0;
}

void Terrain::EmitCollisionTriangle(const Vector& a, const Vector& b, const Vector& c) {
  MeshInfo& info = CollisionBuilder();
  const auto base = static_cast<int32_t>(info.verts.size());
  for (const Vector* p : {&a, &b, &c}) info.AddVertex(p->x, p->y, -p->z);
  // Negating z turns the winding over; the corners are taken back in reverse.
  info.AddTriangle(triangleindex, base + 2, base + 1, base, 0);
  ++triangleindex;
}

void Terrain::BuildTreeFromBuilder() {
  col_tree = CollisionTree::NewCollisionTree(CollisionBuilder());
}

// ---- The height-field splits ----

float Terrain::SampleHeight(float x, float z) const {
  return vsize * TerrainHeight(static_cast<int>(x), static_cast<int>(z));
}

// A midpoint between grid points (inside a cell, or anywhere on a size that is not a power
// of two) lies on the ground the cells make, so that splitting further keeps its shape and a
// pick meets the height TerrainY gives.
Terrain::GridPoint Terrain::Midpoint(const GridPoint& a, const GridPoint& b) const {
  const float x = (a.x + b.x) / 2, z = (a.z + b.z) / 2;
  const bool on_grid = x == std::floor(x) && z == std::floor(z);
  return {x, on_grid ? SampleHeight(x, z) : GroundAt(x, z), z};
}

float Terrain::BoundingRadius(const GridPoint& m, const GridPoint& p1, const GridPoint& p2,
                              const GridPoint& p3) const {
  const auto d2 = [&m](const GridPoint& p) {
    const float dx = p.x - m.x, dy = p.y - m.y, dz = p.z - m.z;
    return dx * dx + dy * dy + dz * dz;
  };
  return std::sqrt(std::max({d2(p3), d2(p1), d2(p2)}));
}

bool Terrain::Refines(int depth, float d2) const {
  return static_cast<double>(level2dzsize[depth]) > static_cast<double>(d2) * kDistanceFactor;
}

bool Terrain::FootprintNearLine(float x, float z, float footprint) const {
  const float dx = line_to_.x - line_from_.x, dz = line_to_.z - line_from_.z;
  const float wx = x - line_from_.x, wz = z - line_from_.z;
  const float dd = dx * dx + dz * dz;
  const float t = dd > 0 ? std::clamp((wx * dx + wz * dz) / dd, 0.0f, 1.0f) : 0.0f;
  const float ox = wx - t * dx, oz = wz - t * dz;
  const double extent =
      std::max({std::fabs(x), std::fabs(z), std::fabs(line_from_.x), std::fabs(line_from_.z),
                std::fabs(line_to_.x), std::fabs(line_to_.z)});
  const double reach = (static_cast<double>(footprint) + flat_reach_) * (1 + kReachRounding) +
                       kReachRounding * extent;
  // False for a line that is not a number.
  return static_cast<double>(ox) * ox + static_cast<double>(oz) * oz <= reach * reach;
}

bool Terrain::CornerOnGrid(const float* p) const {
  return p && p[0] >= 0 && p[0] <= size && p[2] >= 0 && p[2] <= size && std::isfinite(p[1]);
}

void Terrain::Corners(GridPoint& a, GridPoint& b, GridPoint& c, GridPoint& d) const {
  const float s = size;
  a = {0, SampleHeight(0, s), s};
  b = {s, SampleHeight(s, s), s};
  c = {s, SampleHeight(s, 0), 0};
  d = {0, SampleHeight(0, 0), 0};
}

void Terrain::RecreateROAM() {
  triangleindex = 0;
  roam_vertices.clear();
  const Camera* camera = Eyepoint();
  if (!camera || !KeepsItsGrid()) return;
  TakeEye(*camera);
  RefreshMaxScale();
  GridPoint a, b, c, d;
  Corners(a, b, c, d);
  Drawsub(0, a, b, c, *camera);
  Drawsub(0, c, d, a, *camera);
}

void Terrain::drawsub(int depth, const float* p1, const float* p2, const float* p3) {
  const Camera* camera = Eyepoint();
  if (!camera || !KeepsItsGrid() || depth < 0) return;
  if (!CornerOnGrid(p1) || !CornerOnGrid(p2) || !CornerOnGrid(p3)) return;
  Drawsub(depth, {p1[0], p1[1], p1[2]}, {p2[0], p2[1], p2[2]}, {p3[0], p3[1], p3[2]}, *camera);
}

void Terrain::Drawsub(int depth, const GridPoint& p1, const GridPoint& p2, const GridPoint& p3,
                      const Camera& camera) {
  if (depth <= kDeepestSplit) {
    const GridPoint m = Midpoint(p1, p3);
    const float r = BoundingRadius(m, p1, p2, p3);
    if (OutsideView(camera, Vector(m.x, m.y, m.z), r * max_scale)) return;
    // A height that cannot be measured is left out of the distance.
    const float d2 =
        EyeDistanceSquared(std::isfinite(r) ? Vector(m.x, m.y, m.z) : Vector(m.x, eye_y, m.z));
    if (Refines(depth, d2)) {
      Drawsub(depth + 1, p2, m, p1, camera);
      Drawsub(depth + 1, p3, m, p2, camera);
      return;
    }
  }
  EmitDrawn(p1);
  EmitDrawn(p2);
  EmitDrawn(p3);
  ++triangleindex;
}

void Terrain::EmitDrawn(const GridPoint& p) {
  const int64_t i = SampleIndex(static_cast<int>(p.x), static_cast<int>(p.z));
  const bool has_normal = i >= 0 && static_cast<size_t>(i) * 3 + 2 < normals.size();
  const float* n = has_normal ? &normals[static_cast<size_t>(i) * 3] : nullptr;
  const float vertex[8] = {p.x, p.y, p.z, n ? n[0] : 0, n ? n[1] : 1, n ? n[2] : 0, p.x, p.z};
  roam_vertices.insert(roam_vertices.end(), std::begin(vertex), std::end(vertex));
}

void Terrain::TreeCheck(const SweepState& state) {
  TakeLine(state);
  RefreshMaxScale();
  StartCollisionBuild();
  if (!KeepsItsGrid() || !line_.HasLength()) return BuildTreeFromBuilder();
  GridPoint a, b, c, d;
  Corners(a, b, c, d);
  ColTreeSub(0, a, b, c);
  ColTreeSub(0, c, d, a);
  BuildTreeFromBuilder();
}

void Terrain::col_tree_sub(int depth, const float* p1, const float* p2, const float* p3) {
  if (!KeepsItsGrid() || depth < 0) return;
  if (!CornerOnGrid(p1) || !CornerOnGrid(p2) || !CornerOnGrid(p3)) return;
  ColTreeSub(depth, {p1[0], p1[1], p1[2]}, {p2[0], p2[1], p2[2]}, {p3[0], p3[1], p3[2]});
}

void Terrain::ColTreeSub(int depth, const GridPoint& p1, const GridPoint& p2, const GridPoint& p3) {
  // The ground split from a triangle may rise above or sink below anything its corners
  // bound (a sample inside it can be a spike), but it lies over the triangle's footprint, a
  // circle of half its hypotenuse: only a footprint out of the mover's reach of the line's
  // rules the triangle out. Every one within reach is split as finely as the thresholds
  // allow, as if the line's distance from it were 0.
  const float mx = (p1.x + p3.x) / 2, mz = (p1.z + p3.z) / 2;
  const float hx = p1.x - mx, hz = p1.z - mz;
  if (!FootprintNearLine(mx, mz, std::sqrt(hx * hx + hz * hz))) return;
  const GridPoint m = Midpoint(p1, p3);
  if (depth <= kDeepestSplit && Refines(depth, 0)) {
    ColTreeSub(depth + 1, p2, m, p1);
    ColTreeSub(depth + 1, p3, m, p2);
    return;
  }
  // A triangle no longer split is bounded by its corners.
  Vector centre = ToWorld(Vector(m.x, m.y, m.z));
  centre.z = -centre.z;
  if (!MayMeet(centre, BoundingRadius(m, p1, p2, p3) * max_scale)) return;
  EmitCollisionTriangle(Vector(p1.x, p1.y, p1.z), Vector(p2.x, p2.y, p2.z),
                        Vector(p3.x, p3.y, p3.z));
}
