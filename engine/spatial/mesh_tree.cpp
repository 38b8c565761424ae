/*
 * Gathers every surface of a mesh into one MeshInfo, each surface's triangles before its vertices,
 * and hands it to CollisionTree to build the tree. A running vertex offset points each surface's
 * corners into the shared vertex list.
 */
#include "engine/spatial/mesh_tree.h"

#include <algorithm>

#include "engine/core/mesh.h"
#include "engine/spatial/collision_tree.h"

namespace {

void AddSurface(const Surface& s, int32_t surface_no, int32_t offset, MeshInfo& info) {
  const auto verts = static_cast<int32_t>(
      std::min<int64_t>(s.no_verts, static_cast<int64_t>(s.vert_coords.size() / 3)));
  const auto tris =
      static_cast<int32_t>(std::min<int64_t>(s.no_tris, static_cast<int64_t>(s.tris.size() / 3)));
  for (int32_t t = 0; t < tris; ++t) {
    // Stored in reverse: c2, c1, c0.
    const size_t at = 3 * static_cast<size_t>(t);
    const int32_t c0 = s.tris[at + 2], c1 = s.tris[at + 1], c2 = s.tris[at];
    if (std::max({c0, c1, c2}) >= verts) continue;  // names no vertex of this surface
    info.AddTriangle(t, c0 + offset, c1 + offset, c2 + offset, surface_no);
  }
  for (int32_t v = 0; v < verts; ++v) {
    const float* p = &s.vert_coords[3 * static_cast<size_t>(v)];
    info.AddVertex(p[0], p[1], -p[2]);
  }
}

}  // namespace

std::shared_ptr<CollisionTree> BuildMeshTree(Mesh& mesh) {
  MeshInfo info;
  int32_t surface_no = 0;
  int32_t offset = 0;
  for (const Surface* s : mesh.surf_list) {
    ++surface_no;
    // An empty surface still uses up a number, so tags stay equal to a surface's place in
    // surf_list.
    if (s->no_verts <= 0 || s->no_tris <= 0) continue;
    AddSurface(*s, surface_no, offset, info);
    // The next surface's corner numbers start after every vertex added so far.
    offset = static_cast<int32_t>(info.verts.size());
  }
  return std::shared_ptr<CollisionTree>(CollisionTree::NewCollisionTree(info));
}
