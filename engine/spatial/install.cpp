#include "engine/spatial/install.h"

#include "engine/core/subsystems.h"
#include "engine/spatial/constraint.h"
#include "engine/spatial/rigid_body.h"

void InstallSpatial(Subsystems& table) {
  table.update_constraints = Constraint::UpdateConstraints;
  table.update_rigid_bodies = RigidBody::UpdateRigidBodies;
}
