// Places where later parts of the engine plug into meshes.
#include "engine/core/mesh.h"

// The collision tree over the mesh's triangles is built by the collision code; until it
// exists a mesh has no tree, and polygon collisions and picks find nothing on it.
std::shared_ptr<CollisionTree> Mesh::BuildColTree() { return nullptr; }
