/*
 * Keeps the engine-wide list of pieces and its live count, builds a piece with its plane from
 * three finite corners, interpolates and compares the values a corner carries, and writes finished
 * pieces back into a mesh's surfaces. NewCSGTriangle appends to the list and raises count. Compact
 * drops dead pieces and resets count to the list's size. Clear empties both and ends the
 * operation. CSGAddTriangle and VertexFor share the `added` table, so a shared source vertex is
 * written once per target surface.
 */
#include "engine/spatial/csg/csg_triangle.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/core/mesh.h"
#include "engine/spatial/csg/csg_operation.h"

// A deque: emplace_back never moves existing elements, so the pointer NewCSGTriangle returns stays
// valid until Compact or Clear erases pieces.
std::deque<CSGTriangle> CSGTriangle::list;
int CSGTriangle::count = 0;

void CSGTriangle::Compact() {
  // Erasing shifts every later piece, so list positions and pointers taken before a Compact no
  // longer hold after it.
  std::erase_if(list, [](const CSGTriangle& t) { return !t.alive; });
  count = static_cast<int>(list.size());
}

void CSGTriangle::Clear() {
  list.clear();
  count = 0;
  // Ended after the list is emptied, since the operation's geometry refers to pieces by their
  // place in it.
  csg::Operation::End();
}

namespace {

// Only the position and texture set 0 are checked; the other carried values are not.
bool Finite(const CSGCorner& c) {
  return std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z) && std::isfinite(c.u) &&
         std::isfinite(c.v);
}

// The values a corner carries besides its position.
constexpr float CSGCorner::*kValues[] = {&CSGCorner::u,    &CSGCorner::v,    &CSGCorner::u1,
                                         &CSGCorner::v1,   &CSGCorner::nx,   &CSGCorner::ny,
                                         &CSGCorner::nz,   &CSGCorner::red,  &CSGCorner::green,
                                         &CSGCorner::blue, &CSGCorner::alpha};

// Worked in double from the corners' floats, e.g. p0=(0,0,0), p1=(1,0,0), p2=(1,1,0) gives
// e1=(1,0,0), e2=(0,1,0), normal (0,0,1), d=0.
void SetPlane(CSGTriangle& t) {
  const double e1[3] = {double(t.p[1].x) - t.p[0].x, double(t.p[1].y) - t.p[0].y,
                        double(t.p[1].z) - t.p[0].z};
  const double e2[3] = {double(t.p[2].x) - t.p[1].x, double(t.p[2].y) - t.p[1].y,
                        double(t.p[2].z) - t.p[1].z};
  double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                 e1[0] * e2[1] - e1[1] * e2[0]};
  const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  // A triangle of no area keeps a zero normal, and d then comes out 0.
  if (len > 0) n[0] /= len, n[1] /= len, n[2] /= len;
  for (int a = 0; a < 3; ++a) t.normal[a] = static_cast<float>(n[a]);
  t.d = static_cast<float>(-(n[0] * t.p[0].x + n[1] * t.p[0].y + n[2] * t.p[0].z));
}

}  // namespace

CSGTriangle* NewCSGTriangle(Mesh* owner, Surface* surface, const CSGCorner corners[3],
                            int generation) {
  for (int i = 0; i < 3; ++i) {
    // One bad corner rejects the whole piece and leaves the list and count untouched.
    if (!Finite(corners[i])) return nullptr;
  }
  CSGTriangle& t = CSGTriangle::list.emplace_back();
  t.owner = owner;
  t.surface = surface;
  std::copy_n(corners, 3, t.p);
  t.generation = generation;
  SetPlane(t);
  ++CSGTriangle::count;
  return &t;
}

CSGCorner CSGInterpolate(const CSGCorner c[3], const double l[3]) {
  // x, y, z, u and v start at 0, the rest at their defaults, so the result's vertex is -1; u and v
  // are then overwritten by the loop.
  CSGCorner out{0, 0, 0, 0, 0};
  for (const auto value : kValues) {
    out.*value =
        static_cast<float>(l[0] * (c[0].*value) + l[1] * (c[1].*value) + l[2] * (c[2].*value));
  }
  return out;
}

bool CSGSameValues(const CSGCorner& a, const CSGCorner& b) {
  for (const auto value : kValues) {
    const double x = a.*value, y = b.*value;
    // Relative tolerance with 1 added, so near zero it acts as an absolute 1e-5; e.g. 100 and
    // 100.0005 differ by 0.0005, within 1e-5*101. A NaN makes the test false.
    if (!(std::fabs(x - y) <= 1e-5 * (1 + std::max(std::fabs(x), std::fabs(y))))) return false;
  }
  return true;
}

namespace {

// The vertex of s for corner c: like's own vertex where c is one with a normal, made once.
int VertexFor(Surface& s, const CSGCorner& c, const float plane[3], std::vector<int>& added) {
  const double n[3] = {c.nx, c.ny, c.nz};
  const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  // Only a source vertex with a nonzero normal is shared; a cut corner, or one without a normal,
  // becomes a new vertex on every call.
  const bool shared = c.vertex >= 0 && length > 0;
  const size_t at = static_cast<size_t>(c.vertex);
  if (shared && at < added.size() && added[at] >= 0) return added[at];
  const int v = s.AddVertex(c.x, c.y, c.z, c.u, c.v);
  // A zero or NaN length both take the plane normal.
  if (!(length > 0)) {
    s.VertexNormal(v, plane[0], plane[1], plane[2]);
  } else if (c.vertex < 0 && std::isfinite(length)) {
    s.VertexNormal(v, static_cast<float>(n[0] / length), static_cast<float>(n[1] / length),
                   static_cast<float>(n[2] / length));
  } else {
    s.VertexNormal(v, c.nx, c.ny, c.nz);
  }
  s.VertexTexCoords(v, c.u1, c.v1, 0, 1);
  // As stored: through VertexColor's 0..255 they would round.
  const float colour[4] = {c.red, c.green, c.blue, c.alpha};
  // Written straight into vert_col, four floats per vertex.
  std::copy_n(colour, 4, s.vert_col.begin() + static_cast<std::ptrdiff_t>(v) * 4);
  s.reset_vbo |= Surface::RESET_COLOURS;
  if (shared) {
    // Grown with -1, meaning no vertex made yet for that source vertex.
    if (added.size() <= at) added.resize(at + 1, -1);
    added[at] = v;
  }
  return v;
}

}  // namespace

void CSGAddTriangle(Mesh* mesh, const Surface& like, Surface*& target, const CSGCorner c[3],
                    const float normal[3], std::vector<int>& added) {
  // Checked before adding, since one triangle may add up to three vertices. The new surface takes
  // like's brush and shader, and `added` is cleared because its entries are vertices of the old
  // surface.
  if (target->no_verts + 3 > Surface::kMaxVertices) {
    target = mesh->CreateSurface(&like.brush);
    target->ShaderMat = like.ShaderMat;
    added.clear();
  }
  int v[3];
  for (int k = 0; k < 3; ++k) v[k] = VertexFor(*target, c[k], normal, added);
  target->AddTriangle(v[0], v[1], v[2]);
}
