#include "engine/core/world_hooks.h"

// The collision passes replace this.
void UpdateCollisions() {}
