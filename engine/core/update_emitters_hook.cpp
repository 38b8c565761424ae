#include "engine/core/world_hooks.h"

// Particle emitters replace this.
void UpdateEmitters() {}
