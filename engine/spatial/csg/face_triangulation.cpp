#include "engine/spatial/csg/face_triangulation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

// Named, so that these names stay apart from other files' compiled in the same unit.
namespace csg_face {
namespace {

constexpr int kNoTriangle = -1;
// Relative slack of the approximate in-circle test: above the rounding of the determinant
// (about 1e-15 of its permanent), so that nearly cocircular points are left alone instead of
// being flipped back and forth on rounding noise.
constexpr double kInCircleSlack = 1e-14;
// Flips allowed per vertex in each pass: far above what well-placed points need, and a bound
// on the time that approximations contradicting the exact geometry can cost.
constexpr int kFlipsPerVertex = 48;

inline int NextEdge(int k) { return k == 2 ? 0 : k + 1; }
inline int PrevEdge(int k) { return k == 0 ? 2 : k - 1; }

struct MeshTriangle {
  std::array<int, 3> v;   // local vertex numbers, counterclockwise; v[0] < 0 marks a free slot
  std::array<int, 3> n;   // the triangle across edge k (v[k] to v[k + 1]), or kNoTriangle
  std::array<bool, 3> c;  // edge k is constrained
};

// Where a point lies in the triangulation.
struct Location {
  enum Kind { kOutside, kInside, kOnEdge, kAtVertex } kind;
  int tri;
  int k;  // the edge (kOnEdge) or the corner (kAtVertex)
};

struct EdgeRef {
  int tri;
  int k;
};

// A stretch of a segment from one vertex on it to the next.
struct SegmentPiece {
  int end = -1;
  EdgeRef along = {kNoTriangle, 0};  // an edge that already runs along the stretch, if any
  std::vector<int> crossed;          // else the triangles the stretch crosses, in order,
  std::vector<int> left, right;      // and the vertices on either side, from start to end
};

// An edge of the hole a segment leaves, as the removed triangle had it, with what lies beyond.
struct HoleEdge {
  int from, to;
  int beyond;
  bool constrained;
};

// One use of an edge while the hole's new triangles are checked: by a new triangle
// (owner = 3 * triangle + edge) or by the hole's rim (owner = -1 - rim edge).
struct EdgeUse {
  int lo, hi, from, owner;
};

// A polygon still to be triangulated: the base p -> q with chain[lo, hi) running from p to q
// on its left.
struct SideJob {
  int p, q, lo, hi;
};

// A triangulation of one face under construction: triangles with neighbours, vertices known by
// local number.
class FaceMesh {
 public:
  FaceMesh(const FacePoints& geometry, const int corners[3]);

  int AddVertex(int id);
  void DropLastVertex();
  int VertexCount() const { return static_cast<int>(id_.size()); }
  int VertexAt(const Location& at) const { return tri_[static_cast<size_t>(at.tri)].v[at.k]; }
  void SetFlipBudget(int64_t flips) { flips_left_ = flips; }
  // Inserts vertex p unless it lies outside or at an existing vertex; returns where it lay.
  Location InsertVertex(int p);
  // Makes a..b a union of constrained edges; false, with nothing changed, when it would cross
  // a constrained edge or leave the face. (False too if a hole it opens found no valid fill,
  // which the choice of apexes rules out; the pieces before it stay.)
  bool InsertSegment(int a, int b);
  // Lawson flips over all unconstrained interior edges.
  void FlipTowardsDelaunay();
  std::vector<FaceTriangle> Triangles() const;

 private:
  int Orient(int a, int b, int c) const { return geo_.Orient(id_[a], id_[b], id_[c]); }
  // Whether b lies beyond from in the direction of toward, all three on one line.
  bool Ahead(int from, int b, int toward) const {
    return geo_.Compare(id_[from], id_[b]) == geo_.Compare(id_[from], id_[toward]);
  }
  bool ClearlyInCircle(int a, int b, int c, int d) const;
  double LeftOf(int p, int q, int x) const;
  uint32_t Random();

  int NewSlot();
  void FreeSlot(int t);
  void Write(int t, std::array<int, 3> v, std::array<int, 3> n, std::array<bool, 3> c);
  void Link(int t, int from, int to, int neighbour);
  int IndexOf(int t, int v) const;

  Location Locate(int p, int start);
  Location LocateByScan(int p) const;
  Location Classify(int t, int zero_edges) const;
  void SplitTriangle(int t, int p);
  void SplitEdge(int t, int k, int p);

  bool ShouldFlip(int t, int k) const;
  int Flip(int t, int k);
  void Legalize(bool whole_quad);

  void CollectFan(int v, std::vector<EdgeRef>& fan) const;
  bool TracePiece(int from, int a, int b, SegmentPiece& piece);
  void Constrain(EdgeRef e);
  bool ReplaceCrossed(const SegmentPiece& piece, int from);
  void CollectHoleRim(const std::vector<int>& crossed);
  bool TriangulateSide(int p, int q, const std::vector<int>& chain);
  int PickApex(const SideJob& job, const std::vector<int>& chain);
  bool ApexIsValid(const SideJob& job, const std::vector<int>& chain, int i) const;
  bool EdgeEntersTriangle(int x, int y, int p, int q, int c) const;
  bool MatchHoleEdges();
  void CommitHole(const std::vector<int>& crossed, int from, int end);

  const FacePoints& geo_;
  std::vector<int> id_;          // caller's number of each local vertex
  std::vector<double> u_, v_;    // approximate coordinates, finite
  bool mirrored_ = false;        // v_ holds the caller's v negated
  std::vector<int> vertex_tri_;  // a live triangle at each inserted vertex
  std::vector<MeshTriangle> tri_;
  std::vector<int> free_;
  std::vector<uint32_t> mark_;
  uint32_t generation_ = 0;
  int last_ = 0;
  uint32_t random_ = 2463534242u;
  int64_t flips_left_ = 0;
  std::vector<EdgeRef> pending_;
  // Scratch of segment insertion, kept to spare allocations.
  SegmentPiece piece_;
  std::vector<EdgeRef> fan_;
  std::vector<HoleEdge> rim_;
  std::vector<std::pair<int, int>> inner_constrained_;
  std::vector<std::array<int, 3>> fresh_;
  std::vector<EdgeUse> uses_;
  std::vector<SideJob> jobs_;
  std::vector<int> reversed_;
  std::vector<int> slot_;
  std::vector<std::pair<double, int>> order_;
};

FaceMesh::FaceMesh(const FacePoints& geometry, const int corners[3]) : geo_(geometry) {
  for (int k = 0; k < 3; ++k) AddVertex(corners[k]);
  // The approximate tests take counterclockwise as the exact Orient does: coordinates of the
  // other handedness are mirrored, else they would seek the least Delaunay triangles.
  if (LeftOf(0, 1, 2) < 0) {
    mirrored_ = true;
    for (double& v : v_) v = -v;
  }
  tri_.push_back({});
  mark_.push_back(0);
  Write(0, {0, 1, 2}, {kNoTriangle, kNoTriangle, kNoTriangle}, {false, false, false});
}

int FaceMesh::AddVertex(int id) {
  double u = 0, v = 0;
  geo_.Approximate(id, u, v);
  id_.push_back(id);
  u_.push_back(std::isfinite(u) ? u : 0);
  v_.push_back(!std::isfinite(v) ? 0 : mirrored_ ? -v : v);
  vertex_tri_.push_back(kNoTriangle);
  return static_cast<int>(id_.size()) - 1;
}

void FaceMesh::DropLastVertex() {
  id_.pop_back();
  u_.pop_back();
  v_.pop_back();
  vertex_tri_.pop_back();
}

bool FaceMesh::ClearlyInCircle(int a, int b, int c, int d) const {
  const double adx = u_[a] - u_[d], ady = v_[a] - v_[d];
  const double bdx = u_[b] - u_[d], bdy = v_[b] - v_[d];
  const double cdx = u_[c] - u_[d], cdy = v_[c] - v_[d];
  const double alift = adx * adx + ady * ady;
  const double blift = bdx * bdx + bdy * bdy;
  const double clift = cdx * cdx + cdy * cdy;
  const double det = alift * (bdx * cdy - cdx * bdy) + blift * (cdx * ady - adx * cdy) +
                     clift * (adx * bdy - bdx * ady);
  const double permanent = alift * (std::fabs(bdx * cdy) + std::fabs(cdx * bdy)) +
                           blift * (std::fabs(cdx * ady) + std::fabs(adx * cdy)) +
                           clift * (std::fabs(adx * bdy) + std::fabs(bdx * ady));
  return det > kInCircleSlack * permanent;
}

// Approximately twice the area of p, q, x: how far x lies to the left of p -> q.
double FaceMesh::LeftOf(int p, int q, int x) const {
  const double d = (u_[q] - u_[p]) * (v_[x] - v_[p]) - (v_[q] - v_[p]) * (u_[x] - u_[p]);
  return std::isnan(d) ? HUGE_VAL : d;
}

uint32_t FaceMesh::Random() {
  random_ ^= random_ << 13;
  random_ ^= random_ >> 17;
  random_ ^= random_ << 5;
  return random_;
}

int FaceMesh::NewSlot() {
  if (!free_.empty()) {
    const int t = free_.back();
    free_.pop_back();
    return t;
  }
  tri_.push_back({});
  mark_.push_back(0);
  return static_cast<int>(tri_.size()) - 1;
}

void FaceMesh::FreeSlot(int t) {
  tri_[static_cast<size_t>(t)].v = {-1, -1, -1};
  free_.push_back(t);
}

void FaceMesh::Write(int t, std::array<int, 3> v, std::array<int, 3> n, std::array<bool, 3> c) {
  tri_[static_cast<size_t>(t)] = {v, n, c};
  for (const int x : v) vertex_tri_[static_cast<size_t>(x)] = t;
}

// In triangle t, the edge from -> to now borders neighbour.
void FaceMesh::Link(int t, int from, int to, int neighbour) {
  if (t == kNoTriangle) return;
  MeshTriangle& m = tri_[static_cast<size_t>(t)];
  for (int k = 0; k < 3; ++k) {
    if (m.v[k] == from && m.v[NextEdge(k)] == to) m.n[k] = neighbour;
  }
}

int FaceMesh::IndexOf(int t, int v) const {
  const MeshTriangle& m = tri_[static_cast<size_t>(t)];
  for (int k = 0; k < 3; ++k) {
    if (m.v[k] == v) return k;
  }
  return -1;
}

// A walk that tries the edges in a random order and never steps back the way it came: it
// ends on any triangulation, however far from Delaunay. A walk gone on too long (a bad start
// on a pathological mesh) gives way to a scan.
Location FaceMesh::Locate(int p, int start) {
  int t = start, came_from = kNoTriangle;
  const size_t limit = 4 * tri_.size() + 64;
  for (size_t step = 0; step < limit; ++step) {
    const MeshTriangle& m = tri_[static_cast<size_t>(t)];
    const int first = static_cast<int>(Random() % 3);
    int zero_edges = 0;
    int next = kNoTriangle;
    for (int i = 0; i < 3 && next == kNoTriangle; ++i) {
      const int k = (first + i) % 3;
      if (came_from != kNoTriangle && m.n[k] == came_from) continue;  // p lies on t's side
      const int o = Orient(m.v[k], m.v[NextEdge(k)], p);
      if (o < 0) {
        // The face is convex: beyond one of its edges is outside it.
        if (m.n[k] == kNoTriangle) return {Location::kOutside, t, k};
        next = m.n[k];
      } else if (o == 0) {
        zero_edges |= 1 << k;
      }
    }
    if (next == kNoTriangle) return Classify(t, zero_edges);
    came_from = t;
    t = next;
  }
  return LocateByScan(p);
}

Location FaceMesh::LocateByScan(int p) const {
  for (size_t t = 0; t < tri_.size(); ++t) {
    const MeshTriangle& m = tri_[t];
    if (m.v[0] < 0) continue;
    int zero_edges = 0;
    bool inside = true;
    for (int k = 0; k < 3 && inside; ++k) {
      const int o = Orient(m.v[k], m.v[NextEdge(k)], p);
      inside = o >= 0;
      if (o == 0) zero_edges |= 1 << k;
    }
    if (inside) return Classify(static_cast<int>(t), zero_edges);
  }
  return {Location::kOutside, 0, 0};
}

Location FaceMesh::Classify(int t, int zero_edges) const {
  switch (zero_edges) {
    case 0: return {Location::kInside, t, 0};
    case 1: return {Location::kOnEdge, t, 0};
    case 2: return {Location::kOnEdge, t, 1};
    case 4: return {Location::kOnEdge, t, 2};
    case 3: return {Location::kAtVertex, t, 1};  // edges 0 and 1 meet at v[1]
    case 6: return {Location::kAtVertex, t, 2};
    case 5: return {Location::kAtVertex, t, 0};
    default: return {Location::kOutside, t, 0};  // a degenerate triangle: never made
  }
}

Location FaceMesh::InsertVertex(int p) {
  const Location at = Locate(p, last_);
  last_ = at.tri;
  if (at.kind == Location::kInside) {
    SplitTriangle(at.tri, p);
  } else if (at.kind == Location::kOnEdge) {
    SplitEdge(at.tri, at.k, p);
  } else {
    return at;
  }
  Legalize(false);
  return at;
}

// The new vertex is last in each new triangle, so that edge 0 faces it.
void FaceMesh::SplitTriangle(int t, int p) {
  const MeshTriangle m = tri_[static_cast<size_t>(t)];
  const int a = m.v[0], b = m.v[1], c = m.v[2];
  const int t1 = NewSlot(), t2 = NewSlot();
  Write(t, {a, b, p}, {m.n[0], t1, t2}, {m.c[0], false, false});
  Write(t1, {b, c, p}, {m.n[1], t2, t}, {m.c[1], false, false});
  Write(t2, {c, a, p}, {m.n[2], t, t1}, {m.c[2], false, false});
  Link(m.n[1], c, b, t1);
  Link(m.n[2], a, c, t2);
  pending_.assign({{t, 0}, {t1, 0}, {t2, 0}});
}

void FaceMesh::SplitEdge(int t, int k, int p) {
  const MeshTriangle m = tri_[static_cast<size_t>(t)];
  const int a = m.v[k], b = m.v[NextEdge(k)], c = m.v[PrevEdge(k)];
  const int u = m.n[k];
  const bool split = m.c[k];
  const int t2 = NewSlot();
  pending_.clear();
  if (u == kNoTriangle) {
    Write(t, {c, a, p}, {m.n[PrevEdge(k)], kNoTriangle, t2}, {m.c[PrevEdge(k)], split, false});
    Write(t2, {b, c, p}, {m.n[NextEdge(k)], t, kNoTriangle}, {m.c[NextEdge(k)], false, split});
    Link(m.n[NextEdge(k)], c, b, t2);
    pending_.assign({{t, 0}, {t2, 0}});
    return;
  }
  const MeshTriangle w = tri_[static_cast<size_t>(u)];
  const int f = std::max(IndexOf(u, b), 0);  // b is always there
  const int d = w.v[PrevEdge(f)];
  const int u2 = NewSlot();
  Write(t, {c, a, p}, {m.n[PrevEdge(k)], u2, t2}, {m.c[PrevEdge(k)], split, false});
  Write(t2, {b, c, p}, {m.n[NextEdge(k)], t, u}, {m.c[NextEdge(k)], false, split});
  Write(u, {d, b, p}, {w.n[PrevEdge(f)], t2, u2}, {w.c[PrevEdge(f)], split, false});
  Write(u2, {a, d, p}, {w.n[NextEdge(f)], u, t}, {w.c[NextEdge(f)], false, split});
  Link(m.n[NextEdge(k)], c, b, t2);
  Link(w.n[NextEdge(f)], d, a, u2);
  pending_.assign({{t, 0}, {t2, 0}, {u, 0}, {u2, 0}});
}

// Edge k of t should give way to the other diagonal of its quadrilateral: the far corner lies
// clearly inside t's circumcircle (approximately), and both new triangles turn
// counterclockwise (exactly).
bool FaceMesh::ShouldFlip(int t, int k) const {
  const MeshTriangle& m = tri_[static_cast<size_t>(t)];
  const int u = m.n[k];
  if (u == kNoTriangle || m.c[k] || m.v[0] < 0) return false;
  const int a = m.v[k], b = m.v[NextEdge(k)], c = m.v[PrevEdge(k)];
  const int f = IndexOf(u, b);
  if (f < 0) return false;
  const int d = tri_[static_cast<size_t>(u)].v[PrevEdge(f)];
  if (!ClearlyInCircle(a, b, c, d)) return false;
  return Orient(c, a, d) > 0 && Orient(d, b, c) > 0;
}

// Replaces edge k (a -> b) of t = (a, b, c) and its neighbour (b, a, d) by (c, a, d) in t and
// (d, b, c) in the neighbour, whose slot it returns.
int FaceMesh::Flip(int t, int k) {
  const MeshTriangle m = tri_[static_cast<size_t>(t)];
  const int u = m.n[k];
  const MeshTriangle w = tri_[static_cast<size_t>(u)];
  const int a = m.v[k], b = m.v[NextEdge(k)], c = m.v[PrevEdge(k)];
  const int f = IndexOf(u, b);
  if (f < 0) return u;  // never: ShouldFlip found it
  const int d = w.v[PrevEdge(f)];
  Write(t, {c, a, d}, {m.n[PrevEdge(k)], w.n[NextEdge(f)], u},
        {m.c[PrevEdge(k)], w.c[NextEdge(f)], false});
  Write(u, {d, b, c}, {w.n[PrevEdge(f)], m.n[NextEdge(k)], t},
        {w.c[PrevEdge(f)], m.c[NextEdge(k)], false});
  Link(w.n[NextEdge(f)], d, a, t);
  Link(m.n[NextEdge(k)], c, b, u);
  --flips_left_;
  return u;
}

// Flips the pending edges and those their flips expose. After an insertion the pending edges
// face the new vertex and only the two far edges of a flip need a look; otherwise all four.
void FaceMesh::Legalize(bool whole_quad) {
  while (!pending_.empty() && flips_left_ > 0) {
    const EdgeRef e = pending_.back();
    pending_.pop_back();
    if (!ShouldFlip(e.tri, e.k)) continue;
    const int u = Flip(e.tri, e.k);
    pending_.push_back({e.tri, 1});
    pending_.push_back({u, 0});
    if (whole_quad) {
      pending_.push_back({e.tri, 0});
      pending_.push_back({u, 1});
    }
  }
  pending_.clear();
}

void FaceMesh::FlipTowardsDelaunay() {
  pending_.clear();
  for (size_t t = 0; t < tri_.size(); ++t) {
    const MeshTriangle& m = tri_[t];
    if (m.v[0] < 0) continue;
    for (int k = 0; k < 3; ++k) {
      if (m.n[k] > static_cast<int>(t) && !m.c[k]) pending_.push_back({static_cast<int>(t), k});
    }
  }
  Legalize(true);
}

// The triangles around v with v's place in each: turning one way from the triangle kept for
// v until the boundary or back at the start, then the other way.
void FaceMesh::CollectFan(int v, std::vector<EdgeRef>& fan) const {
  fan.clear();
  const int start = vertex_tri_[static_cast<size_t>(v)];
  if (start == kNoTriangle) return;
  for (int way = 0; way < 2; ++way) {
    int t = start;
    int i = IndexOf(t, v);
    if (way == 1) {
      t = tri_[static_cast<size_t>(start)].n[i];
      i = t == kNoTriangle ? -1 : IndexOf(t, v);
    }
    while (i >= 0 && fan.size() <= tri_.size()) {
      fan.push_back({t, i});
      t = tri_[static_cast<size_t>(t)].n[way == 0 ? PrevEdge(i) : i];
      if (t == kNoTriangle || t == start) break;
      i = IndexOf(t, v);
    }
    if (t == start) return;
  }
}

// Follows a..b from the vertex from (on it) to the next vertex on it: along an edge, or
// across triangles. False when it would cross a constrained edge or leave the face.
bool FaceMesh::TracePiece(int from, int a, int b, SegmentPiece& piece) {
  piece.along = {kNoTriangle, 0};
  piece.crossed.clear();
  piece.left.clear();
  piece.right.clear();
  CollectFan(from, fan_);
  int t = kNoTriangle, x = -1, y = -1;
  for (const EdgeRef& e : fan_) {
    const MeshTriangle& m = tri_[static_cast<size_t>(e.tri)];
    const int xs = m.v[NextEdge(e.k)], ys = m.v[PrevEdge(e.k)];
    const int ox = Orient(a, b, xs), oy = Orient(a, b, ys);
    if (ox == 0 && Ahead(from, xs, b)) {
      piece.along = {e.tri, e.k};
      piece.end = xs;
      return true;
    }
    if (oy == 0 && Ahead(from, ys, b)) {
      piece.along = {e.tri, PrevEdge(e.k)};
      piece.end = ys;
      return true;
    }
    if (ox < 0 && oy > 0) t = e.tri, x = xs, y = ys;
  }
  if (t == kNoTriangle) return false;
  piece.crossed.push_back(t);
  piece.right.push_back(x);
  piece.left.push_back(y);
  for (size_t step = 0; step <= tri_.size(); ++step) {
    const MeshTriangle& m = tri_[static_cast<size_t>(t)];
    const int k = IndexOf(t, x);
    if (k < 0 || m.v[NextEdge(k)] != y || m.c[k] || m.n[k] == kNoTriangle) return false;
    t = m.n[k];
    const int f = IndexOf(t, y);
    if (f < 0) return false;
    const int z = tri_[static_cast<size_t>(t)].v[PrevEdge(f)];
    piece.crossed.push_back(t);
    const int o = Orient(a, b, z);
    if (o == 0) {
      piece.end = z;
      return Ahead(from, z, b);
    }
    if (o < 0) {
      piece.right.push_back(z);
      x = z;
    } else {
      piece.left.push_back(z);
      y = z;
    }
  }
  return false;
}

void FaceMesh::Constrain(EdgeRef e) {
  MeshTriangle& m = tri_[static_cast<size_t>(e.tri)];
  m.c[e.k] = true;
  const int u = m.n[e.k];
  if (u == kNoTriangle) return;
  MeshTriangle& w = tri_[static_cast<size_t>(u)];
  const int f = IndexOf(u, m.v[NextEdge(e.k)]);
  if (f >= 0 && w.v[NextEdge(f)] == m.v[e.k]) w.c[f] = true;
}

// Checks the whole segment before changing anything, so that a segment crossing a constrained
// edge is left out whole.
bool FaceMesh::InsertSegment(int a, int b) {
  const int limit = VertexCount();
  int from = a;
  for (int i = 0; from != b; ++i) {
    if (i == limit || !TracePiece(from, a, b, piece_)) return false;
    from = piece_.end;
  }
  from = a;
  for (int i = 0; from != b; ++i, from = piece_.end) {
    if (i == limit || !TracePiece(from, a, b, piece_)) return false;
    if (piece_.along.tri != kNoTriangle) {
      Constrain(piece_.along);
    } else if (!ReplaceCrossed(piece_, from)) {
      return false;
    }
  }
  return true;
}

// Removes the triangles the piece crosses and fills the hole with triangles on either side of
// the piece. The fill is kept only when every new triangle turns counterclockwise and the new
// triangles' edges, beside those they share, are exactly the hole's rim: then they cover the
// hole once.
bool FaceMesh::ReplaceCrossed(const SegmentPiece& piece, int from) {
  fresh_.clear();
  if (!TriangulateSide(from, piece.end, piece.left)) return false;
  reversed_.assign(piece.right.rbegin(), piece.right.rend());
  if (!TriangulateSide(piece.end, from, reversed_)) return false;
  CollectHoleRim(piece.crossed);
  if (!MatchHoleEdges()) return false;
  CommitHole(piece.crossed, from, piece.end);
  return true;
}

// The rim of the hole the crossed triangles leave, and the constrained edges inside it: a
// piece passing a vertex whose neighbours all lie across it but one crosses every triangle
// around the vertex, and the edge to that one neighbour, though not crossed, is then inside.
void FaceMesh::CollectHoleRim(const std::vector<int>& crossed) {
  ++generation_;
  for (const int t : crossed) mark_[static_cast<size_t>(t)] = generation_;
  rim_.clear();
  inner_constrained_.clear();
  for (const int t : crossed) {
    const MeshTriangle& m = tri_[static_cast<size_t>(t)];
    for (int k = 0; k < 3; ++k) {
      const int u = m.n[k], a = m.v[k], b = m.v[NextEdge(k)];
      if (u == kNoTriangle || mark_[static_cast<size_t>(u)] != generation_) {
        rim_.push_back({a, b, u, m.c[k]});
      } else if (m.c[k] && a < b) {
        inner_constrained_.push_back({a, b});
      }
    }
  }
  std::sort(inner_constrained_.begin(), inner_constrained_.end());
}

// Triangulates the polygon with base p -> q and the chain on its left, by splitting off one
// triangle on the base at a time, without recursion.
bool FaceMesh::TriangulateSide(int p, int q, const std::vector<int>& chain) {
  jobs_.clear();
  jobs_.push_back({p, q, 0, static_cast<int>(chain.size())});
  while (!jobs_.empty()) {
    const SideJob job = jobs_.back();
    jobs_.pop_back();
    if (job.lo == job.hi) continue;
    const int i = PickApex(job, chain);
    if (i < 0) return false;
    const int c = chain[static_cast<size_t>(i)];
    fresh_.push_back({job.p, job.q, c});
    jobs_.push_back({job.p, c, job.lo, i});
    jobs_.push_back({c, job.q, i + 1, job.hi});
  }
  return true;
}

// The chain vertex to join to the base: the approximately Delaunay one when it is valid, else
// the first valid one by approximate distance from the base. The one truly nearest the base
// is always valid, so that some candidate is.
int FaceMesh::PickApex(const SideJob& job, const std::vector<int>& chain) {
  int best = job.lo;
  for (int j = job.lo + 1; j < job.hi; ++j) {
    const int c = chain[static_cast<size_t>(best)], d = chain[static_cast<size_t>(j)];
    if (ClearlyInCircle(job.p, job.q, c, d)) best = j;
  }
  if (ApexIsValid(job, chain, best)) return best;
  order_.clear();
  for (int j = job.lo; j < job.hi; ++j) {
    if (j != best) order_.push_back({LeftOf(job.p, job.q, chain[static_cast<size_t>(j)]), j});
  }
  std::sort(order_.begin(), order_.end());
  for (const auto& [distance, j] : order_) {
    if (ApexIsValid(job, chain, j)) return j;
  }
  return -1;
}

// Whether the triangle of the base and chain[i] lies in the job's polygon: it turns
// counterclockwise, holds no other chain vertex, and no chain edge enters it.
bool FaceMesh::ApexIsValid(const SideJob& job, const std::vector<int>& chain, int i) const {
  const int p = job.p, q = job.q, c = chain[static_cast<size_t>(i)];
  if (Orient(p, q, c) <= 0) return false;
  for (int j = job.lo; j < job.hi; ++j) {
    const int x = chain[static_cast<size_t>(j)];
    if (x == p || x == q || x == c) continue;
    // The chain lies mostly left of the base: the sides through c tell first.
    if (Orient(q, c, x) >= 0 && Orient(c, p, x) >= 0 && Orient(p, q, x) >= 0) return false;
  }
  int prev = p;
  for (int j = job.lo; j <= job.hi; ++j) {
    const int next = j < job.hi ? chain[static_cast<size_t>(j)] : q;
    if (EdgeEntersTriangle(prev, next, p, q, c)) return false;
    prev = next;
  }
  return true;
}

// Whether edge x-y, whose ends lie outside the closed triangle p, q, c unless they are its
// corners, passes through the triangle's interior.
bool FaceMesh::EdgeEntersTriangle(int x, int y, int p, int q, int c) const {
  const auto corner = [&](int v) { return v == p || v == q || v == c; };
  if (corner(x) && corner(y)) return false;  // a side, or the base
  if (corner(y)) std::swap(x, y);
  if (x == p) return Orient(p, q, y) > 0 && Orient(c, p, y) > 0;
  if (x == q) return Orient(p, q, y) > 0 && Orient(q, c, y) > 0;
  if (x == c) return Orient(q, c, y) > 0 && Orient(c, p, y) > 0;
  // Neither end is a corner: the edge would cross the side p-c or c-q (the base is the
  // polygon's own edge, which no chain edge crosses).
  const auto crosses = [&](int s, int e) {
    const int o1 = Orient(s, e, x), o2 = Orient(s, e, y);
    if (o1 * o2 >= 0) return false;
    return Orient(x, y, s) * Orient(x, y, e) < 0;
  };
  return crosses(p, c) || crosses(c, q);
}

// Pairs every edge of the new triangles with its twin in another new triangle or with the rim
// edge it replaces; anything unpaired or paired twice fails.
bool FaceMesh::MatchHoleEdges() {
  uses_.clear();
  for (size_t j = 0; j < fresh_.size(); ++j) {
    for (int k = 0; k < 3; ++k) {
      const int from = fresh_[j][static_cast<size_t>(k)];
      const int to = fresh_[j][static_cast<size_t>(NextEdge(k))];
      uses_.push_back({std::min(from, to), std::max(from, to), from, static_cast<int>(3 * j) + k});
    }
  }
  for (size_t r = 0; r < rim_.size(); ++r) {
    const HoleEdge& e = rim_[r];
    uses_.push_back(
        {std::min(e.from, e.to), std::max(e.from, e.to), e.from, -1 - static_cast<int>(r)});
  }
  std::sort(uses_.begin(), uses_.end(), [](const EdgeUse& l, const EdgeUse& r) {
    return l.lo != r.lo ? l.lo < r.lo : l.hi != r.hi ? l.hi < r.hi : l.owner > r.owner;
  });
  if (uses_.size() % 2 != 0) return false;
  for (size_t i = 0; i < uses_.size(); i += 2) {
    const EdgeUse &first = uses_[i], &second = uses_[i + 1];
    if (first.lo != second.lo || first.hi != second.hi) return false;
    if (i + 2 < uses_.size() && uses_[i + 2].lo == first.lo && uses_[i + 2].hi == first.hi) {
      return false;
    }
    if (first.owner < 0) return false;  // two rim edges: the sort puts new ones first
    const bool same_way = first.from == second.from;
    if (same_way != (second.owner < 0)) return false;
  }
  // The fill keeps every constrained edge that was inside the hole (the chain holds it, once
  // from each side, so that it always does).
  for (const auto& [lo, hi] : inner_constrained_) {
    const auto it = std::lower_bound(
        uses_.begin(), uses_.end(), std::make_pair(lo, hi), [](const EdgeUse& u, const auto& key) {
          return u.lo != key.first ? u.lo < key.first : u.hi < key.second;
        });
    if (it == uses_.end() || it->lo != lo || it->hi != hi) return false;
  }
  return true;
}

// Writes the matched new triangles over the crossed ones' slots and links them.
void FaceMesh::CommitHole(const std::vector<int>& crossed, int from, int end) {
  std::vector<int>& slot = slot_;
  slot.clear();
  for (size_t j = 0; j < fresh_.size(); ++j) {
    slot.push_back(j < crossed.size() ? crossed[j] : NewSlot());
  }
  for (size_t j = fresh_.size(); j < crossed.size(); ++j) FreeSlot(crossed[j]);
  for (size_t j = 0; j < fresh_.size(); ++j) {
    Write(slot[j], fresh_[j], {kNoTriangle, kNoTriangle, kNoTriangle}, {false, false, false});
  }
  const auto owner_slot = [&](int owner) { return slot[static_cast<size_t>(owner / 3)]; };
  for (size_t i = 0; i < uses_.size(); i += 2) {
    const EdgeUse &first = uses_[i], &second = uses_[i + 1];
    MeshTriangle& m = tri_[static_cast<size_t>(owner_slot(first.owner))];
    const int k = first.owner % 3;
    if (second.owner < 0) {
      const HoleEdge& e = rim_[static_cast<size_t>(-1 - second.owner)];
      m.n[k] = e.beyond;
      m.c[k] = e.constrained;
      Link(e.beyond, e.to, e.from, owner_slot(first.owner));
      continue;
    }
    const bool constrained =
        (first.lo == std::min(from, end) && first.hi == std::max(from, end)) ||
        std::binary_search(inner_constrained_.begin(), inner_constrained_.end(),
                           std::make_pair(first.lo, first.hi));
    MeshTriangle& w = tri_[static_cast<size_t>(owner_slot(second.owner))];
    m.n[k] = owner_slot(second.owner);
    w.n[second.owner % 3] = owner_slot(first.owner);
    m.c[k] = w.c[second.owner % 3] = constrained;
  }
}

std::vector<FaceTriangle> FaceMesh::Triangles() const {
  std::vector<FaceTriangle> out;
  out.reserve(tri_.size());
  for (const MeshTriangle& m : tri_) {
    if (m.v[0] < 0) continue;
    FaceTriangle& f = out.emplace_back();
    for (int k = 0; k < 3; ++k) {
      f.v[k] = id_[static_cast<size_t>(m.v[k])];
      f.constrained[k] = m.c[k];
    }
  }
  return out;
}

// Position along a Hilbert curve over a 2^16 grid: points close along it lie close together,
// so each insertion's walk starts near its point.
uint32_t HilbertIndex(uint32_t x, uint32_t y) {
  constexpr uint32_t kSide = 1u << 16;
  uint32_t d = 0;
  for (uint32_t s = kSide / 2; s > 0; s /= 2) {
    const uint32_t rx = (x & s) ? 1 : 0, ry = (y & s) ? 1 : 0;
    d += s * s * ((3 * rx) ^ ry);
    if (ry == 0) {
      if (rx == 1) {
        x = kSide - 1 - x;
        y = kSide - 1 - y;
      }
      std::swap(x, y);
    }
  }
  return d;
}

uint32_t GridCell(double t) {
  if (!(t > 0)) return 0;  // also NaN
  return t >= 65535.0 ? 65535u : static_cast<uint32_t>(t);
}

// The points to insert, without repeats and corners, in Hilbert order of their approximate
// places within the corners' box.
std::vector<int> InsertionOrder(const FacePoints& geometry, const int corners[3],
                                const std::vector<int>& points) {
  std::vector<int> ids(points);
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  std::erase_if(ids,
                [&](int id) { return id == corners[0] || id == corners[1] || id == corners[2]; });
  if (ids.size() < 2) return ids;
  double lo[2] = {HUGE_VAL, HUGE_VAL}, hi[2] = {-HUGE_VAL, -HUGE_VAL};
  for (int k = 0; k < 3; ++k) {
    double c[2];
    geometry.Approximate(corners[k], c[0], c[1]);
    for (int i = 0; i < 2; ++i) {
      lo[i] = std::min(lo[i], c[i]);
      hi[i] = std::max(hi[i], c[i]);
    }
  }
  double scale[2];
  for (int i = 0; i < 2; ++i) {
    const double s = 65535.0 / (hi[i] - lo[i]);
    scale[i] = std::isfinite(s) ? s : 0;
  }
  std::vector<std::pair<uint32_t, int>> keyed;
  keyed.reserve(ids.size());
  for (const int id : ids) {
    double c[2];
    geometry.Approximate(id, c[0], c[1]);
    keyed.push_back(
        {HilbertIndex(GridCell((c[0] - lo[0]) * scale[0]), GridCell((c[1] - lo[1]) * scale[1])),
         id});
  }
  std::sort(keyed.begin(), keyed.end());
  for (size_t i = 0; i < keyed.size(); ++i) ids[i] = keyed[i].second;
  return ids;
}

// Caller's number -> local vertex, sorted by number.
using LocalNumbers = std::vector<std::pair<int, int>>;

// Inserts the points; one at the place of a vertex stands for that vertex, one outside the
// face is left out.
LocalNumbers InsertPoints(FaceMesh& mesh, const std::vector<int>& order, const int corners[3]) {
  LocalNumbers local = {{corners[0], 0}, {corners[1], 1}, {corners[2], 2}};
  mesh.SetFlipBudget(kFlipsPerVertex * (static_cast<int64_t>(order.size()) + 8));
  for (const int id : order) {
    const int p = mesh.AddVertex(id);
    const Location at = mesh.InsertVertex(p);
    if (at.kind == Location::kInside || at.kind == Location::kOnEdge) {
      local.push_back({id, p});
      continue;
    }
    mesh.DropLastVertex();
    if (at.kind == Location::kAtVertex) local.push_back({id, mesh.VertexAt(at)});
  }
  std::sort(local.begin(), local.end());
  return local;
}

// Inserts the segments in order; returns how many were left out.
int InsertSegments(FaceMesh& mesh, const LocalNumbers& local,
                   const std::vector<std::pair<int, int>>& segments) {
  const auto find = [&](int id) {
    const auto it = std::lower_bound(local.begin(), local.end(), std::pair<int, int>(id, -1));
    return it != local.end() && it->first == id ? it->second : -1;
  };
  int left_out = 0;
  for (const auto& [a, b] : segments) {
    if (a == b) continue;
    const int la = find(a), lb = find(b);
    if (la == lb && la >= 0) continue;
    if (la < 0 || lb < 0 || !mesh.InsertSegment(la, lb)) ++left_out;
  }
  return left_out;
}

std::vector<FaceTriangle> Triangulate(const FacePoints& geometry, const int corners[3],
                                      const std::vector<int>& points,
                                      const std::vector<std::pair<int, int>>& segments,
                                      int& dropped) {
  const int turn = geometry.Orient(corners[0], corners[1], corners[2]);
  if (turn == 0) {
    dropped = static_cast<int>(std::count_if(segments.begin(), segments.end(),
                                             [](const auto& s) { return s.first != s.second; }));
    return {};
  }
  const int ccw[3] = {corners[0], turn > 0 ? corners[1] : corners[2],
                      turn > 0 ? corners[2] : corners[1]};
  FaceMesh mesh(geometry, ccw);
  const LocalNumbers local = InsertPoints(mesh, InsertionOrder(geometry, ccw, points), ccw);
  dropped = InsertSegments(mesh, local, segments);
  mesh.SetFlipBudget(kFlipsPerVertex * (static_cast<int64_t>(mesh.VertexCount()) + 8));
  mesh.FlipTowardsDelaunay();
  return mesh.Triangles();
}

}  // namespace
}  // namespace csg_face

std::vector<FaceTriangle> TriangulateFace(const FacePoints& geometry, const int corners[3],
                                          const std::vector<int>& points,
                                          const std::vector<std::pair<int, int>>& segments,
                                          int* dropped) {
  int left_out = 0;
  std::vector<FaceTriangle> out =
      csg_face::Triangulate(geometry, corners, points, segments, left_out);
  if (dropped) *dropped = left_out;
  return out;
}
