// The entity's own brush, render order, visibility and names.
#include <algorithm>

#include "engine/core/colour.h"
#include "engine/core/entity.h"
#include "engine/core/texture.h"

namespace {

// set on e, then on the whole subtree below it when recursive is exactly 1.
template <class Fn>
void SetDown(Entity& e, int recursive, Fn set) {
  set(e);
  if (recursive == 1) e.ForEachDescendant(set);
}

}  // namespace

void Entity::EntityColor(float r, float g, float b, int recursive) {
  SetDown(*this, recursive, [&](Entity& e) {
    e.brush.red = ColourUnit(r);
    e.brush.green = ColourUnit(g);
    e.brush.blue = ColourUnit(b);
  });
}

void Entity::EntityAlpha(float a, int recursive) {
  SetDown(*this, recursive, [a](Entity& e) { e.brush.alpha = a; });
}

void Entity::EntityShininess(float s, int recursive) {
  SetDown(*this, recursive, [s](Entity& e) { e.brush.shine = s; });
}

void Entity::EntityFX(int flags, int recursive) {
  SetDown(*this, recursive, [flags](Entity& e) { e.brush.fx = flags; });
}

void Entity::EntityTexture(Texture* texture, int frame, int index, int recursive) {
  if (!texture || index < 0 || index >= Brush::kSlots) return;
  brush.BrushTexture(texture, frame, index);
  // The entities below take the frame clamped to the texture's.
  if (texture->no_frames > 2) frame = std::clamp(frame, 0, texture->no_frames - 1);
  if (recursive != 1) return;
  ForEachDescendant([&](Entity& e) { e.brush.BrushTexture(texture, frame, index); });
}

void Entity::PaintEntity(const Brush& paint) { brush.CopyWithoutBlendFactors(paint); }

Brush* Entity::GetEntityBrush() const { return brush.Copy(); }

void Entity::EntityOrder(int new_order, int recursive) {
  SetDown(*this, recursive, [new_order](Entity& e) { e.order = new_order; });
}
