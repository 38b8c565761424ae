/*
 * Keeps the brush copy and blend rules: copies skip the custom factor pair, and each blend code
 * maps to a GL source and destination pair.
 */
#include "engine/core/brush.h"

void Brush::CopyWithoutBlendFactors(const Brush& src) {
  if (&src == this) return;
  const int keep_src = blend_src;
  const int keep_dst = blend_dst;
  *this = src;
  blend_src = keep_src;
  blend_dst = keep_dst;
}

bool Brush::BlendFunction(int code, int& src, int& dst) const {
  switch (code) {
    // Code 0 draws like alpha blending.
    case 0:
    case BLEND_ALPHA:
      src = kGlSrcAlpha;
      dst = kGlOneMinusSrcAlpha;
      return true;
    case BLEND_MULTIPLY:
      src = kGlDstColor;
      dst = kGlZero;
      return true;
    case BLEND_ADD:
      src = kGlSrcAlpha;
      dst = kGlOne;
      return true;
    case BLEND_FACTORS:
      src = blend_src;
      dst = blend_dst;
      return true;
    default: return false;
  }
}
