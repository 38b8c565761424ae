// Whether two meshes meet anywhere in world space.
#pragma once

class Mesh;

// 1 when a triangle of a and a triangle of b intersect (touching counts), else 0. Only the
// pairs whose boxes overlap are tested.
int MeshesIntersect(Mesh& a, Mesh& b);
