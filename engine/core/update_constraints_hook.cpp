#include "engine/core/world_hooks.h"

// Constraints and rigid bodies replace this.
void UpdateConstraints() {}
void UpdateRigidBodies() {}
