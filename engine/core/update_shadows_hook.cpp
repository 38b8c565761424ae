#include "engine/core/world_hooks.h"

// Stencil shadows replace this.
void UpdateShadows(Camera* /*camera*/) {}
