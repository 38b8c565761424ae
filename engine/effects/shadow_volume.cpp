// Building a shadow volume: the caster's triangles in world space, which of them face the
// light, and for each one facing away its silhouette edges extruded away from the light as
// quads, with a near cap and a far cap.
#include <array>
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

// Appends the volume's pieces to the volume mesh's surfaces: a piece goes whole into one
// surface, and a surface that cannot address the piece's vertices hands over to the next
// (made when there is none), so that no 16-bit index wraps.
class VolumeWriter {
 public:
  VolumeWriter(Mesh& mesh, Surface& first) : mesh_(mesh), surf_(&first) {
    for (Surface* s : mesh.surf_list) s->ClearSurface();
  }

  // Adds the points and returns the index of the first; triangles of the piece follow.
  int Add(std::initializer_list<Point> points) {
    const int count = static_cast<int>(points.size());
    if (surf_->no_verts + count > Surface::kMaxVertices) NextSurface();
    const int first = surf_->no_verts;
    for (const Point& p : points) surf_->AddVertex(p[0], p[1], p[2], 0, 0, 0);
    return first;
  }
  void Triangle(int base, int a, int b, int c) { surf_->AddTriangle(base + a, base + b, base + c); }

 private:
  void NextSurface() {
    ++index_;
    surf_ = mesh_.surf_list.at(index_);
    if (!surf_) surf_ = mesh_.CreateSurface();
  }

  Mesh& mesh_;
  Surface* surf_;
  int index_ = 0;
};

bool Silhouette(const ShadowTriangle& r, int k) {
  return r.edge_tri[k] < 0 || !r.edge_link[k] || r.edge_link[k]->lit == 1;
}

// The pieces of one triangle facing away from the light at L.
void AddPieces(VolumeWriter& out, const ShadowTriangle& r, const Point& light, float length) {
  Point w[3], f[3];
  for (int k = 0; k < 3; ++k) {
    w[k] = Corner(r, k);
    const Point away = Minus(w[k], light);
    for (int j = 0; j < 3; ++j) f[k][j] = w[k][j] + away[j] * length;
  }
  if (Silhouette(r, 0)) {
    const int v = out.Add({w[0], w[1], f[0], f[1]});
    out.Triangle(v, 0, 2, 3);
    out.Triangle(v, 0, 3, 1);
  }
  if (Silhouette(r, 1)) {
    const int v = out.Add({w[1], w[2], f[1], f[2]});
    out.Triangle(v, 0, 2, 3);
    out.Triangle(v, 0, 3, 1);
  }
  if (Silhouette(r, 2)) {
    const int v = out.Add({w[0], w[2], f[0], f[2]});
    out.Triangle(v, 0, 3, 2);
    out.Triangle(v, 0, 1, 3);
  }
  if (ShadowObject::top_caps != 0) {
    const int v = out.Add({w[0], w[1], w[2]});
    out.Triangle(v, 0, 1, 2);
  }
  if (ShadowObject::parallel == 0) {
    const int v = out.Add({f[0], f[1], f[2]});
    out.Triangle(v, 0, 2, 1);
  }
}

}  // namespace

void ShadowObject::UpdateCaster() {
  if (Static != 0 && VCreated != 0) return;
  Mesh* caster = Caster();
  Mesh* volume = VolumeMesh();
  if (!caster || !volume || !ShadowVolume) return;
  VCreated = 1;
  VolumeWriter out(*volume, *ShadowVolume);
  if (caster->anim != 0) UpdateAnim();
  if (triangles.empty()) return;

  const Point light = {light_x, light_y, light_z};
  for (ShadowTriangle& r : triangles) {
    for (int k = 0; k < 3; ++k) {
      const Point w = ToWorld(caster->mat, r.local_pos[k]);
      for (int j = 0; j < 3; ++j) r.world_pos[k][j] = w[j];
    }
    const Point w0 = Corner(r, 0), w1 = Corner(r, 1), w2 = Corner(r, 2);
    const Point n = Cross(Minus(w1, w0), Minus(w2, w1));
    r.lit = Dot(n, Minus(light, w0)) > 0 ? 1 : 0;
  }
  for (const ShadowTriangle& r : triangles) {
    if (r.lit == 0) AddPieces(out, r, light, VolumeLength);
  }
}
