#include "engine/spatial/mesh_csg.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "engine/core/entity.h"
#include "engine/core/mesh.h"
#include "engine/spatial/csg_piece_grid.h"
#include "engine/spatial/csg_seams.h"
#include "engine/spatial/csg_triangle.h"

namespace {

// Splitting repeats until the piece count settles; rounding can keep it moving on bad input,
// so the repeats are bounded.
constexpr int kMaxSplitRepeats = 16;
// How far from a piece the faces it may lie in are looked for, at unit size.
constexpr double kTouching = 0.001;
constexpr double kNoHit = std::numeric_limits<double>::infinity();
// Below this sine of their angle a piece and a face are parallel.
constexpr double kParallelFaces = 1e-4;
// Rays at a smaller cosine to a triangle's normal run along it and miss it: the least
// determinant a ray along a unit direction may have against a triangle of twice the area 1.
constexpr double kMinCosine = 1e-5;

void Sub(const float a[3], const float b[3], double out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = double(a[i]) - b[i];
}
void Cross(const double a[3], const double b[3], double out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}
double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Carries a copy's vertices and normals from the source mesh's space into world space.
void CarryToWorld(Surface& s, const Mesh& source) {
  const int verts = std::min<int>(s.no_verts, static_cast<int>(s.vert_coords.size() / 3));
  const bool normals = s.vert_norm.size() >= static_cast<size_t>(verts) * 3;
  for (int v = 0; v < verts; ++v) {
    Entity::TFormPoint(s.VertexX(v), s.VertexY(v), s.VertexZ(v), &source, nullptr);
    s.vert_coords[v * 3] = Entity::TFormedX();
    s.vert_coords[v * 3 + 1] = Entity::TFormedY();
    s.vert_coords[v * 3 + 2] = -Entity::TFormedZ();
    if (!normals) continue;
    Entity::TFormNormal(s.VertexNX(v), s.VertexNY(v), s.VertexNZ(v), &source, nullptr);
    s.vert_norm[v * 3] = Entity::TFormedX();
    s.vert_norm[v * 3 + 1] = Entity::TFormedY();
    s.vert_norm[v * 3 + 2] = -Entity::TFormedZ();
  }
  s.reset_vbo |= Surface::RESET_COORDS | Surface::RESET_NORMALS;
}

bool CornerOf(const Surface& s, int t, int corner, CSGCorner& out) {
  const int v = s.TriangleVertex(t, corner);
  if (v >= s.no_verts || s.vert_coords.size() < static_cast<size_t>(v + 1) * 3) return false;
  const bool uv = s.vert_tex_coords0.size() >= static_cast<size_t>(v + 1) * 2;
  out = {s.VertexX(v), s.VertexY(v), s.VertexZ(v), uv ? s.VertexU(v, 0) : 0.0f,
         uv ? s.VertexV(v, 0) : 0.0f};
  return true;
}

// Splits until the piece count stops changing. A pass that splits nothing leaves the pieces
// as they were, so that every further pass would split nothing either.
void SplitUntilStable(Mesh* mesh) {
  if (CSGTriangle::count == 0) return;
  for (int repeat = 0; repeat < kMaxSplitRepeats; ++repeat) {
    const int before = CSGTriangle::count;
    if (CSGSplitMeshTriangles(mesh) == 0) return;
    if (CSGSplitMeshTriangles(mesh) == 0 || CSGTriangle::count == before) return;
  }
}

// A grid over mesh's live pieces, which are also put in it.
CSGPieceGrid GridOfPieces(const Mesh* mesh) {
  float lo[3], hi[3];
  std::fill_n(lo, 3, std::numeric_limits<float>::max());
  std::fill_n(hi, 3, std::numeric_limits<float>::lowest());
  int pieces = 0;
  double sizes = 0;
  for (const CSGTriangle& t : CSGTriangle::list) {
    if (!t.alive || t.owner != mesh) continue;
    double size = 0;
    for (int a = 0; a < 3; ++a) {
      lo[a] = std::min(lo[a], t.lo[a]), hi[a] = std::max(hi[a], t.hi[a]);
      size = std::max(size, double(t.hi[a]) - t.lo[a]);
    }
    sizes += size;
    ++pieces;
  }
  // Pieces cut from a piece stay within its box give or take the raise to the least size.
  const float least = static_cast<float>(CSGTriangle::MinSize());
  for (int a = 0; a < 3; ++a) lo[a] -= least, hi[a] += least;
  CSGPieceGrid grid(lo, hi, pieces > 0 ? sizes / pieces : 1.0);
  for (size_t i = 0; i < CSGTriangle::list.size(); ++i) {
    const CSGTriangle& t = CSGTriangle::list[i];
    if (t.alive && t.owner == mesh) grid.Insert(static_cast<int>(i), t);
  }
  return grid;
}

// Splits every piece of the grid that crosses splitter (number n) both ways, where the two
// meet; returns how many it split.
int SplitBy(const CSGTriangle& splitter, int n, CSGPieceGrid& grid, std::vector<int>& found) {
  grid.Query(splitter, found);
  int split = 0;
  for (const int i : found) {
    CSGTriangle& s = CSGTriangle::list[static_cast<size_t>(i)];
    if (!s.alive || s.generation >= n || !CSGTriangle::BoxesOverlap(s, splitter)) continue;
    if (!CSGTriangle::Separates(splitter, s) || !CSGTriangle::Split(s, splitter, 0, 0) ||
        !CSGTriangle::Split(splitter, s, 0, 0) || !CSGTriangle::MeetInASegment(s, splitter)) {
      continue;
    }
    const size_t first = CSGTriangle::list.size();
    if (!CSGTriangle::Split(s, splitter, 1, n)) continue;
    for (size_t j = first; j < CSGTriangle::list.size(); ++j) {
      grid.Insert(static_cast<int>(j), CSGTriangle::list[j]);
    }
    s.alive = false;
    --CSGTriangle::count;
    ++split;
  }
  return split;
}

double Magnitude(const float p[3]) {
  return std::max({std::fabs(double(p[0])), std::fabs(double(p[1])), std::fabs(double(p[2]))});
}
double Magnitude(const CSGCorner& c) {
  return std::max({std::fabs(c.x), std::fabs(c.y), std::fabs(c.z)});
}

// Whether the piece lies in the plane of w, to rounding: parallel to it, every corner in it.
// Corners alone would take a thin piece that meets w along an edge for one lying in it.
bool LiesIn(const CSGTriangle& t, const WorldTriangle& w) {
  double e1[3], e2[3], n[3];
  Sub(w.p[1], w.p[0], e1);
  Sub(w.p[2], w.p[0], e2);
  Cross(e1, e2, n);
  const double length = std::sqrt(Dot(n, n));
  if (!(length > 0)) return false;
  double across[3];
  Cross(n, t.plane, across);
  if (std::sqrt(Dot(across, across)) >= kParallelFaces * length) return false;
  double magnitude = std::max({Magnitude(w.p[0]), Magnitude(w.p[1]), Magnitude(w.p[2])});
  for (const CSGCorner& c : t.p) magnitude = std::max(magnitude, Magnitude(c));
  const double tolerance = CSGTriangle::OnPlane(magnitude);
  for (const CSGCorner& c : t.p) {
    const double to[3] = {c.x - w.p[0][0], c.y - w.p[0][1], c.z - w.p[0][2]};
    if (std::fabs(Dot(to, n)) > tolerance * length) return false;
  }
  return true;
}

enum class Contact { kNone, kSameFacing, kOtherFacing };

// Whether a face of the target that the ray o + t d meets for t in [0, window] holds the whole
// piece, and which way it faces against the piece. A face facing the same way wins, so that a
// mesh and its copy decide alike.
Contact ContactOf(const CSGTriangle& t, const CSGRayTarget& target, const double o[3],
                  const double d[3], double window) {
  Contact found = Contact::kNone;
  double limit = window;
  target.tree.AlongRay(o, d, limit, [&](int i, double&) {
    if (found == Contact::kSameFacing) return;
    const WorldTriangle& w = target.triangles[static_cast<size_t>(i)];
    double at = 0;
    for (const int swap : {0, 1}) {
      if (!CSGRayTriangle(o, d, w.p[0], w.p[1], w.p[2], 1, 1, swap, at) || at > window) continue;
      if (!LiesIn(t, w)) return;
      found = swap ? Contact::kOtherFacing : Contact::kSameFacing;
      return;
    }
  });
  return found;
}

// A piece that lies in a face of the other mesh facing the same way is touching; one lying in
// a face facing the other way has the other mesh behind it, so is inside. Any other piece has
// its centroid off the other's surface, and the faces that rays back from it meet decide: it
// is inside when the nearest faces away from it. The faces are looked for from a little in
// front of the piece, so that a face the piece lies in is found whichever side of the
// centroid rounding put it.
bool KeepPiece(const CSGTriangle& t, const CSGRayTarget& target, int keep_inside,
               int keep_touching) {
  const double third = 1.0 / 3.0;
  const double g[3] = {(t.p[0].x + t.p[1].x + t.p[2].x) * third,
                       (t.p[0].y + t.p[1].y + t.p[2].y) * third,
                       (t.p[0].z + t.p[1].z + t.p[2].z) * third};
  const double dir[3] = {-double(t.normal[0]), -double(t.normal[1]), -double(t.normal[2])};
  const double band = kTouching * CSGTriangle::scale;
  const double o[3] = {g[0] - band * dir[0], g[1] - band * dir[1], g[2] - band * dir[2]};
  const Contact contact = ContactOf(t, target, o, dir, 2 * band);
  switch (contact) {
    case Contact::kSameFacing: return keep_touching != 0;
    case Contact::kOtherFacing: return keep_inside != 0;
    case Contact::kNone: break;
  }
  const double u = CSGRayHits(target, g, dir, 1, 1, 0, 1);
  const double v = CSGRayHits(target, g, dir, 1, 1, 1, 1);
  return keep_inside ? u > v : u <= v;
}

// Half the largest extent of the box round the mesh's vertices; 0 for a mesh without any.
double HalfSize(const Mesh& mesh) {
  double lo[3], hi[3];
  std::fill_n(lo, 3, std::numeric_limits<double>::infinity());
  std::fill_n(hi, 3, -std::numeric_limits<double>::infinity());
  for (const Surface* s : mesh.surf_list) {
    const size_t verts =
        std::min<size_t>(static_cast<size_t>(std::max(s->no_verts, 0)), s->vert_coords.size() / 3);
    for (size_t v = 0; v < verts; ++v) {
      for (int a = 0; a < 3; ++a) {
        const double c = s->vert_coords[v * 3 + static_cast<size_t>(a)];
        if (!std::isfinite(c)) continue;
        lo[a] = std::min(lo[a], c), hi[a] = std::max(hi[a], c);
      }
    }
  }
  double half = 0;
  for (int a = 0; a < 3; ++a) {
    if (lo[a] <= hi[a]) half = std::max(half, (hi[a] - lo[a]) / 2);
  }
  return half;
}

// Measures an operation's tolerances by the larger of the two meshes for as long as it runs.
class ScaleOfOperation {
 public:
  ScaleOfOperation(const Mesh& a, const Mesh& b) {
    const double size = std::max(HalfSize(a), HalfSize(b));
    CSGTriangle::scale = std::isfinite(size) && size > 0 ? size : 1.0;
  }
  ~ScaleOfOperation() { CSGTriangle::scale = 1; }
  ScaleOfOperation(const ScaleOfOperation&) = delete;
  ScaleOfOperation& operator=(const ScaleOfOperation&) = delete;
};

}  // namespace

Mesh* CSGWorldCopy(Mesh& mesh) {
  Mesh* copy = mesh.CopyMesh(nullptr);
  for (Surface* s : copy->surf_list) CarryToWorld(*s, mesh);
  copy->reset_bounds = 1;
  copy->reset_col_tree = 1;
  return copy;
}

void MeshToCSGTriangles(Mesh* mesh) {
  for (Surface* s : mesh->surf_list) {
    const int tris = std::min<int>(s->no_tris, static_cast<int>(s->tris.size() / 3));
    for (int t = 0; t < tris; ++t) {
      CSGCorner corners[3];
      if (CornerOf(*s, t, 0, corners[0]) && CornerOf(*s, t, 1, corners[1]) &&
          CornerOf(*s, t, 2, corners[2])) {
        NewCSGTriangle(mesh, s, corners, 0);
      }
    }
  }
}

// Each piece of another mesh, numbered from 1 in list order, splits the pieces of mesh that
// it crosses and that an earlier splitter of this pass did not make.
int CSGSplitMeshTriangles(Mesh* mesh) {
  for (CSGTriangle& t : CSGTriangle::list) t.generation = 0;
  std::vector<int> splitters;
  for (size_t i = 0; i < CSGTriangle::list.size(); ++i) {
    const CSGTriangle& t = CSGTriangle::list[i];
    if (t.alive && t.owner != mesh) splitters.push_back(static_cast<int>(i));
  }
  int split = 0;
  if (!splitters.empty()) {
    CSGPieceGrid grid = GridOfPieces(mesh);
    std::vector<int> found;
    int n = 0;
    for (const int r : splitters)
      split += SplitBy(CSGTriangle::list[static_cast<size_t>(r)], ++n, grid, found);
  }
  CSGTriangle::Compact();
  return split;
}

void CSGRebuildSurfaces(Mesh* mesh, Mesh& other, int keep_inside, int keep_touching) {
  Mesh* w = CSGWorldCopy(other);
  {
    const CSGRayTarget target(*w);
    std::vector<Surface*> surfaces;
    std::unordered_map<const Surface*, size_t> index;
    for (Surface* s : mesh->surf_list) {
      index.emplace(s, surfaces.size());
      surfaces.push_back(s);
    }
    std::vector<std::vector<const CSGTriangle*>> pieces(surfaces.size());
    for (const CSGTriangle& t : CSGTriangle::list) {
      if (!t.alive || t.owner != mesh) continue;
      const auto it = index.find(t.surface);
      if (it != index.end()) pieces[it->second].push_back(&t);
    }
    for (size_t i = 0; i < surfaces.size(); ++i) {
      Surface* s = surfaces[i];
      s->ClearSurface(1, 1);
      Surface* target_surface = s;
      for (const CSGTriangle* t : pieces[i]) {
        if (KeepPiece(*t, target, keep_inside, keep_touching)) {
          CSGAddTriangle(mesh, *s, target_surface, t->p, t->normal);
        }
      }
    }
  }
  w->FreeEntity();
}

CSGRayTarget::CSGRayTarget(const Mesh& mesh)
    : triangles(WorldTriangles(mesh)), tree([this] {
        std::vector<Box3> boxes;
        boxes.reserve(triangles.size());
        const auto pad = static_cast<float>(1e-4 * CSGTriangle::scale);
        for (const WorldTriangle& t : triangles) boxes.push_back(Box3::Of(t, pad));
        return boxes;
      }()) {}

bool CSGRayTriangle(const double o[3], const double d[3], const float p0[3], const float p1[3],
                    const float p2[3], int unbounded, int cull, int swap, double& t_hit) {
  const float* a = swap ? p2 : p0;
  const float* c = swap ? p0 : p2;
  double e1[3], e2[3], n[3], pvec[3], tvec[3], qvec[3];
  Sub(p1, a, e1);
  Sub(c, a, e2);
  Cross(e1, e2, n);
  if (cull && Dot(n, d) >= 0) return false;
  Cross(d, e2, pvec);
  // The determinant is twice the area times the cosine between ray and normal: a ray is taken
  // as parallel by that cosine, so that small triangles are found as surely as large ones.
  const double det = Dot(e1, pvec);
  if (std::fabs(det) < kMinCosine * std::sqrt(Dot(n, n) * Dot(d, d))) return false;
  const double inv = 1.0 / det;
  for (int i = 0; i < 3; ++i) tvec[i] = o[i] - a[i];
  const double u = Dot(tvec, pvec) * inv;
  if (u < 0 || u > 1) return false;
  Cross(tvec, e1, qvec);
  const double v = Dot(d, qvec) * inv;
  if (v < 0 || u + v > 1) return false;
  const double t = Dot(e2, qvec) * inv;
  if (t < 0 || (!unbounded && t > 1)) return false;
  t_hit = t;
  return true;
}

double CSGRayHits(const CSGRayTarget& target, const double o[3], const double d[3], int unbounded,
                  int cull, int swap, int nearest) {
  double t_max = unbounded ? std::numeric_limits<double>::infinity() : 1.0;
  double best = std::numeric_limits<double>::infinity();
  int hits = 0;
  target.tree.AlongRay(o, d, t_max, [&](int i, double& limit) {
    const WorldTriangle& w = target.triangles[static_cast<size_t>(i)];
    double t = 0;
    if (!CSGRayTriangle(o, d, w.p[0], w.p[1], w.p[2], unbounded, cull, swap, t)) return;
    ++hits;
    if (nearest && t < best) {
      best = t;
      limit = t;  // nothing beyond the nearest hit matters
    }
  });
  if (!nearest) return hits;
  if (!std::isfinite(best)) return kNoHit;
  return best * std::sqrt(Dot(d, d));
}

Mesh* MeshCSG(Mesh& a, Mesh& b, int type) {
  if (type != CSG_SUBTRACT && type != CSG_UNION && type != CSG_INTERSECT) return nullptr;
  Mesh* result = CSGWorldCopy(a);
  Mesh* kept_b = CSGWorldCopy(b);
  const ScaleOfOperation scale(*result, *kept_b);
  CSGTriangle::Clear();

  // The part of a that the operation keeps.
  MeshToCSGTriangles(result);
  MeshToCSGTriangles(kept_b);
  SplitUntilStable(result);
  CSGRebuildSurfaces(result, b, type == CSG_INTERSECT, 0);
  CSGTriangle::Clear();

  // The part of b. Where faces of both lie in one plane with the same facing, b's copy is
  // the one kept, by union and intersection alike, so that the result stays closed.
  Mesh* split_a = CSGWorldCopy(a);
  MeshToCSGTriangles(split_a);
  MeshToCSGTriangles(kept_b);
  SplitUntilStable(kept_b);
  CSGRebuildSurfaces(kept_b, a, type != CSG_UNION, type != CSG_SUBTRACT);
  split_a->FreeEntity();
  CSGTriangle::Clear();

  // What is kept of b lines the hole cut into a.
  if (type == CSG_SUBTRACT) kept_b->FlipMesh();
  kept_b->AddMesh(result);
  kept_b->FreeEntity();
  CSGCloseSeams(*result, CSGTriangle::SeamWidth());
  return result;
}
