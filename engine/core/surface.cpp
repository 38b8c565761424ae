/*
 * Implements Surface's vertex and triangle editing, reads, copying, and normal and
 * texture-coordinate generation over flat parallel arrays. Setters store z negated, triangle
 * corners reversed and colours through ColourUnit, and the readers undo the z and corner changes,
 * so callers work in API terms. Each change sets reset_vbo bits so UpdateVBO re-uploads that
 * array, and changes to positions or triangles also call MarkMeshStale so the owning list's meshes
 * are marked stale. Construction registers with SurfaceRef; destruction deletes the buffers and
 * then unregisters.
 */
#include "engine/core/surface.h"

#include <algorithm>
#include <cmath>

#include "engine/core/colour.h"
#include "engine/core/global.h"
#include "engine/core/mesh.h"
#include "engine/core/place_index.h"

// Delegating lets SurfaceRef::Register run first, so its serial and slot can initialise the const
// members.
Surface::Surface() : Surface(SurfaceRef::Register(this)) {}

Surface::Surface(SurfaceRef::Registration r)
    : ShaderMat(Global::ambient_shader),
      vbo_enabled(Global::vbo_enabled),
      serial(r.serial),
      ref_slot_(r.slot) {}

Surface::~Surface() {
  DeleteBuffers();
  SurfaceRef::Unregister(ref_slot_);
}

void Surface::MarkMeshStale() const {
  // A surface in no list has no mesh to mark, so nothing happens.
  if (list_) list_->MarkStale();
}

// Appends to the five per-vertex arrays only: zero normal, opaque white, set 1 at 0, 0; bone and
// weight arrays are not grown. reset_vbo is not set, but UpdateVBO uploads arrays whose size
// changed.
int Surface::AddVertex(float x, float y, float z, float u, float v, float /*w*/) {
  vert_coords.insert(vert_coords.end(), {x, y, -z});
  vert_norm.insert(vert_norm.end(), {0.0f, 0.0f, 0.0f});
  vert_col.insert(vert_col.end(), {1.0f, 1.0f, 1.0f, 1.0f});
  vert_tex_coords0.insert(vert_tex_coords0.end(), {u, v});
  vert_tex_coords1.insert(vert_tex_coords1.end(), {0.0f, 0.0f});
  ++no_verts;
  MarkMeshStale();
  return no_verts - 1;
}

int Surface::AddTriangle(int c0, int c1, int c2) {
  // Corners are stored c2, c1, c0: with z mirrored, reversing them keeps the triangle facing the
  // same way. Each index is cast to 16 bits.
  tris.insert(tris.end(),
              {static_cast<uint16_t>(c2), static_cast<uint16_t>(c1), static_cast<uint16_t>(c0)});
  ++no_tris;
  reset_vbo |= RESET_COORDS | RESET_TEX_COORDS | RESET_TRIS;
  MarkMeshStale();
  // Returns the count after adding, so the first triangle gives 1, whereas AddVertex gives index 0
  // for its first vertex.
  return no_tris;
}

void Surface::VertexCoords(int i, float x, float y, float z) {
  if (!Fits(vert_coords, i, 3)) return;
  vert_coords[i * 3] = x;
  vert_coords[i * 3 + 1] = y;
  vert_coords[i * 3 + 2] = -z;
  reset_vbo |= RESET_COORDS;
  MarkMeshStale();
}

void Surface::VertexNormal(int i, float nx, float ny, float nz) {
  if (!Fits(vert_norm, i, 3)) return;
  vert_norm[i * 3] = nx;
  vert_norm[i * 3 + 1] = ny;
  vert_norm[i * 3 + 2] = -nz;
  // Normal and colour setters only set reset_vbo; unlike the position setters they do not call
  // MarkMeshStale.
  reset_vbo |= RESET_NORMALS;
}

void Surface::VertexColor(int i, float r, float g, float b, float a) {
  if (!Fits(vert_col, i, 4)) return;
  vert_col[i * 4] = ColourUnit(r);
  vert_col[i * 4 + 1] = ColourUnit(g);
  vert_col[i * 4 + 2] = ColourUnit(b);
  // Alpha is stored as given, while r, g and b pass through ColourUnit.
  vert_col[i * 4 + 3] = a;
  reset_vbo |= RESET_COLOURS;
}

const std::vector<float>& Surface::TexCoordSet(int set, size_t& stride) const {
  // Set 1 holds u, v per vertex until UpdateTexCoords makes it u, v, w; sets from 2 on
  // address it as u, v, w.
  stride = set == 0 || set == 1 ? 2 : 3;
  return set == 0 ? vert_tex_coords0 : vert_tex_coords1;
}

void Surface::VertexTexCoords(int i, float u, float v, float w, int set) {
  size_t stride = 0;
  const std::vector<float>& values = TexCoordSet(set, stride);
  // The check uses the same stride as the writes below, so a set-2 write on an array still holding
  // pairs is checked against size / 3.
  if (!Fits(values, i, stride)) return;
  if (set == 0) {
    vert_tex_coords0[i * 2] = u;
    vert_tex_coords0[i * 2 + 1] = v;
  } else if (set == 1) {
    vert_tex_coords1[i * 2] = u;
    vert_tex_coords1[i * 2 + 1] = v;
  } else {
    vert_tex_coords1[i * 3] = u;
    vert_tex_coords1[i * 3 + 1] = v;
    vert_tex_coords1[i * 3 + 2] = w;
  }
  reset_vbo |= RESET_TEX_COORDS;
}

float Surface::VertexU(int i, int set) const {
  size_t stride = 0;
  const std::vector<float>& values = TexCoordSet(set, stride);
  return Item(values, i, stride, 0);
}

float Surface::VertexV(int i, int set) const {
  size_t stride = 0;
  const std::vector<float>& values = TexCoordSet(set, stride);
  return Item(values, i, stride, 1);
}

float Surface::VertexW(int i, int set) const {
  if (set == 0 || set == 1) return 0;
  return Item(vert_tex_coords1, i, 3, 2);
}

int Surface::TriangleVertex(int t, int corner) const {
  if (!Fits(tris, t, 3) || corner < 0 || corner > 2) return 0;
  // Worked: corner 0 reads stored slot 2, because AddTriangle stored c2, c1, c0.
  return tris[t * 3 + (2 - corner)];
}

namespace {

struct Corners {
  float a[3], b[3], c[3];  // API coordinates, in the order given to AddTriangle
};

Corners ApiCorners(const Surface& s, int t) {
  Corners k;
  float* out[3] = {k.a, k.b, k.c};
  for (int corner = 0; corner < 3; ++corner) {
    // Going through TriangleVertex and the Vertex readers undoes the corner reversal and z
    // negation, so the normal comes out in API coordinates.
    const int v = s.TriangleVertex(t, corner);
    out[corner][0] = s.VertexX(v);
    out[corner][1] = s.VertexY(v);
    out[corner][2] = s.VertexZ(v);
  }
  return k;
}

// Component axis of (b - a) x (c - a).
float FaceNormal(const Corners& k, int axis) {
  const float u[3] = {k.b[0] - k.a[0], k.b[1] - k.a[1], k.b[2] - k.a[2]};
  const float v[3] = {k.c[0] - k.a[0], k.c[1] - k.a[1], k.c[2] - k.a[2]};
  // Cyclic indices: axis 0 uses y and z, giving u.y * v.z - u.z * v.y, and so on around.
  const int i = (axis + 1) % 3, j = (axis + 2) % 3;
  return u[i] * v[j] - u[j] * v[i];
}

}  // namespace

float Surface::TriangleNX(int t) const { return FaceNormal(ApiCorners(*this, t), 0); }
float Surface::TriangleNY(int t) const { return FaceNormal(ApiCorners(*this, t), 1); }
float Surface::TriangleNZ(int t) const { return FaceNormal(ApiCorners(*this, t), 2); }

void Surface::ClearSurface(int clear_verts, int clear_tris) {
  if (clear_verts == 1) {
    vert_coords.clear();
    vert_norm.clear();
    vert_col.clear();
    vert_tex_coords0.clear();
    vert_tex_coords1.clear();
    no_verts = 0;
    // Array sizes go back to 1, the value a new surface starts with.
    vert_array_size = 1;
  }
  if (clear_tris == 1) {
    tris.clear();
    no_tris = 0;
    tri_array_size = 1;
  }
  reset_vbo = RESET_ALL;
  // Meshes are marked stale only when something was actually cleared.
  if (clear_verts == 1 || clear_tris == 1) MarkMeshStale();
}

void Surface::SurfaceColor(float r, float g, float b, float a) {
  const float rgba[4] = {ColourUnit(r), ColourUnit(g), ColourUnit(b), a};
  // Cycling rgba by i % 4 writes every vertex in one pass, with four floats per vertex.
  for (size_t i = 0; i < vert_col.size(); ++i) vert_col[i] = rgba[i % 4];
  reset_vbo |= RESET_COLOURS;
}

namespace {

void SetComponent(std::vector<float>& col, size_t component, float value) {
  // Steps by 4 from the component's offset; component 3 touches indices 3, 7, 11 and so on.
  for (size_t i = component; i < col.size(); i += 4) col[i] = value;
}

}  // namespace

void Surface::SurfaceRed(float r) {
  SetComponent(vert_col, 0, ColourUnit(r));
  reset_vbo |= RESET_COLOURS;
}

void Surface::SurfaceGreen(float g) {
  SetComponent(vert_col, 1, ColourUnit(g));
  reset_vbo |= RESET_COLOURS;
}

void Surface::SurfaceBlue(float b) {
  SetComponent(vert_col, 2, ColourUnit(b));
  reset_vbo |= RESET_COLOURS;
}

void Surface::SurfaceAlpha(float a) {
  SetComponent(vert_col, 3, a);
  reset_vbo |= RESET_COLOURS;
}

void Surface::PaintSurface(const Brush& b) { brush.CopyWithoutBlendFactors(b); }

Brush* Surface::GetSurfaceBrush() const { return brush.Copy(); }

std::unique_ptr<Surface> Surface::Copy() const {
  // The copy comes from the public constructor, so it gets its own serial and slot; ShaderMat and
  // vbo_enabled are overwritten below, while reset_vbo stays RESET_ALL and vbo_id stays zero, so
  // its first UpdateVBO uploads everything. The copy belongs to no list.
  auto copy = std::make_unique<Surface>();
  copy->no_verts = no_verts;
  copy->no_tris = no_tris;
  copy->vert_coords = vert_coords;
  copy->vert_norm = vert_norm;
  copy->vert_tex_coords0 = vert_tex_coords0;
  copy->vert_tex_coords1 = vert_tex_coords1;
  copy->vert_col = vert_col;
  copy->tris = tris;
  copy->vert_bone1_no = vert_bone1_no;
  copy->vert_bone2_no = vert_bone2_no;
  copy->vert_bone3_no = vert_bone3_no;
  copy->vert_bone4_no = vert_bone4_no;
  copy->vert_weight1 = vert_weight1;
  copy->vert_weight2 = vert_weight2;
  copy->vert_weight3 = vert_weight3;
  copy->vert_weight4 = vert_weight4;
  copy->brush.CopyWithoutBlendFactors(brush);
  copy->vert_array_size = vert_array_size;
  copy->tri_array_size = tri_array_size;
  copy->vmin = vmin;
  copy->vmax = vmax;
  copy->vbo_enabled = vbo_enabled;
  copy->ShaderMat = ShaderMat;
  return copy;
}

void Surface::RemoveTri(int t) {
  // An out-of-range t matches no i, so every triangle is kept; the buffers and meshes are still
  // marked.
  std::vector<uint16_t> kept;
  kept.reserve(tris.size());
  for (int i = 0; i < no_tris; ++i) {
    if (i == t) continue;
    kept.insert(kept.end(), tris.begin() + i * 3, tris.begin() + i * 3 + 3);
  }
  tris = std::move(kept);
  // The count is taken from the rebuilt array, which holds only the first no_tris triangles of the
  // old one.
  no_tris = static_cast<int>(tris.size() / 3);
  tri_array_size = 1;
  reset_vbo = RESET_ALL;
  MarkMeshStale();
}

namespace {

struct Vec3 {
  float x, y, z;
};

// Reads a stored, z-negated position; callers check v against the array first.
Vec3 At(const std::vector<float>& coords, int v) {
  return {coords[v * 3], coords[v * 3 + 1], coords[v * 3 + 2]};
}

// Unit normal of stored triangle (p0, p1, p2); false for a triangle without area.
bool UnitNormal(const Vec3& p0, const Vec3& p1, const Vec3& p2, Vec3& n) {
  const Vec3 a{p1.x - p0.x, p1.y - p0.y, p1.z - p0.z};
  const Vec3 b{p2.x - p1.x, p2.y - p1.y, p2.z - p1.z};
  // The edges p1 - p0 and p2 - p1 give the same cross product as two edges from p0.
  n = {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  const float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  // Rejects zero length, NaN (which fails len > 0) and infinite length from huge coordinates.
  if (!(len > 0) || !std::isfinite(len)) return false;
  n = {n.x / len, n.y / len, n.z / len};
  return true;
}

}  // namespace

void Surface::UpdateNormals() { UpdateNormals(std::vector<Surface*>{this}); }

void Surface::UpdateNormals(const std::vector<Surface*>& surfaces) {
  // One sum per place; each vertex looks its place up once.
  std::vector<std::vector<int>> entry(surfaces.size());
  size_t positions = 0;
  for (size_t s = 0; s < surfaces.size(); ++s) {
    const Surface& surf = *surfaces[s];
    // The vertices counted are capped by both no_verts and the stored coordinates, so a short
    // array is never read past its end.
    const int verts = std::min<int>(surf.no_verts, static_cast<int>(surf.vert_coords.size() / 3));
    entry[s].resize(static_cast<size_t>(std::max(verts, 0)));
    positions += entry[s].size();
  }
  // PlaceOf gives one index per distinct position across all the surfaces, which welds seams
  // between them.
  PlaceIndex places(positions);
  for (size_t s = 0; s < surfaces.size(); ++s) {
    const std::vector<float>& c = surfaces[s]->vert_coords;
    for (size_t v = 0; v < entry[s].size(); ++v) {
      entry[s][v] = places.PlaceOf(c[v * 3], c[v * 3 + 1], c[v * 3 + 2]);
    }
  }
  std::vector<Vec3> sums(static_cast<size_t>(places.Count()), Vec3{0, 0, 0});
  // Every triangle adds its unit normal to its corners' places, whatever its area; one
  // without area has no direction and adds nothing.
  for (size_t s = 0; s < surfaces.size(); ++s) {
    const Surface& surf = *surfaces[s];
    const int verts = static_cast<int>(entry[s].size());
    // Stops at no_tris or at the end of tris, whichever comes first.
    for (int t = 0; t < surf.no_tris && t * 3 + 2 < static_cast<int>(surf.tris.size()); ++t) {
      const int i0 = surf.tris[t * 3], i1 = surf.tris[t * 3 + 1], i2 = surf.tris[t * 3 + 2];
      // A triangle naming a vertex beyond the counted ones is skipped rather than read.
      if (i0 >= verts || i1 >= verts || i2 >= verts) continue;
      Vec3 n;
      if (!UnitNormal(At(surf.vert_coords, i0), At(surf.vert_coords, i1), At(surf.vert_coords, i2),
                      n)) {
        continue;
      }
      for (int i : {i2, i1, i0}) {
        Vec3& sum = sums[static_cast<size_t>(entry[s][i])];
        sum = {sum.x + n.x, sum.y + n.y, sum.z + n.z};
      }
    }
  }
  for (size_t s = 0; s < surfaces.size(); ++s) {
    Surface& surf = *surfaces[s];
    // New entries from the resize are zero, so vertices beyond the counted ones end up with zero
    // normals unless they already had values.
    surf.vert_norm.resize(surf.vert_coords.size());
    for (size_t v = 0; v < entry[s].size(); ++v) {
      Vec3 n = sums[static_cast<size_t>(entry[s][v])];
      const float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
      // A place that no triangle with area touched keeps a zero normal.
      if (len > 0) n = {n.x / len, n.y / len, n.z / len};
      surf.vert_norm[v * 3] = n.x;
      surf.vert_norm[v * 3 + 1] = n.y;
      surf.vert_norm[v * 3 + 2] = n.z;
    }
    surf.reset_vbo |= RESET_NORMALS;
  }
}

void Surface::UpdateTexCoords() {
  // Set 1 is rebuilt with three values per vertex; an empty surface leaves it empty.
  vert_tex_coords1.clear();
  if (no_verts == 0) return;
  // The bounds start at plus and minus 1e9, so the first vertex sets both.
  float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
  for (int v = 0; v < no_verts; ++v) {
    const float p[3] = {VertexX(v), VertexY(v), VertexZ(v)};
    for (int a = 0; a < 3; ++a) {
      lo[a] = std::min(lo[a], p[a]);
      hi[a] = std::max(hi[a], p[a]);
    }
  }
  vert_tex_coords1.reserve(no_verts * 3);
  for (int v = 0; v < no_verts; ++v) {
    const float p[3] = {VertexX(v), VertexY(v), VertexZ(v)};
    // Positions are read through VertexX to VertexZ, so w follows API z. Worked: with x from -2 to
    // 2, a vertex at x = 1 gets u = 0.75.
    for (int a = 0; a < 3; ++a) vert_tex_coords1.push_back((p[a] - lo[a]) / (hi[a] - lo[a]));
  }
}
