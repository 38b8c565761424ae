// Constructive solid geometry of two meshes: each mesh's triangles are cut where the other
// mesh's surface crosses them, every piece is placed inside or outside the other mesh (or in
// one of its faces), and the pieces the operation asks for are kept. Every decision is exact,
// so that the result is closed and the same wherever the pair stands, however it is turned.
#pragma once

class Mesh;

enum CSGType : int { CSG_SUBTRACT = 0, CSG_UNION = 1, CSG_INTERSECT = 2 };

// A new mesh without a parent, its vertices in world space: type 0 a minus b, 1 a union b,
// 2 a intersection b. Neither input changes. Null for any other type.
Mesh* MeshCSG(Mesh& a, Mesh& b, int type);

// The steps of an operation.

// A copy of mesh with no parent whose vertices and normals are in world space; a transform
// that mirrors turns its triangles' winding over, so that they face as they did.
Mesh* CSGWorldCopy(Mesh& mesh);
// Appends a piece for every triangle of every surface of mesh.
void MeshToCSGTriangles(Mesh* mesh);
// Cuts mesh's pieces where the surface of the other pieces in the list crosses them; returns
// how many pieces it cut. A second call cuts nothing more.
int CSGSplitMeshTriangles(Mesh* mesh);
// Rebuilds mesh's surfaces from its pieces, keeping a piece by where it lies against the other
// mesh: inside it (keep_inside; else those outside are kept), in one of its faces facing the
// same way (keep_touching) or the other way (keep_other_facing).
void CSGRebuildSurfaces(Mesh* mesh, int keep_inside, int keep_touching, int keep_other_facing);
