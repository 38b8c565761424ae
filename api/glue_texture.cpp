// Field access to a texture's members.
#include "api/glue.h"
#include "engine/core/texture.h"

// Codes 4 and 17 give what frames and framebuffer point at, which is null when the texture holds
// none.
int32_t* fields_Texture_GLName(Texture* texture, int32_t code) {
  if (!texture) return nullptr;
  switch (code) {
    case 1: return &texture->texture;
    case 4: return texture->frames.get();
    case 17: return texture->framebuffer.get();
    default: return nullptr;
  }
}

// Code 3 is file and code 13 is file_abs. Each is the texture's own text, not a copy.
const char* fields_Texture_String(Texture* texture, int32_t code) {
  if (!texture) return nullptr;
  switch (code) {
    case 3: return texture->file.c_str();
    case 13: return texture->file_abs.c_str();
    default: return nullptr;
  }
}

// Codes 14 and 15 are the size, and 18 and 19 the cube settings.
int32_t* fields_Texture_Int(Texture* texture, int32_t code) {
  if (!texture) return nullptr;
  Texture& t = *texture;
  switch (code) {
    case 5: return &t.flags;
    case 6: return &t.blend;
    case 7: return &t.coords;
    case 14: return &t.width;
    case 15: return &t.height;
    case 16: return &t.no_frames;
    case 18: return &t.cube_face;
    case 19: return &t.cube_mode;
    default: return nullptr;
  }
}

// Codes 8 to 11 are the scale and position on each axis, and code 12 is the angle.
float* fields_Texture_Float(Texture* texture, int32_t code) {
  if (!texture) return nullptr;
  Texture& t = *texture;
  switch (code) {
    case 8: return &t.u_scale;
    case 9: return &t.v_scale;
    case 10: return &t.u_pos;
    case 11: return &t.v_pos;
    case 12: return &t.angle;
    default: return nullptr;
  }
}
