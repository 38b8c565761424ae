// The settings of a sprite that the camera pass reads to turn, scale and batch it.
#pragma once

#include "engine/core/codes.h"

struct SpriteFields {
  float angle = 0;  // roll about the facing axis, degrees
  float scale_x = 1, scale_y = 1;
  float handle_x = 0, handle_y = 0;    // quad units
  int view_mode = SPRITE_FACE_CAMERA;  // SpriteViewMode
  int render_mode = SPRITE_ALONE;      // SpriteRenderMode
};
