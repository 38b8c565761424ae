#include "engine/spatial/csg/csg_triangle.h"

#include <algorithm>
#include <cmath>

#include "engine/core/mesh.h"
#include "engine/spatial/csg/csg_operation.h"

std::deque<CSGTriangle> CSGTriangle::list;
int CSGTriangle::count = 0;

void CSGTriangle::Compact() {
  std::erase_if(list, [](const CSGTriangle& t) { return !t.alive; });
  count = static_cast<int>(list.size());
}

void CSGTriangle::Clear() {
  list.clear();
  count = 0;
  csg::Operation::End();
}

namespace {

bool Finite(const CSGCorner& c) {
  return std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z) && std::isfinite(c.u) &&
         std::isfinite(c.v);
}

void SetPlane(CSGTriangle& t) {
  const double e1[3] = {double(t.p[1].x) - t.p[0].x, double(t.p[1].y) - t.p[0].y,
                        double(t.p[1].z) - t.p[0].z};
  const double e2[3] = {double(t.p[2].x) - t.p[1].x, double(t.p[2].y) - t.p[1].y,
                        double(t.p[2].z) - t.p[1].z};
  double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                 e1[0] * e2[1] - e1[1] * e2[0]};
  const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (len > 0) n[0] /= len, n[1] /= len, n[2] /= len;
  for (int a = 0; a < 3; ++a) t.normal[a] = static_cast<float>(n[a]);
  t.d = static_cast<float>(-(n[0] * t.p[0].x + n[1] * t.p[0].y + n[2] * t.p[0].z));
}

}  // namespace

CSGTriangle* NewCSGTriangle(Mesh* owner, Surface* surface, const CSGCorner corners[3],
                            int generation) {
  for (int i = 0; i < 3; ++i) {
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

void CSGAddTriangle(Mesh* mesh, const Surface& like, Surface*& target, const CSGCorner c[3],
                    const float normal[3]) {
  if (target->no_verts + 3 > Surface::kMaxVertices) {
    target = mesh->CreateSurface(&like.brush);
    target->ShaderMat = like.ShaderMat;
  }
  int v[3];
  for (int k = 0; k < 3; ++k) {
    v[k] = target->AddVertex(c[k].x, c[k].y, c[k].z, c[k].u, c[k].v);
    target->VertexNormal(v[k], normal[0], normal[1], normal[2]);
  }
  target->AddTriangle(v[0], v[1], v[2]);
}
