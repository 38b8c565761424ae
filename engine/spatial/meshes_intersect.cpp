/*
 * Tests two meshes for contact in world space. b's triangles go into a box tree, and each triangle
 * of a tests only b's triangles whose padded boxes overlap its own. The test stops at the first
 * pair that meets.
 */
#include "engine/spatial/meshes_intersect.h"

#include "engine/spatial/tri_tri.h"
#include "engine/spatial/triangle_box_tree.h"

namespace {

// Corners closer than the triangle test's tolerance still meet, so boxes are grown by more.
constexpr float kPad = 1e-5f;

bool Meet(const WorldTriangle& a, const WorldTriangle& b) {
  // The test runs both ways round, so a meeting found by either order counts.
  return TriTriIntersect(a.p[0], a.p[1], a.p[2], b.p[0], b.p[1], b.p[2]) ||
         TriTriIntersect(b.p[0], b.p[1], b.p[2], a.p[0], a.p[1], a.p[2]);
}

}  // namespace

int MeshesIntersect(Mesh& a, Mesh& b) {
  const std::vector<WorldTriangle> ta = WorldTriangles(a);
  if (ta.empty()) return 0;
  const std::vector<WorldTriangle> tb = WorldTriangles(b);
  if (tb.empty()) return 0;
  std::vector<Box3> boxes;
  boxes.reserve(tb.size());
  for (const WorldTriangle& t : tb) boxes.push_back(Box3::Of(t, kPad));
  const TriangleBoxTree tree(boxes);
  for (const WorldTriangle& t : ta) {
    const Box3 box = Box3::Of(t, kPad);
    if (tree.AnyOverlapping(box, [&](int j) { return Meet(t, tb[j]); })) return 1;
  }
  return 0;
}
