/*
 * Fills the core's subsystem table with this folder's entry points, so the core reaches constraint
 * and rigid-body updates, collision passes, mesh trees, mesh intersection, CSG and terrain drawing
 * through it.
 */
#include "engine/spatial/install.h"

#include "engine/core/subsystems.h"
#include "engine/spatial/collision_passes.h"
#include "engine/spatial/constraint.h"
#include "engine/spatial/csg/mesh_csg.h"
#include "engine/spatial/mesh_tree.h"
#include "engine/spatial/meshes_intersect.h"
#include "engine/spatial/rigid_body.h"
#include "engine/spatial/terrain_draw.h"

void InstallSpatial(Subsystems& table) {
  table.update_constraints = Constraint::UpdateConstraints;
  table.update_rigid_bodies = RigidBody::UpdateRigidBodies;
  table.update_collisions = UpdateCollisions;
  table.build_col_tree = BuildMeshTree;
  table.meshes_intersect = MeshesIntersect;
  table.mesh_csg = MeshCSG;
  table.render_terrain = RenderTerrain;
}
