// Creation, loading, setters, copy and comparison of brushes.
#include <algorithm>

#include "engine/core/brush.h"
#include "engine/core/texture.h"

namespace {

// Colour arguments are 0..255; the scaling is done in double precision.
float ColourUnit(float x) { return static_cast<float>(x * 0.00392156862745098); }

// Slots run from 0 to kSlots-1. BrushTexture ignores an index outside that range, and
// GetBrushTexture returns null for it.
bool ValidSlot(int index) { return index >= 0 && index < Brush::kSlots; }

bool SameTexture(const Texture* a, const Texture* b) {
  // Two nulls compare equal and one null compares unequal; otherwise only the GL texture, blend
  // and coords are compared.
  if (!a || !b) return a == b;
  return a->texture == b->texture && a->blend == b->blend && a->coords == b->coords;
}

}  // namespace

Brush* Brush::CreateBrush(float r, float g, float b) {
  Brush* brush = new Brush();
  brush->BrushColor(r, g, b);
  return brush;
}

Brush* Brush::LoadBrush(const std::string& file, int flags, float u_scale, float v_scale) {
  Brush* brush = new Brush();
  Texture* texture = Texture::LoadTexture(file, flags);
  texture->u_scale = u_scale;
  texture->v_scale = v_scale;
  brush->tex[0] = texture->shared_from_this();
  brush->cache_frame[0] = texture->texture;
  brush->no_texs = 1;
  return brush;
}

void Brush::FreeBrush(Brush* brush) { delete brush; }

Brush* Brush::Copy() const {
  Brush* copy = new Brush();
  copy->CopyWithoutBlendFactors(*this);
  return copy;
}

// Returns 1 for equal and 0 otherwise, with two null brushes counting as equal. Textures are
// compared over all kSlots slots, not just the first no_texs.
int Brush::CompareBrushes(const Brush* a, const Brush* b) {
  if (!a || !b) return a == b ? 1 : 0;
  if (a->no_texs != b->no_texs || a->red != b->red || a->green != b->green || a->blue != b->blue ||
      a->alpha != b->alpha || a->shine != b->shine || a->blend != b->blend || a->fx != b->fx) {
    return 0;
  }
  for (int i = 0; i < kSlots; ++i) {
    if (!SameTexture(a->tex[i].get(), b->tex[i].get())) return 0;
  }
  return 1;
}

// Each argument is divided by 255, so 255 gives 1.0 and 128 gives about 0.502.
void Brush::BrushColor(float r, float g, float b) {
  red = ColourUnit(r);
  green = ColourUnit(g);
  blue = ColourUnit(b);
}

void Brush::BrushAlpha(float a) { alpha = a; }

void Brush::BrushShininess(float s) { shine = s; }

void Brush::BrushTexture(Texture* texture, int frame, int index) {
  if (!texture || !ValidSlot(index)) return;
  tex[index] = texture->shared_from_this();
  cache_frame[index] = texture->texture;
  // no_texs grows to the highest filled slot plus one: filling slot 2 on an empty brush gives 3
  // and leaves slots 0 and 1 null.
  if (index >= no_texs) no_texs = index + 1;
  // Frame selection applies only to textures with at least 3 frames; the frame is clamped, so
  // frame 9 of 4 frames uses frames[3].
  if (texture->no_frames >= 3 && texture->frames) {
    cache_frame[index] = texture->frames[std::clamp(frame, 0, texture->no_frames - 1)];
  }
}

void Brush::BrushBlend(int mode) { blend = mode; }

void Brush::BrushFX(int bits) { fx = bits; }

Texture* Brush::GetBrushTexture(int index) const {
  return ValidSlot(index) ? tex[index].get() : nullptr;
}
