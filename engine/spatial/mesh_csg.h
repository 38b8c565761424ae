// Constructive solid geometry of two meshes: each mesh's triangles are split along the
// other's, every piece is classified as inside or outside the other mesh by rays, and the
// pieces the operation asks for are kept.
#pragma once

#include <vector>

#include "engine/spatial/triangle_box_tree.h"

class Mesh;

enum CSGType : int { CSG_SUBTRACT = 0, CSG_UNION = 1, CSG_INTERSECT = 2 };

// A new mesh without a parent, its vertices in world space: type 0 a minus b, 1 a union b,
// 2 a intersection b. Neither input changes. Null for any other type.
Mesh* MeshCSG(Mesh& a, Mesh& b, int type);

// The steps of an operation.

// A copy of mesh with no parent whose vertices and normals are in world space.
Mesh* CSGWorldCopy(Mesh& mesh);
// Appends a piece for every triangle of every surface of mesh.
void MeshToCSGTriangles(Mesh* mesh);
// Splits the pieces of mesh by the planes of the other pieces that they cross; returns how
// many pieces it split.
int CSGSplitMeshTriangles(Mesh* mesh);
// Rebuilds mesh's surfaces from its pieces: a piece is kept by where it lies against other.
// Pieces in a face of other with the same facing count as touching.
void CSGRebuildSurfaces(Mesh* mesh, Mesh& other, int keep_inside, int keep_touching);

// A mesh's triangles in world space with a tree over them, for ray queries.
struct CSGRayTarget {
  std::vector<WorldTriangle> triangles;
  TriangleBoxTree tree;
  explicit CSGRayTarget(const Mesh& mesh);
};

// The ray o + t d against triangle p0 p1 p2 (p2 p1 p0 with swap): with cull, a triangle
// whose normal does not point against the ray is missed; t must be at least 0, and at most
// 1 unless unbounded. The hit's t goes into t_hit.
bool CSGRayTriangle(const double o[3], const double d[3], const float p0[3], const float p1[3],
                    const float p2[3], int unbounded, int cull, int swap, double& t_hit);
// With nearest, the distance from o to the nearest hit (infinity when there is none, a
// distance no coordinates reach); else the number of hits.
double CSGRayHits(const CSGRayTarget& target, const double o[3], const double d[3], int unbounded,
                  int cull, int swap, int nearest);
