#include "engine/spatial/csg/csg_operation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <unordered_map>

#include "engine/spatial/csg/csg_triangle.h"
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
// step is that of the corner's coordinates measured from the centre of its mesh, or from the
// origin where that is less: the rounding the corner can have had, not the distance the pair
// stands from the origin. A mesh's own corners are left as they are, however close.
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
  // The float step of c's coordinates from here or from the origin, whichever is less.
  double Step(const CSGCorner& c) const {
    const double p[3] = {c.x, c.y, c.z};
    double local = 0, world = 0;
    for (int a = 0; a < 3; ++a) {
      local = std::max(local, std::fabs(p[a] - (lo[a] + hi[a]) / 2));
      world = std::max(world, std::fabs(p[a]));
    }
    return std::min(FloatStep(local), FloatStep(world));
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
  const double cell = 2 * kWeldSteps * largest_step;
  if (!(cell > 0) || !std::isfinite(cell)) return;
  const auto cell_of = [cell](float x) {
    return static_cast<int64_t>(std::floor(std::clamp(double(x) / cell, -4e18, 4e18)));
  };
  const auto key = [](int64_t x, int64_t y, int64_t z) {
    uint64_t h = 1469598103934665603ull;
    for (const int64_t v : {x, y, z}) h = (h ^ static_cast<uint64_t>(v)) * 1099511628211ull;
    return h;
  };
  struct Kept {
    CSGCorner at;
    double step;
  };
  std::unordered_map<uint64_t, std::vector<Kept>> targets;
  const Centre& first_centre = centres[first];
  for (const CSGTriangle& t : CSGTriangle::list) {
    if (!t.alive || t.owner != first) continue;
    for (const CSGCorner& c : t.p) {
      targets[key(cell_of(c.x), cell_of(c.y), cell_of(c.z))].push_back({c, first_centre.Step(c)});
    }
  }
  for (CSGTriangle& t : CSGTriangle::list) {
    if (!t.alive || t.owner == first) continue;
    const Centre& centre = centres[t.owner];
    for (CSGCorner& c : t.p) {
      const double step = centre.Step(c);
      const int64_t x = cell_of(c.x), y = cell_of(c.y), z = cell_of(c.z);
      const CSGCorner* nearest = nullptr;
      double best = std::numeric_limits<double>::infinity();
      for (int64_t i = x - 1; i <= x + 1; ++i) {
        for (int64_t j = y - 1; j <= y + 1; ++j) {
          for (int64_t k = z - 1; k <= z + 1; ++k) {
            const auto it = targets.find(key(i, j, k));
            if (it == targets.end()) continue;
            for (const Kept& w : it->second) {
              const double d =
                  std::max({std::fabs(double(c.x) - w.at.x), std::fabs(double(c.y) - w.at.y),
                            std::fabs(double(c.z) - w.at.z)});
              if (d <= kWeldSteps * std::max(step, w.step) && d < best) best = d, nearest = &w.at;
            }
          }
        }
      }
      if (nearest) c.x = nearest->x, c.y = nearest->y, c.z = nearest->z;
    }
  }
}

class DisjointSets {
 public:
  explicit DisjointSets(size_t n) : parent_(n) { std::iota(parent_.begin(), parent_.end(), 0); }
  size_t Find(size_t i) {
    while (parent_[i] != i) i = parent_[i] = parent_[parent_[i]];
    return i;
  }
  void Join(size_t a, size_t b) {
    a = Find(a), b = Find(b);
    if (a != b) parent_[std::max(a, b)] = std::min(a, b);
  }

 private:
  std::vector<size_t> parent_;
};

}  // namespace

// The other mesh's triangles, in a tree for rays along +x.
class RayTargets {
 public:
  RayTargets(const ExactGeometry& g, const Arrangement& arrangement, int colour, double pad)
      : g_(g) {
    std::vector<Box3> boxes;
    for (int t = 0; t < g.triangle_count(); ++t) {
      if (arrangement.mesh_of(t) != colour || g.DominantAxis(t) < 0) continue;
      Box3 box;
      for (int a = 0; a < 3; ++a) {
        box.lo[a] = std::numeric_limits<float>::infinity();
        box.hi[a] = -box.lo[a];
      }
      for (const int v : g.Triangle(t)) {
        const std::array<double, 3> p = g.Approximate(v);
        for (int a = 0; a < 3; ++a) {
          box.lo[a] = std::min(box.lo[a], static_cast<float>(p[static_cast<size_t>(a)] - pad));
          box.hi[a] = std::max(box.hi[a], static_cast<float>(p[static_cast<size_t>(a)] + pad));
        }
      }
      boxes.push_back(box);
      triangles_.push_back(t);
    }
    tree_ = std::make_unique<TriangleBoxTree>(boxes);
  }

  // How often the surface winds round the centroid of the three points: the sum of the
  // crossings of a ray from it along +x.
  int Winding(const int point[3]) const {
    std::array<double, 3> o = {0, 0, 0};
    for (int k = 0; k < 3; ++k) {
      const std::array<double, 3> p = g_.Approximate(point[k]);
      for (size_t a = 0; a < 3; ++a) o[a] += p[a] / 3;
    }
    const double d[3] = {1, 0, 0};
    double t_max = std::numeric_limits<double>::infinity();
    int winding = 0;
    tree_->AlongRay(o.data(), d, t_max, [&](int i, double&) {
      winding += g_.RayCrossing(point[0], point[1], point[2], triangles_[static_cast<size_t>(i)]);
    });
    return winding;
  }

 private:
  const ExactGeometry& g_;
  std::vector<int> triangles_;
  std::unique_ptr<TriangleBoxTree> tree_;
};

Operation& Operation::Of(const Mesh* first) {
  if (!current) current.reset(new Operation(first));
  return *current;
}

void Operation::End() { current.reset(); }

Operation::Operation(const Mesh* first) : first_(first) {
  const double magnitude = LargestCoordinate();
  WeldToFirst(first);
  geometry_ = std::make_unique<ExactGeometry>(magnitude);
  std::vector<int> mesh_of;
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
    // A triangle with a corner twice bounds nothing; one of three corners on a line is kept,
    // its neighbours' edges running along it.
    mesh_of.push_back(v[0] != v[1] && v[1] != v[2] && v[2] != v[0] ? ColourOf(t.owner) : -1);
  }
  arrangement_ = std::make_unique<Arrangement>(*geometry_, std::move(mesh_of));
  pad_ = std::ldexp(std::max(magnitude, std::numeric_limits<double>::min()), -30);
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

// The texture coordinates at a point of a piece's source triangle, by its barycentric
// coordinates there.
void Interpolate(const ExactGeometry& g, const CSGTriangle& piece, int point, float& u, float& v) {
  const std::array<int, 3>& c = g.Triangle(piece.source);
  for (int k = 0; k < 3; ++k) {
    if (c[static_cast<size_t>(k)] == point) {
      u = piece.p[k].u, v = piece.p[k].v;
      return;
    }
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
  const double l0 = 1 - l1 - l2;
  u = static_cast<float>(l0 * piece.p[0].u + l1 * piece.p[1].u + l2 * piece.p[2].u);
  v = static_cast<float>(l0 * piece.p[0].v + l1 * piece.p[1].v + l2 * piece.p[2].v);
}

}  // namespace

int Operation::Split(const Mesh* mesh) {
  const size_t before = CSGTriangle::list.size();
  int cut = 0;
  for (size_t i = 0; i < before; ++i) {
    CSGTriangle& piece = CSGTriangle::list[i];
    if (!piece.alive || piece.owner != mesh || piece.point[0] >= 0 || piece.source < 0) continue;
    if (arrangement_->mesh_of(piece.source) < 0) {  // no area: it bounds nothing
      piece.alive = false;
      --CSGTriangle::count;
      continue;
    }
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
        const std::array<float, 3>& at = RoundedPoint(f.v[k]);
        q.p[k].x = at[0], q.p[k].y = at[1], q.p[k].z = at[2];
        Interpolate(*geometry_, piece, f.v[k], q.p[k].u, q.p[k].v);
      }
      ++CSGTriangle::count;
    }
    piece.alive = false;
    --CSGTriangle::count;
    ++cut;
  }
  return cut;
}

Place Operation::PlaceOfPatch(size_t piece, const RayTargets& targets) const {
  const CSGTriangle& t = CSGTriangle::list[piece];
  const int axis = geometry_->DominantAxis(t.source);
  for (const int s : axis >= 0 ? arrangement_->Coplanar(t.source) : std::vector<int>{}) {
    // Inside s: on the inner side of each of its edges, or on the edge.
    const int sign = geometry_->NormalSign(s, axis);
    const std::array<int, 3>& c = geometry_->Triangle(s);
    bool inside = true;
    for (int k = 0; k < 3 && inside; ++k) {
      for (const int p : t.point) {
        if (sign * geometry_->Orient2(c[static_cast<size_t>(k)],
                                      c[static_cast<size_t>((k + 1) % 3)], p, axis) <
            0) {
          inside = false;
          break;
        }
      }
    }
    if (inside) {
      return geometry_->NormalsDot(t.source, s) > 0 ? Place::kSameFacing : Place::kOtherFacing;
    }
  }
  return targets.Winding(t.point) > 0 ? Place::kInside : Place::kOutside;
}

std::vector<Place> Operation::Places(const Mesh* mesh) const {
  std::vector<size_t> mine;
  for (size_t i = 0; i < CSGTriangle::list.size(); ++i) {
    const CSGTriangle& t = CSGTriangle::list[i];
    if (t.alive && t.owner == mesh && t.point[0] >= 0) mine.push_back(i);
  }
  // Pieces that share an edge the other surface does not run along lie on one side of it.
  std::unordered_map<uint64_t, std::vector<size_t>> by_edge;
  for (size_t m = 0; m < mine.size(); ++m) {
    const CSGTriangle& t = CSGTriangle::list[mine[m]];
    for (int k = 0; k < 3; ++k) by_edge[EdgeKey(t.point[k], t.point[(k + 1) % 3])].push_back(m);
  }
  DisjointSets patches(mine.size());
  for (const auto& [key, pieces] : by_edge) {
    if (pieces.size() < 2) continue;
    const int p = static_cast<int>(key >> 32), q = static_cast<int>(key & 0xffffffffu);
    if (arrangement_->OnOtherSurface(p, q)) continue;
    for (size_t k = 1; k < pieces.size(); ++k) patches.Join(pieces[0], pieces[k]);
  }
  // Each patch is placed by its largest piece, whose centroid lies well inside it.
  std::vector<size_t> best(mine.size(), SIZE_MAX);
  std::vector<double> best_area(mine.size(), -1);
  for (size_t m = 0; m < mine.size(); ++m) {
    const size_t root = patches.Find(m);
    const double area = TwiceArea(CSGTriangle::list[mine[m]].p);
    if (area > best_area[root]) best_area[root] = area, best[root] = m;
  }
  const RayTargets targets(*geometry_, *arrangement_, 1 - ColourOf(mesh), pad_);
  std::vector<Place> place_of_root(mine.size(), Place::kOutside);
  for (size_t m = 0; m < mine.size(); ++m) {
    if (best[m] != SIZE_MAX) place_of_root[m] = PlaceOfPatch(mine[best[m]], targets);
  }
  std::vector<Place> out(CSGTriangle::list.size(), Place::kOutside);
  for (size_t m = 0; m < mine.size(); ++m) out[mine[m]] = place_of_root[patches.Find(m)];
  return out;
}

}  // namespace csg
