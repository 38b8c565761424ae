#include "engine/core/world_hooks.h"

// Actions replace this.
void UpdateActions() {}
