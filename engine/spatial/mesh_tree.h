// The collision tree of a mesh: every triangle of every surface, in API coordinates.
#pragma once

#include <memory>

class CollisionTree;
class Mesh;

// Surfaces are tagged with their 1-based number, triangles with their number in the surface;
// corners keep the order they were given in. Vertex numbers run on across surfaces in 32
// bits, so a mesh of any size is sound. Made here, so that the tree is also ended here.
std::shared_ptr<CollisionTree> BuildMeshTree(Mesh& mesh);
