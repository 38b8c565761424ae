#include "engine/core/texture.h"

// The camera render pass takes this over; until then a render to texture draws nothing.
void RenderCameraToTexture(Camera* /*camera*/) {}
