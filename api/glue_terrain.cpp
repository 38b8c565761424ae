// Field access to the members of terrains, geospheres and octrees.
#include "api/glue.h"
#include "engine/core/camera.h"
#include "engine/spatial/terrain.h"

// A non-terrain entity fails the dynamic_cast and gives null. Codes 6 and 7 give the first element
// of an array.
float* fields_Terrain_Float(Entity* terrain, int32_t code) {
  auto* t = dynamic_cast<Terrain*>(terrain);
  if (!t) return nullptr;
  switch (code) {
    case 4: return &t->size;
    case 5: return &t->vsize;
    case 6: return t->level2dzsize;
    case 7: return t->height.data();
    default: return nullptr;
  }
}

Entity* fields_Terrain_Camera(Entity* terrain, int32_t code) {
  auto* t = dynamic_cast<Terrain*>(terrain);
  // Code 9 only, as the entity Eyepoint returns.
  return t && code == 9 ? t->Eyepoint() : nullptr;
}

Shader* fields_Terrain_Shader(Entity* terrain, int32_t code) {
  auto* t = dynamic_cast<Terrain*>(terrain);
  return t && code == 10 ? t->ShaderMat.get() : nullptr;
}
