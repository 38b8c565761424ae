#include "engine/spatial/install.h"

#include "engine/core/subsystems.h"
#include "engine/spatial/mesh_csg.h"
#include "engine/spatial/meshes_intersect.h"

void InstallSpatial(Subsystems& table) {
  table.meshes_intersect = MeshesIntersect;
  table.mesh_csg = MeshCSG;
}
