// The surface and brush entries with logic of their own.
#include <memory>

#include "api/flat.h"
#include "engine/core/brush.h"
#include "engine/core/surface.h"
#include "engine/core/surface_list.h"

extern "C" {

void api_FreeSurface(Surface* surface) {
  if (!surface) return;
  // A listed surface leaves its mesh first, so that the mesh never draws or frees it again;
  // an animated partner, which no mesh can be told about, is refused.
  if (surface->Listed()) {
    SurfaceList::TakeOut(surface);
  } else {
    delete surface;
  }
}

void api_BrushColorFloat(Brush* brush, float red, float green, float blue, float alpha) {
  if (!brush) return;
  brush->red = red;
  brush->green = green;
  brush->blue = blue;
  brush->alpha = alpha;
}

void api_BrushBlendFactors(Brush* brush, int32_t source, int32_t dest) {
  if (!brush) return;
  brush->blend_src = source;
  brush->blend_dst = dest;
  brush->BrushBlend(BLEND_FACTORS);
}

}  // extern "C"
