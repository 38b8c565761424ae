#include "engine/spatial/install.h"

#include "engine/core/subsystems.h"
#include "engine/spatial/collision_passes.h"
#include "engine/spatial/mesh_tree.h"

void InstallSpatial(Subsystems& table) {
  table.update_collisions = UpdateCollisions;
  table.build_col_tree = BuildMeshTree;
}
