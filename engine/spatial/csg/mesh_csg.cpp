#include "engine/spatial/csg/mesh_csg.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/entity.h"
#include "engine/core/mesh.h"
#include "engine/spatial/csg/csg_operation.h"
#include "engine/spatial/csg/csg_triangle.h"

namespace {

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

// Whether the mesh's world transform turns space inside out (a negative determinant).
bool Mirrors(const Mesh& mesh) {
  const float(&m)[4][4] = mesh.mat.grid;
  const double det = double(m[0][0]) * (double(m[1][1]) * m[2][2] - double(m[1][2]) * m[2][1]) -
                     double(m[0][1]) * (double(m[1][0]) * m[2][2] - double(m[1][2]) * m[2][0]) +
                     double(m[0][2]) * (double(m[1][0]) * m[2][1] - double(m[1][1]) * m[2][0]);
  return det < 0;
}

// Item k of vertex v in an array of stride values per vertex, or `none` outside it.
float ItemOf(const std::vector<float>& values, int v, size_t stride, size_t k, float none) {
  const size_t at = static_cast<size_t>(v) * stride + k;
  return at < values.size() ? values[at] : none;
}

bool CornerOf(const Surface& s, int t, int corner, CSGCorner& out) {
  const int v = s.TriangleVertex(t, corner);
  if (v >= s.no_verts || s.vert_coords.size() < static_cast<size_t>(v + 1) * 3) return false;
  out = {s.VertexX(v), s.VertexY(v), s.VertexZ(v), ItemOf(s.vert_tex_coords0, v, 2, 0, 0),
         ItemOf(s.vert_tex_coords0, v, 2, 1, 0)};
  out.u1 = ItemOf(s.vert_tex_coords1, v, 2, 0, 0);
  out.v1 = ItemOf(s.vert_tex_coords1, v, 2, 1, 0);
  out.nx = ItemOf(s.vert_norm, v, 3, 0, 0);
  out.ny = ItemOf(s.vert_norm, v, 3, 1, 0);
  out.nz = -ItemOf(s.vert_norm, v, 3, 2, 0);
  out.red = ItemOf(s.vert_col, v, 4, 0, 1);
  out.green = ItemOf(s.vert_col, v, 4, 1, 1);
  out.blue = ItemOf(s.vert_col, v, 4, 2, 1);
  out.alpha = ItemOf(s.vert_col, v, 4, 3, 1);
  out.vertex = v;
  return true;
}

// Two corners that rounding to floats put at one place: a piece narrower than a float step.
bool Collapsed(const CSGCorner c[3]) {
  const auto same = [](const CSGCorner& a, const CSGCorner& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
  };
  return same(c[0], c[1]) || same(c[1], c[2]) || same(c[2], c[0]);
}

bool Keep(csg::Place place, int keep_inside, int keep_touching, int keep_other_facing) {
  switch (place) {
    case csg::Place::kInside: return keep_inside != 0;
    case csg::Place::kOutside: return keep_inside == 0;
    case csg::Place::kSameFacing: return keep_touching != 0;
    case csg::Place::kOtherFacing: return keep_other_facing != 0;
    case csg::Place::kFold: return false;
  }
  return false;
}

}  // namespace

Mesh* CSGWorldCopy(Mesh& mesh) {
  Mesh* copy = mesh.CopyMesh(nullptr);
  const bool mirrored = Mirrors(mesh);
  for (Surface* s : copy->surf_list) {
    CarryToWorld(*s, mesh);
    if (!mirrored) continue;
    for (size_t t = 0; t + 2 < s->tris.size(); t += 3) std::swap(s->tris[t + 1], s->tris[t + 2]);
    s->reset_vbo |= Surface::RESET_TRIS;
  }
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

int CSGSplitMeshTriangles(Mesh* mesh) {
  const int cut = csg::Operation::Of(mesh).Split(mesh);
  CSGTriangle::Compact();
  return cut;
}

void CSGRebuildSurfaces(Mesh* mesh, int keep_inside, int keep_touching, int keep_other_facing) {
  CSGSplitMeshTriangles(mesh);
  const std::vector<csg::Place> places = csg::Operation::Of(mesh).Places(mesh);
  std::vector<Surface*> surfaces;
  std::unordered_map<const Surface*, size_t> index;
  for (Surface* s : mesh->surf_list) {
    index.emplace(s, surfaces.size());
    surfaces.push_back(s);
  }
  std::vector<std::vector<const CSGTriangle*>> kept(surfaces.size());
  for (size_t i = 0; i < CSGTriangle::list.size(); ++i) {
    const CSGTriangle& t = CSGTriangle::list[i];
    if (!t.alive || t.owner != mesh || Collapsed(t.p)) continue;
    if (!Keep(places[i], keep_inside, keep_touching, keep_other_facing)) continue;
    const auto it = index.find(t.surface);
    if (it != index.end()) kept[it->second].push_back(&t);
  }
  for (size_t i = 0; i < surfaces.size(); ++i) {
    Surface* s = surfaces[i];
    s->ClearSurface(1, 1);
    Surface* target = s;
    std::vector<int> added;
    for (const CSGTriangle* t : kept[i]) CSGAddTriangle(mesh, *s, target, t->p, t->normal, added);
  }
}

Mesh* MeshCSG(Mesh& a, Mesh& b, int type) {
  if (type != CSG_SUBTRACT && type != CSG_UNION && type != CSG_INTERSECT) return nullptr;
  Mesh* result = CSGWorldCopy(a);
  Mesh* kept_b = CSGWorldCopy(b);
  CSGTriangle::Clear();
  MeshToCSGTriangles(result);
  MeshToCSGTriangles(kept_b);
  // Both meshes are cut in one geometry, so that they share the points of their common curve.
  CSGSplitMeshTriangles(result);
  CSGSplitMeshTriangles(kept_b);
  // Where faces of both lie in one plane facing the same way, b's is the one kept (by union and
  // intersection); facing each other, a's is kept by subtraction and neither otherwise.
  CSGRebuildSurfaces(result, type == CSG_INTERSECT, 0, type == CSG_SUBTRACT);
  CSGRebuildSurfaces(kept_b, type != CSG_UNION, type != CSG_SUBTRACT, 0);
  CSGTriangle::Clear();
  // What is kept of b lines the hole cut into a.
  if (type == CSG_SUBTRACT) kept_b->FlipMesh();
  kept_b->AddMesh(result);
  kept_b->FreeEntity();
  return result;
}
