// Field access to a shadow's members.
#include "api/flat_support.h"
#include "api/glue.h"
#include "engine/effects/shadow_object.h"

// Every shadow getter returns null unless LiveAt accepts the shadow, and only then maps the code.
Entity* fields_ShadowObject_Mesh(ShadowObject* shadow, int32_t code) {
  if (!LiveAt(shadow)) return nullptr;
  switch (code) {
    case 2: return shadow->Parent.get();
    case 4: return shadow->ShadowMesh.get();
    default: return nullptr;
  }
}

int32_t* fields_ShadowObject_Int(ShadowObject* shadow, int32_t code) {
  return LiveAt(shadow) && code == 3 ? &shadow->cnt_tris : nullptr;
}

// The three flags are one byte each.
uint8_t* fields_ShadowObject_Byte(ShadowObject* shadow, int32_t code) {
  if (!LiveAt(shadow)) return nullptr;
  switch (code) {
    case 6: return &shadow->Render;
    case 7: return &shadow->Static;
    case 8: return &shadow->VCreated;
    default: return nullptr;
  }
}
