#include "engine/core/world_hooks.h"

// Terrains replace this; until they exist no entity is one.
bool RenderTerrain(Entity* /*entity*/, Camera* /*camera*/) { return false; }
