#include "engine/core/world_hooks.h"

// Particle batches replace this; until they exist particle sprites are not drawn.
Mesh* ParticleBatchFor(Mesh* /*sprite*/) { return nullptr; }
