#include "engine/core/global.h"

#include "engine/core/pivot.h"

Shader* Global::ambient_shader = nullptr;
int Global::vbo_enabled = 1;
int Global::vbo_min_tris = 0;

// Built during static initialisation, before main. Making the root touches only the
// serial table (built on first use) and constant-initialised lists, so the order of
// initialisation across files does not matter.
Pivot* Global::root_ent = Pivot::CreateRoot();
