// Building a shadow volume: the caster's triangles in world space, which of them face the
// light, and for each one facing away its silhouette edges extruded away from the light as
// quads, with a near cap and a far cap. The pieces go into the volume mesh's surfaces, and
// the same triangles over shared corners into the array the pass draws.
#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>

#include "engine/core/mesh.h"
#include "engine/effects/shadow_object.h"

namespace {

using Point = std::array<float, 3>;

// A point of the caster's space (API sense) in world space (API sense).
Point ToWorld(const Matrix& m, const float p[3]) {
  const float x = p[0], y = p[1], z = -p[2];
  Point w;
  for (int j = 0; j < 3; ++j) {
    w[j] = x * m.grid[0][j] + y * m.grid[1][j] + z * m.grid[2][j] + m.grid[3][j];
  }
  w[2] = -w[2];
  return w;
}

Point Minus(const Point& a, const Point& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

float Dot(const Point& a, const Point& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

Point Cross(const Point& a, const Point& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

Point Corner(const ShadowTriangle& r, int k) {
  return {r.world_pos[k][0], r.world_pos[k][1], r.world_pos[k][2]};
}

// Appends the volume's pieces to the volume mesh's surfaces, as AddVertex (texture
// coordinates 0, 0, 0) and AddTriangle would, but straight into the arrays: a piece goes whole
// into one surface, and a surface that cannot address the piece's vertices hands over to the
// next (made when there is none), so that no 16-bit index wraps.
class SurfaceWriter {
 public:
  SurfaceWriter(Mesh& mesh, Surface& first) : mesh_(mesh), surf_(&first) {
    for (Surface* s : mesh.surf_list) s->ClearSurface();
  }
  ~SurfaceWriter() { Finish(); }
  SurfaceWriter(const SurfaceWriter&) = delete;
  SurfaceWriter& operator=(const SurfaceWriter&) = delete;

  // Adds the points and returns the index of the first; triangles of the piece follow.
  int Add(std::initializer_list<Point> points) {
    const int count = static_cast<int>(points.size());
    if (surf_->no_verts + count > Surface::kMaxVertices) NextSurface();
    Surface& s = *surf_;
    const int first = s.no_verts;
    for (const Point& p : points) {
      s.vert_coords.insert(s.vert_coords.end(), {p[0], p[1], -p[2]});
      s.vert_norm.insert(s.vert_norm.end(), {0.0f, 0.0f, 0.0f});
      s.vert_col.insert(s.vert_col.end(), {1.0f, 1.0f, 1.0f, 1.0f});
      s.vert_tex_coords0.insert(s.vert_tex_coords0.end(), {0.0f, 0.0f});
      s.vert_tex_coords1.insert(s.vert_tex_coords1.end(), {0.0f, 0.0f});
    }
    s.no_verts += count;
    written_ += count;
    return first;
  }
  // Corners in the order given, stored reversed as AddTriangle stores them.
  void Triangle(int base, int a, int b, int c) {
    Surface& s = *surf_;
    s.tris.insert(s.tris.end(), {static_cast<uint16_t>(base + c), static_cast<uint16_t>(base + b),
                                 static_cast<uint16_t>(base + a)});
    ++s.no_tris;
  }
  int Written() const { return written_; }

 private:
  void NextSurface() {
    Finish();
    ++index_;
    surf_ = mesh_.surf_list.at(index_);
    if (!surf_) surf_ = mesh_.CreateSurface();
  }
  void Finish() {
    surf_->reset_vbo = Surface::RESET_ALL;
    surf_->MarkMeshStale();
  }

  Mesh& mesh_;
  Surface* surf_;
  int index_ = 0;
  int written_ = 0;
};

// The same triangles over one near and one far corner per place, in GL space, stored
// reversed as the surfaces store them.
class SharedWriter {
 public:
  SharedWriter(std::vector<float>& coords, std::vector<uint32_t>& tris, int places)
      : coords_(coords), tris_(tris), places_(places) {
    coords_.clear();
    tris_.clear();
    id_.assign(static_cast<size_t>(places) * 2, -1);
  }
  // The index of the near (far false) or far corner of place, added on first use.
  uint32_t Vertex(int place, bool far, const Point& p) {
    int& id = id_[static_cast<size_t>(place) + (far ? places_ : 0)];
    if (id < 0) {
      id = static_cast<int>(coords_.size() / 3);
      coords_.insert(coords_.end(), {p[0], p[1], -p[2]});
    }
    return static_cast<uint32_t>(id);
  }
  void Triangle(uint32_t a, uint32_t b, uint32_t c) { tris_.insert(tris_.end(), {c, b, a}); }

 private:
  std::vector<float>& coords_;
  std::vector<uint32_t>& tris_;
  size_t places_;
  std::vector<int> id_;
};

bool Silhouette(const ShadowTriangle& r, int k) {
  return r.edge_tri[k] < 0 || !r.edge_link[k] || r.edge_link[k]->lit == 1;
}

// The pieces of one triangle facing away from the light, whose corners lie at the places
// given.
void AddPieces(SurfaceWriter& surf, SharedWriter& shared, const ShadowTriangle& r,
               const int place[3], const Point& light, float length) {
  Point w[3], f[3];
  uint32_t near[3], far[3];
  for (int k = 0; k < 3; ++k) {
    w[k] = Corner(r, k);
    const Point away = Minus(w[k], light);
    for (int j = 0; j < 3; ++j) f[k][j] = w[k][j] + away[j] * length;
    near[k] = shared.Vertex(place[k], false, w[k]);
    far[k] = shared.Vertex(place[k], true, f[k]);
  }
  // Edge k runs from corner k to corner k + 1; its quad is (wa, fa, fb), (wa, fb, wb), given
  // for edge 2 as (w0, f2, f0), (w0, w2, f2).
  if (Silhouette(r, 0)) {
    const int v = surf.Add({w[0], w[1], f[0], f[1]});
    surf.Triangle(v, 0, 2, 3);
    surf.Triangle(v, 0, 3, 1);
    shared.Triangle(near[0], far[0], far[1]);
    shared.Triangle(near[0], far[1], near[1]);
  }
  if (Silhouette(r, 1)) {
    const int v = surf.Add({w[1], w[2], f[1], f[2]});
    surf.Triangle(v, 0, 2, 3);
    surf.Triangle(v, 0, 3, 1);
    shared.Triangle(near[1], far[1], far[2]);
    shared.Triangle(near[1], far[2], near[2]);
  }
  if (Silhouette(r, 2)) {
    const int v = surf.Add({w[0], w[2], f[0], f[2]});
    surf.Triangle(v, 0, 3, 2);
    surf.Triangle(v, 0, 1, 3);
    shared.Triangle(near[0], far[2], far[0]);
    shared.Triangle(near[0], near[2], far[2]);
  }
  if (ShadowObject::top_caps != 0) {
    const int v = surf.Add({w[0], w[1], w[2]});
    surf.Triangle(v, 0, 1, 2);
    shared.Triangle(near[0], near[1], near[2]);
  }
  if (ShadowObject::parallel == 0) {
    const int v = surf.Add({f[0], f[1], f[2]});
    surf.Triangle(v, 0, 2, 1);
    shared.Triangle(far[0], far[2], far[1]);
  }
}

int SurfaceVertices(const Mesh& mesh) {
  int n = 0;
  for (const Surface* s : mesh.surf_list) n += s->no_verts;
  return n;
}

}  // namespace

bool ShadowObject::BuildInputs::Same(const Mesh& caster) const {
  return valid && std::equal(mat, mat + 16, &caster.mat.grid[0][0]) && light[0] == light_x &&
         light[1] == light_y && light[2] == light_z && length == VolumeLength && caps == top_caps &&
         parallel == ShadowObject::parallel;
}

void ShadowObject::BuildInputs::Take(const Mesh& caster) {
  std::copy(&caster.mat.grid[0][0], &caster.mat.grid[0][0] + 16, mat);
  light[0] = light_x;
  light[1] = light_y;
  light[2] = light_z;
  length = VolumeLength;
  caps = top_caps;
  parallel = ShadowObject::parallel;
  valid = true;
}

// A posed caster moves its corners every build; otherwise the same inputs give the same
// volume, unless the volume mesh was changed since.
bool ShadowObject::BuildIsCurrent() const {
  const Mesh* caster = Caster();
  return caster->anim == 0 && built_.Same(*caster) &&
         SurfaceVertices(*VolumeMesh()) == built_verts_;
}

void ShadowObject::UpdateCaster() {
  if (Static != 0 && VCreated != 0) return;
  if (!Caster() || !VolumeMesh() || !ShadowVolume) return;
  VCreated = 1;
  if (!BuildIsCurrent()) BuildVolume();
}

void ShadowObject::BuildVolume() {
  Mesh& caster = *Caster();
  built_.valid = false;
  SurfaceWriter surf(*VolumeMesh(), *ShadowVolume.get());
  // A posed mesh may part corners that meet at rest: each corner is a place of its own.
  const bool posed = caster.anim != 0;
  if (posed) UpdateAnim();
  const int places = posed ? static_cast<int>(triangles.size()) * 3 : places_;
  SharedWriter shared(drawn_.coords, drawn_.tris, places);

  const Point light = {light_x, light_y, light_z};
  for (ShadowTriangle& r : triangles) {
    for (int k = 0; k < 3; ++k) {
      const Point w = ToWorld(caster.mat, r.local_pos[k]);
      for (int j = 0; j < 3; ++j) r.world_pos[k][j] = w[j];
    }
    const Point w0 = Corner(r, 0), w1 = Corner(r, 1), w2 = Corner(r, 2);
    const Point n = Cross(Minus(w1, w0), Minus(w2, w1));
    r.lit = Dot(n, Minus(light, w0)) > 0 ? 1 : 0;
  }
  for (size_t i = 0; i < triangles.size(); ++i) {
    if (triangles[i].lit != 0) continue;
    int place[3];
    for (int k = 0; k < 3; ++k) {
      const size_t c = i * 3 + static_cast<size_t>(k);
      place[k] = posed ? static_cast<int>(c) : corner_place_[c];
    }
    AddPieces(surf, shared, triangles[i], place, light, VolumeLength);
  }
  built_.Take(caster);
  built_verts_ = surf.Written();
}
