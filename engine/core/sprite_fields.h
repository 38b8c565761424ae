// The settings of a sprite that the camera pass reads to turn, scale and batch it.
#pragma once

struct SpriteFields {
  float angle = 0;  // roll about the facing axis, degrees
  float scale_x = 1, scale_y = 1;
  float handle_x = 0, handle_y = 0;  // quad units
  int view_mode = 1;    // 1 camera's orientation, 2 own, 3 camera yaw and pitch, 4 yaw only
  int render_mode = 1;  // 1 alone, 2 merged into a sprite batch, 3 a particle-batch point
};
