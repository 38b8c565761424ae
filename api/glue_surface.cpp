// Field access to a surface's members and arrays, and to a brush's.
#include "api/glue.h"
#include "engine/core/brush.h"
#include "engine/core/surface.h"

// Codes 9 to 12 give the first element of the per-vertex bone-number arrays; the other codes are
// single ints.
int32_t* fields_Surface_Int(Surface* surface, int32_t code) {
  if (!surface) return nullptr;
  Surface& s = *surface;
  switch (code) {
    case 1: return &s.no_verts;
    case 2: return &s.no_tris;
    case 9: return s.vert_bone1_no.data();
    case 10: return s.vert_bone2_no.data();
    case 11: return s.vert_bone3_no.data();
    case 12: return s.vert_bone4_no.data();
    case 20: return &s.vert_array_size;
    case 21: return &s.tri_array_size;
    case 22: return &s.vmin;
    case 23: return &s.vmax;
    case 24: return &s.vbo_enabled;
    case 25: return &s.reset_vbo;
    case 26: return &s.alpha_enable;
    default: return nullptr;
  }
}

// Code 8 only: the first triangle index of tris.
uint16_t* fields_Surface_Short(Surface* surface, int32_t code) {
  return surface && code == 8 ? surface->tris.data() : nullptr;
}

// Each code gives the first float of one per-vertex array.
float* fields_Surface_Float(Surface* surface, int32_t code) {
  if (!surface) return nullptr;
  Surface& s = *surface;
  switch (code) {
    case 3: return s.vert_coords.data();
    case 4: return s.vert_norm.data();
    case 5: return s.vert_tex_coords0.data();
    case 6: return s.vert_tex_coords1.data();
    case 7: return s.vert_col.data();
    case 13: return s.vert_weight1.data();
    case 14: return s.vert_weight2.data();
    case 15: return s.vert_weight3.data();
    case 16: return s.vert_weight4.data();
    default: return nullptr;
  }
}

Brush* fields_Surface_Brush(Surface* surface, int32_t code) {
  return surface && code == 17 ? &surface->brush : nullptr;
}

// The surface's shader, or null when it has none.
Shader* fields_Surface_Shader(Surface* surface, int32_t code) {
  return surface && code == 18 ? surface->ShaderMat.get() : nullptr;
}

// vbo_id is returned without &, so the result is the first element it holds.
int32_t* fields_Surface_VboId(Surface* surface, int32_t code) {
  return surface && code == 19 ? surface->vbo_id : nullptr;
}

int32_t* fields_Brush_Int(Brush* brush, int32_t code) {
  if (!brush) return nullptr;
  switch (code) {
    case 1: return &brush->no_texs;
    case 8: return &brush->blend;
    case 9: return &brush->fx;
    default: return nullptr;
  }
}

const char* fields_Brush_Name(Brush* brush, int32_t code) {
  return brush && code == 2 ? brush->name.c_str() : nullptr;
}

float* fields_Brush_Float(Brush* brush, int32_t code) {
  if (!brush) return nullptr;
  switch (code) {
    case 3: return &brush->red;
    case 4: return &brush->green;
    case 5: return &brush->blue;
    case 6: return &brush->alpha;
    case 7: return &brush->shine;
    default: return nullptr;
  }
}

int32_t* fields_Brush_CacheFrame(Brush* brush, int32_t code) {
  // Like vbo_id, cache_frame is returned as it stands, pointing at its first element.
  return brush && code == 10 ? brush->cache_frame : nullptr;
}

Texture* fields_Brush_Texture(Brush* brush, int32_t code, int32_t slot) {
  // The slot must lie in 0 to kSlots - 1. Slot kSlots, or -1, gives null, as an empty slot does
  // through get.
  if (!brush || code != 11 || slot < 0 || slot >= Brush::kSlots) return nullptr;
  return brush->tex[slot].get();
}
