#include "engine/spatial/csg/csg_operation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <unordered_map>
#include <utility>

#include "engine/spatial/csg/csg_triangle.h"
#include "engine/spatial/csg/disjoint_sets.h"
#include "engine/spatial/triangle_box_tree.h"

namespace csg {

namespace {

std::unique_ptr<Operation> current;

uint64_t EdgeKey(int p, int q) {
  if (p > q) std::swap(p, q);
  return (static_cast<uint64_t>(static_cast<uint32_t>(p)) << 32) | static_cast<uint32_t>(q);
}

double LargestCoordinate() {
  double m = 0;
  for (const CSGTriangle& t : CSGTriangle::list) {
    if (!t.alive) continue;
    for (const CSGCorner& c : t.p) {
      m = std::max({m, std::fabs(double(c.x)), std::fabs(double(c.y)), std::fabs(double(c.z))});
    }
  }
  return m;
}

double TwiceArea(const CSGCorner c[3]) {
  const double e1[3] = {double(c[1].x) - c[0].x, double(c[1].y) - c[0].y, double(c[1].z) - c[0].z};
  const double e2[3] = {double(c[2].x) - c[0].x, double(c[2].y) - c[0].y, double(c[2].z) - c[0].z};
  const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                       e1[0] * e2[1] - e1[1] * e2[0]};
  return std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
}

// A corner of the second mesh this many float steps from a corner of the first is that corner:
// copies of one surface carried by transforms that round differently are then one surface. A
// step is that of the larger of the corner's coordinates measured from the origin and from its
// mesh's centre: a transform rounds at the magnitudes it adds, where it places the mesh and the
// mesh's own reach, also where they cancel. A mesh's own corners are left as they are, however
// close.
constexpr double kWeldSteps = 4;

double FloatStep(double magnitude) {
  const auto m = static_cast<float>(magnitude);
  return double(std::nextafter(m, std::numeric_limits<float>::infinity())) - m;
}

struct Centre {
  double lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
  void Add(const CSGCorner& c) {
    const double p[3] = {c.x, c.y, c.z};
    for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], p[a]), hi[a] = std::max(hi[a], p[a]);
  }
  // The float step of c's coordinates from here or from the origin, whichever is more.
  double Step(const CSGCorner& c) const {
    const double p[3] = {c.x, c.y, c.z};
    double reach = 0;
    for (int a = 0; a < 3; ++a) {
      reach = std::max({reach, std::fabs(p[a] - (lo[a] + hi[a]) / 2), std::fabs(p[a])});
    }
    return FloatStep(reach);
  }
};

// Moves every corner of the pieces not of `first` that lies within the weld of a corner of
// first's onto the nearest such.
void WeldToFirst(const Mesh* first) {
  std::unordered_map<const Mesh*, Centre> centres;
  double largest_step = 0;
  for (const CSGTriangle& t : CSGTriangle::list) {
    if (!t.alive) continue;
    for (const CSGCorner& c : t.p) centres[t.owner].Add(c);
  }
  for (const CSGTriangle& t : CSGTriangle::list) {
    if (!t.alive) continue;
    for (const CSGCorner& c : t.p) largest_step = std::max(largest_step, centres[t.owner].Step(c));
  }
  // Cells four welds wide: a corner's match lies in its own cell, or in a neighbour when the
  // corner lies within a weld of that side.
  const double reach = kWeldSteps * largest_step;
  const double cell = 8 * reach;
  if (!(cell > 0) || !std::isfinite(cell)) return;
  const auto cell_of = [cell](double x) { return std::floor(std::clamp(x / cell, -4e18, 4e18)); };
  const auto key = [](double x, double y, double z) {
    uint64_t h = 1469598103934665603ull;
    for (const double v : {x, y, z}) {
      h = (h ^ static_cast<uint64_t>(static_cast<int64_t>(v))) * 1099511628211ull;
    }
    return h;
  };
  struct Kept {
    uint64_t cell;
    CSGCorner at;
    double step;
    bool operator<(const Kept& o) const { return cell < o.cell; }
  };
  std::vector<Kept> targets;
  const Centre& first_centre = centres[first];
  for (const CSGTriangle& t : CSGTriangle::list) {
    if (!t.alive || t.owner != first) continue;
    for (const CSGCorner& c : t.p) {
      targets.push_back({key(cell_of(c.x), cell_of(c.y), cell_of(c.z)), c, first_centre.Step(c)});
    }
  }
  std::sort(targets.begin(), targets.end());
  std::unordered_map<uint64_t, std::pair<size_t, size_t>> in_cell;
  for (size_t i = 0; i < targets.size();) {
    size_t j = i;
    while (j < targets.size() && targets[j].cell == targets[i].cell) ++j;
    in_cell.emplace(targets[i].cell, std::pair{i, j});
    i = j;
  }
  for (CSGTriangle& t : CSGTriangle::list) {
    if (!t.alive || t.owner == first) continue;
    const Centre& centre = centres[t.owner];
    for (CSGCorner& c : t.p) {
      const double step = centre.Step(c);
      const double at[3] = {c.x, c.y, c.z};
      double cells[3][3];
      int counts[3];
      for (int a = 0; a < 3; ++a) {
        const double own = cell_of(at[a]), into = at[a] / cell - own;
        counts[a] = 0;
        cells[a][counts[a]++] = own;
        if (into * cell <= reach) cells[a][counts[a]++] = own - 1;
        if ((1 - into) * cell <= reach) cells[a][counts[a]++] = own + 1;
      }
      const CSGCorner* nearest = nullptr;
      double best = std::numeric_limits<double>::infinity();
      for (int i = 0; i < counts[0]; ++i) {
        for (int j = 0; j < counts[1]; ++j) {
          for (int k = 0; k < counts[2]; ++k) {
            const auto it = in_cell.find(key(cells[0][i], cells[1][j], cells[2][k]));
            if (it == in_cell.end()) continue;
            for (size_t w = it->second.first; w < it->second.second; ++w) {
              const Kept& kept = targets[w];
              const double d =
                  std::max({std::fabs(double(c.x) - kept.at.x), std::fabs(double(c.y) - kept.at.y),
                            std::fabs(double(c.z) - kept.at.z)});
              if (d <= kWeldSteps * std::max(step, kept.step) && d < best) {
                best = d, nearest = &kept.at;
              }
            }
          }
        }
      }
      if (nearest) c.x = nearest->x, c.y = nearest->y, c.z = nearest->z;
    }
  }
}

// Leaves out every triangle that repeats one before it of the same mesh on the same points
// wound the same way: it bounds nothing new, and kept it would count its face twice.
void LeaveOutRepeats(const ExactGeometry& g, std::vector<int>& mesh_of) {
  std::vector<std::pair<std::array<int, 4>, size_t>> keyed;
  for (size_t t = 0; t < mesh_of.size(); ++t) {
    if (mesh_of[t] < 0) continue;
    const std::array<int, 3>& c = g.Triangle(static_cast<int>(t));
    const size_t first = static_cast<size_t>(std::min_element(c.begin(), c.end()) - c.begin());
    keyed.push_back({{mesh_of[t], c[first], c[(first + 1) % 3], c[(first + 2) % 3]}, t});
  }
  std::sort(keyed.begin(), keyed.end());
  for (size_t i = 1; i < keyed.size(); ++i) {
    if (keyed[i].first == keyed[i - 1].first) mesh_of[keyed[i].second] = -1;
  }
}

}  // namespace

// The other mesh's triangles, in a tree for rays along +x.
class RayTargets {
 public:
  RayTargets(const ExactGeometry& g, const Arrangement& arrangement, int colour)
      : g_(g), triangles_(arrangement.Faces(colour)), tree_(arrangement.FaceTree(colour)) {}

  // How often the surface winds round the centroid of the three points, seen from the given
  // side of the lift triangle's plane: the sum of the crossings of a ray from there along +x.
  int Winding(const int point[3], int lift, int side) const {
    std::array<double, 3> o = {0, 0, 0};
    for (int k = 0; k < 3; ++k) {
      const std::array<double, 3> p = g_.Approximate(point[k]);
      for (size_t a = 0; a < 3; ++a) o[a] += p[a] / 3;
    }
    const double d[3] = {1, 0, 0};
    double t_max = std::numeric_limits<double>::infinity();
    int winding = 0;
    tree_.AlongRay(o.data(), d, t_max, [&](int i, double&) {
      winding += g_.RayCrossing(point[0], point[1], point[2], triangles_[static_cast<size_t>(i)],
                                lift, side);
    });
    return winding;
  }

 private:
  const ExactGeometry& g_;
  const std::vector<int>& triangles_;
  const TriangleBoxTree& tree_;
};

Operation& Operation::Of(const Mesh* first) {
  if (!current) current.reset(new Operation(first));
  return *current;
}

void Operation::End() { current.reset(); }

namespace {

// Whether two pieces' values (texture coordinates, normals, colours) follow one affine map of
// their common plane: each one's map, taken to the other's corners, gives their values there.
bool OneMapping(const CSGTriangle& a, const CSGTriangle& b) {
  const auto predicts = [](const CSGTriangle& from, const CSGCorner& at) {
    const double e1[3] = {double(from.p[1].x) - from.p[0].x, double(from.p[1].y) - from.p[0].y,
                          double(from.p[1].z) - from.p[0].z};
    const double e2[3] = {double(from.p[2].x) - from.p[0].x, double(from.p[2].y) - from.p[0].y,
                          double(from.p[2].z) - from.p[0].z};
    const double d[3] = {double(at.x) - from.p[0].x, double(at.y) - from.p[0].y,
                         double(at.z) - from.p[0].z};
    // Barycentric coordinates by the normal equations of the two edges.
    const double a11 = e1[0] * e1[0] + e1[1] * e1[1] + e1[2] * e1[2];
    const double a12 = e1[0] * e2[0] + e1[1] * e2[1] + e1[2] * e2[2];
    const double a22 = e2[0] * e2[0] + e2[1] * e2[1] + e2[2] * e2[2];
    const double b1 = e1[0] * d[0] + e1[1] * d[1] + e1[2] * d[2];
    const double b2 = e2[0] * d[0] + e2[1] * d[1] + e2[2] * d[2];
    const double det = a11 * a22 - a12 * a12;
    if (!(std::fabs(det) > 0)) return false;
    const double l1 = (b1 * a22 - b2 * a12) / det, l2 = (a11 * b2 - a12 * b1) / det;
    const double l[3] = {1 - l1 - l2, l1, l2};
    return CSGSameValues(CSGInterpolate(from.p, l), at);
  };
  for (const CSGCorner& c : b.p) {
    if (!predicts(a, c)) return false;
  }
  for (const CSGCorner& c : a.p) {
    if (!predicts(b, c)) return false;
  }
  return true;
}

}  // namespace

Operation::Operation(const Mesh* first) : first_(first) {
  WeldToFirst(first);
  // A power of two beyond every corner: the triangles enclosing joined faces reach 8 times as
  // far, and the grid reaches them.
  int exponent = 0;
  std::frexp(std::max(LargestCoordinate(), double(std::numeric_limits<float>::min())), &exponent);
  geometry_ = std::make_unique<ExactGeometry>(std::ldexp(1.0, exponent + 3));
  std::vector<int> mesh_of;
  std::vector<const CSGTriangle*> piece_of;
  for (CSGTriangle& t : CSGTriangle::list) {
    if (!t.alive) continue;
    int v[3];
    for (int k = 0; k < 3; ++k) {
      const float p[3] = {t.p[k].x, t.p[k].y, t.p[k].z};
      v[k] = geometry_->AddVertex(p);
      // Corners that share a vertex share its floats, cut or not.
      t.p[k].x = geometry_->Rounded(v[k], 0);
      t.p[k].y = geometry_->Rounded(v[k], 1);
      t.p[k].z = geometry_->Rounded(v[k], 2);
    }
    t.source = geometry_->AddTriangle(v[0], v[1], v[2]);
    piece_of.push_back(&t);
    // A triangle with a corner twice bounds nothing; one of three corners on a line is kept,
    // its neighbours' edges running along it.
    mesh_of.push_back(v[0] != v[1] && v[1] != v[2] && v[2] != v[0] ? ColourOf(t.owner) : -1);
  }
  LeaveOutRepeats(*geometry_, mesh_of);
  // For each axis, a triangle counterclockwise seen along it, 4 to 8 times beyond the corners.
  const int64_t near = -(int64_t{1} << (ExactGeometry::kGridBits - 2)),
                far = int64_t{1} << (ExactGeometry::kGridBits - 1);
  std::array<std::array<int, 3>, 3> enclosing;
  for (int axis = 0; axis < 3; ++axis) {
    const size_t u = static_cast<size_t>((axis + 1) % 3), w = static_cast<size_t>((axis + 2) % 3);
    const int64_t corners[3][2] = {{near, near}, {far, near}, {near, far}};
    for (int k = 0; k < 3; ++k) {
      std::array<int64_t, 3> c = {0, 0, 0};
      c[u] = corners[k][0];
      c[w] = corners[k][1];
      enclosing[static_cast<size_t>(axis)][static_cast<size_t>(k)] = geometry_->AddGridVertex(c);
    }
  }
  const auto may_join = [piece_of](int a, int b) {
    const CSGTriangle& x = *piece_of[static_cast<size_t>(a)];
    const CSGTriangle& y = *piece_of[static_cast<size_t>(b)];
    return x.surface == y.surface && OneMapping(x, y);
  };
  arrangement_ = std::make_unique<Arrangement>(*geometry_, std::move(mesh_of), may_join, enclosing);
}

const std::array<float, 3>& Operation::RoundedPoint(int point) {
  const size_t i = static_cast<size_t>(point);
  if (i >= rounded_.size()) {
    rounded_.resize(static_cast<size_t>(geometry_->point_count()));
    has_rounded_.resize(rounded_.size(), false);
  }
  if (!has_rounded_[i]) {
    for (int a = 0; a < 3; ++a) rounded_[i][static_cast<size_t>(a)] = geometry_->Rounded(point, a);
    has_rounded_[i] = true;
  }
  return rounded_[i];
}

namespace {

// The values at a point of a piece's source triangle, by its barycentric coordinates there; a
// corner of that triangle is that corner.
CSGCorner Interpolate(const ExactGeometry& g, const CSGTriangle& piece, int point) {
  const std::array<int, 3>& c = g.Triangle(piece.source);
  for (int k = 0; k < 3; ++k) {
    if (c[static_cast<size_t>(k)] == point) return piece.p[k];
  }
  const int axis = std::max(g.DominantAxis(piece.source), 0);
  const size_t a = static_cast<size_t>((axis + 1) % 3), b = static_cast<size_t>((axis + 2) % 3);
  const std::array<double, 3> p = g.Approximate(point), c0 = g.Approximate(c[0]),
                              c1 = g.Approximate(c[1]), c2 = g.Approximate(c[2]);
  const auto area = [&](const std::array<double, 3>& x, const std::array<double, 3>& y,
                        const std::array<double, 3>& z) {
    return (y[a] - x[a]) * (z[b] - x[b]) - (y[b] - x[b]) * (z[a] - x[a]);
  };
  const double whole = area(c0, c1, c2);
  const double l1 = whole != 0 ? area(c0, p, c2) / whole : 0;
  const double l2 = whole != 0 ? area(c0, c1, p) / whole : 0;
  const double l[3] = {1 - l1 - l2, l1, l2};
  return CSGInterpolate(piece.p, l);
}

}  // namespace

int Operation::Split(const Mesh* mesh) {
  const size_t before = CSGTriangle::list.size();
  int cut = 0;
  for (size_t i = 0; i < before; ++i) {
    CSGTriangle& piece = CSGTriangle::list[i];
    if (!piece.alive || piece.owner != mesh || piece.point[0] >= 0 || piece.source < 0) continue;
    if (arrangement_->mesh_of(piece.source) < 0) {  // no area, or a repeat: it bounds nothing
      piece.alive = false;
      --CSGTriangle::count;
      continue;
    }
    // A piece of a face cut as one gives its part to the face's first piece, and has none.
    const std::vector<FaceTriangle> pieces = arrangement_->Pieces(piece.source);
    const std::array<int, 3>& corners = geometry_->Triangle(piece.source);
    if (pieces.size() == 1 && std::equal(corners.begin(), corners.end(), pieces[0].v)) {
      std::copy(corners.begin(), corners.end(), piece.point);
      continue;
    }
    for (const FaceTriangle& f : pieces) {
      CSGTriangle& q = CSGTriangle::list.emplace_back();
      q.owner = piece.owner;
      q.surface = piece.surface;
      std::copy_n(piece.normal, 3, q.normal);
      q.d = piece.d;
      q.generation = 1;
      q.source = piece.source;
      for (int k = 0; k < 3; ++k) {
        q.point[k] = f.v[k];
        q.p[k] = Interpolate(*geometry_, piece, f.v[k]);
        const std::array<float, 3>& at = RoundedPoint(f.v[k]);
        q.p[k].x = at[0], q.p[k].y = at[1], q.p[k].z = at[2];
      }
      ++CSGTriangle::count;
    }
    piece.alive = false;
    --CSGTriangle::count;
    ++cut;
  }
  return cut;
}

// By the other surface's winding just in front of the piece and just behind it: a piece in a
// face of the other mesh has it on one side only, and a face the other mesh has twice, folded
// onto itself, on neither.
// Two pieces on the same three points, wound opposite ways, are a fold of no volume (rounding
// can flatten a thin part so, and a sheet can be made two-sided): in a face of the other mesh,
// one faces it and the other away, and keeping one would leave the other's edges open. Such a
// pair is no part of the boundary there.
void Operation::MarkFolds(const std::vector<size_t>& mine, std::vector<Place>& places) const {
  std::vector<std::pair<std::array<int, 3>, size_t>> keyed;
  for (const size_t i : mine) {
    if (places[i] != Place::kSameFacing && places[i] != Place::kOtherFacing) continue;
    std::array<int, 3> sorted;
    std::copy_n(CSGTriangle::list[i].point, 3, sorted.begin());
    std::sort(sorted.begin(), sorted.end());
    keyed.emplace_back(sorted, i);
  }
  std::sort(keyed.begin(), keyed.end());
  for (size_t i = 0; i < keyed.size();) {
    size_t j = i;
    while (j < keyed.size() && keyed[j].first == keyed[i].first) ++j;
    std::vector<size_t> facing[2];
    for (size_t k = i; k < j; ++k) {
      const size_t piece = keyed[k].second;
      facing[places[piece] == Place::kSameFacing ? 0 : 1].push_back(piece);
    }
    for (size_t k = 0; k < std::min(facing[0].size(), facing[1].size()); ++k) {
      places[facing[0][k]] = places[facing[1][k]] = Place::kFold;
    }
    i = j;
  }
}

Place Operation::PlaceOfPatch(size_t piece, const RayTargets& targets) const {
  const CSGTriangle& t = CSGTriangle::list[piece];
  const int lift = geometry_->DominantAxis(t.source) >= 0 ? t.source : -1;
  const bool inside_front = targets.Winding(t.point, lift, 1) > 0;
  // Only where the other surface has a face in the piece's plane can the sides differ.
  const bool inside_back = lift >= 0 && !arrangement_->Coplanar(t.source).empty()
                               ? targets.Winding(t.point, lift, -1) > 0
                               : inside_front;
  if (inside_front == inside_back) return inside_front ? Place::kInside : Place::kOutside;
  return inside_back ? Place::kSameFacing : Place::kOtherFacing;
}

std::vector<Place> Operation::Places(const Mesh* mesh) const {
  std::vector<size_t> mine;
  for (size_t i = 0; i < CSGTriangle::list.size(); ++i) {
    const CSGTriangle& t = CSGTriangle::list[i];
    if (t.alive && t.owner == mesh && t.point[0] >= 0) mine.push_back(i);
  }
  // Pieces that share an edge the other surface does not run along lie on one side of it.
  std::vector<std::pair<uint64_t, size_t>> edges;
  edges.reserve(mine.size() * 3);
  for (size_t m = 0; m < mine.size(); ++m) {
    const CSGTriangle& t = CSGTriangle::list[mine[m]];
    for (int k = 0; k < 3; ++k) edges.emplace_back(EdgeKey(t.point[k], t.point[(k + 1) % 3]), m);
  }
  std::sort(edges.begin(), edges.end());
  DisjointSets patches(mine.size());
  for (size_t i = 0; i < edges.size();) {
    size_t j = i + 1;
    while (j < edges.size() && edges[j].first == edges[i].first) ++j;
    const uint64_t key = edges[i].first;
    const int p = static_cast<int>(key >> 32), q = static_cast<int>(key & 0xffffffffu);
    if (j - i > 1 && !arrangement_->OnOtherSurface(p, q)) {
      for (size_t k = i + 1; k < j; ++k) patches.Join(edges[i].second, edges[k].second);
    }
    i = j;
  }
  // Each patch is placed by its largest piece, whose centroid lies well inside it.
  std::vector<size_t> best(mine.size(), SIZE_MAX);
  std::vector<double> best_area(mine.size(), -1);
  for (size_t m = 0; m < mine.size(); ++m) {
    const size_t root = patches.Find(m);
    const double area = TwiceArea(CSGTriangle::list[mine[m]].p);
    if (area > best_area[root]) best_area[root] = area, best[root] = m;
  }
  const RayTargets targets(*geometry_, *arrangement_, 1 - ColourOf(mesh));
  std::vector<Place> place_of_root(mine.size(), Place::kOutside);
  for (size_t m = 0; m < mine.size(); ++m) {
    if (best[m] != SIZE_MAX) place_of_root[m] = PlaceOfPatch(mine[best[m]], targets);
  }
  std::vector<Place> out(CSGTriangle::list.size(), Place::kOutside);
  for (size_t m = 0; m < mine.size(); ++m) out[mine[m]] = place_of_root[patches.Find(m)];
  MarkFolds(mine, out);
  return out;
}

}  // namespace csg
