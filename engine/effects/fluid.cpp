#include "engine/effects/fluid.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/core/camera.h"
#include "engine/core/entity_ref.h"
#include "engine/core/surface_ref.h"
#include "engine/effects/blob.h"
#include "engine/effects/field_array.h"
#include "engine/effects/marching_cubes.h"

namespace {

constexpr double kCullFactor = 2.449489742783178;  // sqrt(6)
constexpr double kRefineRatio = 0.1;
constexpr float kOpenBound = 1e9f;
constexpr float kOpenCullRadius = 1.7320508e9f;
// Squared distances below this count as this: a sample on a blob's centre stays finite.
constexpr float kLeastSquaredDistance = 1e-20f;

// The blobs of the fluid being polygonised, one array per component so that the field's sum
// runs over them in lanes.
struct ActiveBlobs {
  std::vector<float> x, y, z, charge;
  void clear() { x.clear(), y.clear(), z.clear(), charge.clear(); }
  void push_back(float bx, float by, float bz, float c) {
    x.push_back(bx), y.push_back(by), z.push_back(bz), charge.push_back(c);
  }
};

// What the fluid being polygonised works from, shared with the field functions.
struct Polygonising {
  const Camera* camera = nullptr;
  double eye[3] = {};
  int refine_depth = 0;
  ActiveBlobs active_blobs;
  EntityRef current_field_array;  // the application may replace the array from its field
  Surface* surface = nullptr;     // set while a fluid is polygonised
  float outside = 0;              // a finite value below the threshold
  // With a field function of the application's, which may free the fluid, its camera or its
  // surface, or clear the world: each call is followed by a look at what the build holds.
  bool application = false;
  EntityRef fluid, camera_ref;
  SurfaceRef surface_ref;
  bool ended = false;  // one of them has gone: the build stops and touches nothing more
};

Polygonising& Current() {
  static Polygonising state;
  return state;
}

float* Slot(std::vector<float>& table, int depth, int i, int j) {
  const size_t side = Fluid::kCacheSide;
  return &table[(static_cast<size_t>(depth) * side + static_cast<size_t>(i)) * side +
                static_cast<size_t>(j)];
}

// A sample of a refined cube by its offset -1, 0, 1 from the centre on each axis.
float& At(float s[3][3][3], int sx, int sy, int sz) { return s[sx + 1][sy + 1][sz + 1]; }
float& Corner(float s[3][3][3], int k) {
  return s[(k & 1) * 2][((k >> 1) & 1) * 2][((k >> 2) & 1) * 2];
}

double L1FromEye(double x, double y, double z) {
  const double* e = Current().eye;
  return std::fabs(x - e[0]) + std::fabs(y - e[1]) + std::fabs(z - e[2]);
}

bool Refines(double u, double x, double y, double z) {
  return 3 * u >= kRefineRatio * L1FromEye(x, y, z);
}

// A finite value outside the surface: below the threshold, unless that is the lowest float.
// Without a finite threshold nothing is drawn, whatever the samples are.
float OutsideOf(float threshold) {
  if (!std::isfinite(threshold)) return 0;
  const double t = threshold;
  return static_cast<float>(std::max(t - std::max(1.0, std::fabs(t)), double{-FLT_MAX}));
}

bool AllFinite(const float v[3]) {
  return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

bool OutsideView(double x, double y, double z, double u) {
  const Camera* cam = Current().camera;
  for (const float* p : cam->frustum) {
    if (p[0] * x + p[1] * y - p[2] * z + p[3] <= -u * kCullFactor) return true;
  }
  return false;
}

}  // namespace

Fluid::Fluid()
    : cache_y(TableSize(), 0.0f), cache_z(TableSize(), 0.0f), cache_x(TableSize(), 0.0f) {
  std::fill_n(grid_offset, kDepths, 31);
  field_function = MetaballField;
}

Fluid::~Fluid() = default;

size_t Fluid::TableSize() { return static_cast<size_t>(kDepths) * kCacheSide * kCacheSide; }

Fluid* Fluid::CreateFluid() {
  auto* f = new Fluid();
  f->class_name = "Fluid";
  f->AddParent(nullptr);
  f->JoinEntityList();
  f->MQ_Update();
  // Drawn from its client arrays, rebuilt at every draw.
  f->CreateSurface()->vbo_enabled = 0;
  f->KeepBoundsOpen();
  return f;
}

// The surface lies anywhere in the view: the bounds hold everything, whatever it last held.
void Fluid::KeepBoundsOpen() {
  reset_bounds = 0;
  min_x = min_y = min_z = -kOpenBound;
  max_x = max_y = max_z = kOpenBound;
  if (cull_radius >= 0) cull_radius = kOpenCullRadius;
}

void Fluid::FluidFunction(FieldFunction f) { field_function = f; }

void Fluid::FluidArray(const float* data, int width, int height, int depth) {
  if (field_array) field_array->FreeEntity();
  field_array = FieldArray::CreateFieldArray(data, width, height, depth);
  mode = kArray;
  field_function = FieldArraySample;
}

bool Fluid::BeginFree() {
  if (field_array) field_array->FreeEntity();
  field_array = nullptr;
  // The blobs stay; their reference to this fluid empties itself.
  blob_list.clear();
  return Mesh::BeginFree();
}

float Fluid::MetaballField(float x, float y, float z) {
  const ActiveBlobs& b = Current().active_blobs;
  const size_t n = b.x.size();
  auto term = [&](size_t i) {
    const float dx = x - b.x[i], dy = y - b.y[i], dz = z - b.z[i];
    return b.charge[i] / std::max(dx * dx + dy * dy + dz * dz, kLeastSquaredDistance);
  };
  // Eight running sums, so that the compiler can keep them in one vector register.
  constexpr size_t kLanes = 8;
  float lanes[kLanes] = {};
  size_t i = 0;
  for (; i + kLanes <= n; i += kLanes) {
    for (size_t k = 0; k < kLanes; ++k) lanes[k] += term(i + k);
  }
  float sum = 0;
  for (; i < n; ++i) sum += term(i);
  for (const float lane : lanes) sum += lane;
  return sum;
}

float Fluid::FieldArraySample(float x, float y, float z) {
  const auto* array = static_cast<const FieldArray*>(Current().current_field_array.get());
  if (!array) return 0;
  array->mat.TransformVec(x, y, z, 1);
  return array->Sample(x, y, z);
}

bool Fluid::Polygonise(const Camera& camera) {
  Surface* s = GetSurface(1);
  Polygonising& state = Current();
  // One build at a time: the tables and the state are shared.
  if (!s || state.surface) return false;
  // Whatever way the build ends, the next one may start.
  struct BuildEnd {
    Polygonising& state;
    ~BuildEnd() { state.surface = nullptr; }
  } build_end{state};
  state.camera = &camera;
  state.eye[0] = camera.EntityX(1);
  state.eye[1] = camera.EntityY(1);
  state.eye[2] = camera.EntityZ(1);
  state.surface = s;
  state.application = field_function != MetaballField && field_function != FieldArraySample;
  state.fluid = EntityRef(this);
  state.camera_ref = EntityRef(&camera);
  state.surface_ref = SurfaceRef(s);
  state.ended = false;
  s->no_verts = 0;
  s->no_tris = 0;
  for (auto* v :
       {&s->vert_coords, &s->vert_norm, &s->vert_col, &s->vert_tex_coords0, &s->vert_tex_coords1}) {
    v->clear();
  }
  s->tris.clear();
  state.active_blobs.clear();
  state.current_field_array.reset();
  if (mode == kBlobs) {
    for (Blob* b : blob_list) {
      state.active_blobs.push_back(b->EntityX(1), b->EntityY(1), b->EntityZ(1), b->charge);
    }
  } else if (mode == kArray && field_array) {
    MQ_GetInvMatrix(field_array->mat);
    state.current_field_array = EntityRef(field_array);
  }
  state.refine_depth = 0;
  state.outside = OutsideOf(threshold);
  const double u = camera.range_far;
  const Corners zero = {};
  if (u > 0 && std::isfinite(u)) RefineCell(state.eye[0], state.eye[1], state.eye[2], u, zero);
  if (state.application) {
    // The application may have hidden, shown or moved anything.
    HiddenPass::Forget();
    if (state.ended) return false;
  }
  KeepBoundsOpen();
  return true;
}

namespace {

// Where the per-depth tables hold a cube's samples; false when the cube lies outside them
// (possible only with coordinates far beyond the view), whose samples are then evaluated.
bool GridIndices(double x, double y, double z, double u, int offset, int g[3]) {
  const double* e = Current().eye;
  const double c[3] = {x, y, z};
  for (int a = 0; a < 3; ++a) {
    const double v = (c[a] - e[a]) / u + offset + 0.5;
    if (!(v >= 0 && v < Fluid::kCacheSide - 1)) return false;
    g[a] = static_cast<int>(v);
  }
  return true;
}

// One table slot and the sample it holds for a cube.
struct CacheEntry {
  int table;   // 0 y, 1 z, 2 x
  int di, dj;  // added to the cube's two grid indices of the table
  int sx, sy, sz;
};

// The minus-face samples a cube reads and the plus-face samples it leaves for the next one.
constexpr CacheEntry kReads[12] = {
    {0, 0, 0, 0, -1, 0}, {0, 1, 0, 1, -1, 0}, {0, 0, 1, 0, -1, 1}, {0, 1, 1, 0, -1, -1},
    {1, 0, 0, 0, 0, -1}, {1, 1, 0, 1, 0, -1}, {1, 0, 1, 0, 1, -1}, {1, 1, 1, -1, 0, -1},
    {2, 0, 0, -1, 0, 0}, {2, 1, 0, -1, 1, 0}, {2, 0, 1, -1, 0, 1}, {2, 1, 1, -1, -1, 0},
};
constexpr CacheEntry kWrites[12] = {
    {0, 0, 0, 0, 1, 0}, {0, 1, 0, 1, 1, 0}, {0, 0, 1, 0, 1, 1}, {0, 1, 1, 0, 1, -1},
    {1, 0, 0, 0, 0, 1}, {1, 1, 0, 1, 0, 1}, {1, 0, 1, 0, 1, 1}, {1, 1, 1, -1, 0, 1},
    {2, 0, 0, 1, 0, 0}, {2, 1, 0, 1, 1, 0}, {2, 0, 1, 1, 0, 1}, {2, 1, 1, 1, -1, 0},
};
constexpr int kEvaluated[7][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0},
                                  {0, 0, 1}, {1, 0, 1}, {0, 1, 1}};

// The faces in the order they are fixed: axis, side, and their corners in the order the
// face interpolation takes them.
struct Face {
  int axis, side;
  int corners[4];
};
constexpr Face kFaces[6] = {{2, -1, {0, 1, 2, 3}}, {2, 1, {4, 5, 6, 7}},  {0, -1, {0, 2, 4, 6}},
                            {0, 1, {1, 3, 5, 7}},  {1, -1, {0, 1, 4, 5}}, {1, 1, {2, 3, 6, 7}}};

// The sample midway along an edge of the cube: the mean of its two corners. off holds -1 or
// 1 on two axes and 0 on the third, along which the edge runs.
void AverageEdge(float s[3][3][3], const int off[3]) {
  int lo[3] = {off[0], off[1], off[2]}, hi[3] = {off[0], off[1], off[2]};
  for (int a = 0; a < 3; ++a) {
    if (off[a] == 0) lo[a] = -1, hi[a] = 1;
  }
  At(s, off[0], off[1], off[2]) = (At(s, lo[0], lo[1], lo[2]) + At(s, hi[0], hi[1], hi[2])) / 2;
}

bool CoarseNeighbour(double x, double y, double z, double u, const int dir[3]) {
  return !Refines(u, x + 2 * u * dir[0], y + 2 * u * dir[1], z + 2 * u * dir[2]);
}

}  // namespace

void Fluid::RefineCell(double x, double y, double z, double u, const Corners c) {
  Polygonising& state = Current();
  if (OutsideView(x, y, z, u)) return;
  // The tables hold kDepths levels: deeper than that a cube is marched as it is.
  if (!Refines(u, x, y, z) || state.refine_depth >= kDepths) {
    const double lo[3] = {x - u, y - u, z - u}, hi[3] = {x + u, y + u, z + u};
    MarchCube(lo, hi, c);
    return;
  }
  SampleGrid s = {};
  for (int k = 0; k < 8; ++k) Corner(s, k) = c[k];
  auto evaluate = [&](int ox, int oy, int oz) {
    At(s, ox, oy, oz) = Sample(static_cast<float>(x + ox * u), static_cast<float>(y + oy * u),
                               static_cast<float>(z + oz * u));
  };
  for (const auto& o : kEvaluated) evaluate(o[0], o[1], o[2]);
  if (state.ended) return;

  const int depth = state.refine_depth;
  int g[3];
  const bool cached = GridIndices(x, y, z, u, grid_offset[depth], g);
  std::vector<float>* tables[3] = {&cache_y, &cache_z, &cache_x};
  // The two grid indices of each table: y [gx][gz], z [gx][gy], x [gy][gz].
  const int first[3] = {g[0], g[0], g[1]}, second[3] = {g[2], g[1], g[2]};
  for (const CacheEntry& r : kReads) {
    if (cached) {
      At(s, r.sx, r.sy, r.sz) =
          *Slot(*tables[r.table], depth, first[r.table] + r.di, second[r.table] + r.dj);
    } else {
      evaluate(r.sx, r.sy, r.sz);
    }
  }
  if (state.ended) return;

  FixCracks(s, x, y, z, u);

  if (cached) {
    for (const CacheEntry& w : kWrites) {
      *Slot(*tables[w.table], depth, first[w.table] + w.di, second[w.table] + w.dj) =
          At(s, w.sx, w.sy, w.sz);
    }
  }

  ++state.refine_depth;
  const double h = u / 2;
  for (int k = 0; k < 8; ++k) {
    const int bx = k & 1, by = (k >> 1) & 1, bz = (k >> 2) & 1;
    Corners child;
    for (int m = 0; m < 8; ++m) {
      child[m] = s[bx + (m & 1)][by + ((m >> 1) & 1)][bz + ((m >> 2) & 1)];
    }
    RefineCell(x + (bx ? h : -h), y + (by ? h : -h), z + (bz ? h : -h), h, child);
    if (state.ended) return;
  }
  --state.refine_depth;
}

void Fluid::FixCracks(SampleGrid s, double x, double y, double z, double u) const {
  for (const Face& f : kFaces) {
    int dir[3] = {0, 0, 0};
    dir[f.axis] = f.side;
    if (!CoarseNeighbour(x, y, z, u, dir)) continue;
    const int* k = f.corners;
    int centre[3] = {0, 0, 0};
    centre[f.axis] = f.side;
    At(s, centre[0], centre[1], centre[2]) =
        InterpolateCorners(Corner(s, k[0]), Corner(s, k[1]), Corner(s, k[2]), Corner(s, k[3]));
    // The face's four edge midpoints.
    for (int other = 0; other < 3; ++other) {
      if (other == f.axis) continue;
      for (const int side : {-1, 1}) {
        int off[3] = {0, 0, 0};
        off[f.axis] = f.side;
        off[other] = side;
        AverageEdge(s, off);
      }
    }
  }
  // The twelve neighbours that share one edge.
  for (int a = 0; a < 3; ++a) {
    const int b = (a + 1) % 3;
    for (const int sa : {-1, 1}) {
      for (const int sb : {-1, 1}) {
        int off[3] = {0, 0, 0};
        off[a] = sa;
        off[b] = sb;
        if (CoarseNeighbour(x, y, z, u, off)) AverageEdge(s, off);
      }
    }
  }
}

// The value at a face's centre that a coarser neighbour sees: a and b, and c and d, lie on
// opposite edges, as do a and c, and b and d. A corner alone on its side of the threshold
// gives the mean of its two neighbours, which is what interpolating towards the threshold
// along both its edges comes to, without dividing by zero when it equals the threshold.
float Fluid::InterpolateCorners(float a, float b, float c, float d) const {
  const float t = threshold;
  const bool ba = a < t, bb = b < t, bc = c < t, bd = d < t;
  const int below = ba + bb + bc + bd;
  if (below == 0 || below == 4) return (a + b + c + d) / 4;
  auto lone = [&](bool corner) { return below == 1 ? corner : (below == 3 && !corner); };
  if (lone(ba) || (below == 2 && ba && bd)) return (b + c) / 2;
  if (lone(bb) || (below == 2 && bb && bc)) return (d + a) / 2;
  if (lone(bc)) return (d + a) / 2;
  if (lone(bd)) return (c + b) / 2;
  // Two corners on one edge below: the crossing along the two edges across the face.
  auto across = [&](float p, float q, float r, float w) {
    // p, q on one edge; r, w the corners opposite them.
    const float s = (t - p) / (r - p) + (t - q) / (w - q);
    const float near = (p + q) / 2, far = (r + w) / 2;
    if (s < 1) return s != 0 ? near + (t - near) / s : near;
    return s != 2 ? far + (t - far) / (2 - s) : far;
  };
  if (ba == bb) return across(a, b, c, d);
  return across(a, c, b, d);
}

namespace {

// Table vertex v is cube corner kTableCorner[v]: the table's axes are +x, -z and -y.
constexpr int kTableCorner[8] = {6, 7, 3, 2, 4, 5, 1, 0};

}  // namespace

void Fluid::AddVertex(Surface& s, const float p[3], const float n[3]) const {
  s.vert_coords.insert(s.vert_coords.end(), {p[0], p[1], -p[2]});
  s.vert_norm.insert(s.vert_norm.end(), {n[0], n[1], n[2]});
  s.vert_col.insert(s.vert_col.end(), {1.0f, 1.0f, 1.0f, 1.0f});
  s.vert_tex_coords0.insert(s.vert_tex_coords0.end(), {0.0f, 0.0f});
  s.vert_tex_coords1.insert(s.vert_tex_coords1.end(), {0.0f, 0.0f});
  ++s.no_verts;
}

float Fluid::Sample(float x, float y, float z) {
  Polygonising& state = Current();
  const auto* fluid = static_cast<const Fluid*>(state.ended ? nullptr : state.fluid.get());
  if (!fluid) return state.outside;
  const float v = fluid->field_function(x, y, z);
  if (state.application &&
      (!state.fluid.get() || !state.camera_ref.get() || !state.surface_ref.get())) {
    state.ended = true;
  }
  return std::isfinite(v) ? v : state.outside;
}

void Fluid::VertexNormal(const float* const q[3], const float p[3], float n[3]) const {
  float g[3];
  if (brush.fx & FX_FLAT_SHADING) {
    const float e1[3] = {q[1][0] - q[0][0], q[1][1] - q[0][1], q[1][2] - q[0][2]};
    const float e2[3] = {q[2][0] - q[1][0], q[2][1] - q[1][1], q[2][2] - q[1][2]};
    g[0] = e1[1] * e2[2] - e1[2] * e2[1];
    g[1] = e1[2] * e2[0] - e1[0] * e2[2];
    g[2] = e1[0] * e2[1] - e1[1] * e2[0];
  } else {
    const float x = p[0], y = p[1], z = p[2];
    g[0] = Sample(x + 1, y, z) - Sample(x - 1, y, z);
    g[1] = Sample(x, y + 1, z) - Sample(x, y - 1, z);
    g[2] = Sample(x, y, z + 1) - Sample(x, y, z - 1);
  }
  if (!AllFinite(g)) {
    // A triangle too large for float's products, or a field too steep: the face's direction,
    // reckoned in double and of unit length.
    const double e1[3] = {double{q[1][0]} - q[0][0], double{q[1][1]} - q[0][1],
                          double{q[1][2]} - q[0][2]};
    const double e2[3] = {double{q[2][0]} - q[1][0], double{q[2][1]} - q[1][1],
                          double{q[2][2]} - q[1][2]};
    const double d[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                         e1[0] * e2[1] - e1[1] * e2[0]};
    const double len = std::hypot(d[0], d[1], d[2]);
    for (int k = 0; k < 3; ++k) g[k] = len > 0 ? static_cast<float>(d[k] / len) : 0.0f;
  }
  // Both the face normal and the gradient point into the side above the threshold; the
  // surface faces the other way, and its normals are stored with z negated.
  n[0] = -g[0], n[1] = -g[1], n[2] = g[2];
}

void Fluid::MarchCube(const double lo[3], const double hi[3], const Corners c) {
  float v[8];
  double p[8][3];
  int index = 0;
  for (int i = 0; i < 8; ++i) {
    const int k = kTableCorner[i];
    // Mending cracks may have averaged samples past float's range.
    v[i] = std::isfinite(c[k]) ? c[k] : Current().outside;
    p[i][0] = (k & 1) ? hi[0] : lo[0];
    p[i][1] = (k & 2) ? hi[1] : lo[1];
    p[i][2] = (k & 4) ? hi[2] : lo[2];
    if (v[i] < threshold) index |= 1 << i;
  }
  const marching_cubes::Case& cs = marching_cubes::Cases()[index];
  if (cs.edges == 0) return;
  float points[12][3];
  for (int e = 0; e < 12; ++e) {
    if (!(cs.edges & (1 << e))) continue;
    const int a = marching_cubes::kEdgeVertices[e][0], b = marching_cubes::kEdgeVertices[e][1];
    const double f = (double{threshold} - v[a]) / (double{v[b]} - v[a]);
    for (int k = 0; k < 3; ++k)
      points[e][k] = static_cast<float>(p[a][k] + f * (p[b][k] - p[a][k]));
  }
  Surface& s = *Current().surface;
  for (int t = 0; t < cs.triangles; ++t) {
    const float* const q[3] = {points[cs.corners[t * 3]], points[cs.corners[t * 3 + 1]],
                               points[cs.corners[t * 3 + 2]]};
    // A cube reaching past float's range (a far camera range far from the origin) leaves no
    // triangle there.
    if (!AllFinite(q[0]) || !AllFinite(q[1]) || !AllFinite(q[2])) continue;
    for (int k = 0; k < 3; ++k) {
      float n[3];
      VertexNormal(q, q[k], n);
      if (Current().ended) return;
      AddVertex(s, q[k], n);
    }
  }
}
