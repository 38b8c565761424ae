// The entity's own brush, render order, visibility and names.
#include <algorithm>

#include "engine/core/colour.h"
#include "engine/core/entity.h"
#include "engine/core/texture.h"

namespace {

// Runs fn on every child (and so down the subtree) when recursive is exactly 1.
template <class Fn>
void ForChildren(const Entity& e, int recursive, Fn fn) {
  if (recursive != 1) return;
  for (Entity* child : e.child_list) fn(*child);
}

}  // namespace

void Entity::EntityColor(float r, float g, float b, int recursive) {
  brush.red = ColourUnit(r);
  brush.green = ColourUnit(g);
  brush.blue = ColourUnit(b);
  ForChildren(*this, recursive, [&](Entity& c) { c.EntityColor(r, g, b, 1); });
}

void Entity::EntityAlpha(float a, int recursive) {
  brush.alpha = a;
  ForChildren(*this, recursive, [&](Entity& c) { c.EntityAlpha(a, 1); });
}

void Entity::EntityShininess(float s, int recursive) {
  brush.shine = s;
  ForChildren(*this, recursive, [&](Entity& c) { c.EntityShininess(s, 1); });
}

void Entity::EntityFX(int flags, int recursive) {
  brush.fx = flags;
  ForChildren(*this, recursive, [&](Entity& c) { c.EntityFX(flags, 1); });
}

void Entity::EntityTexture(Texture* texture, int frame, int index, int recursive) {
  if (!texture || index < 0 || index >= Brush::kSlots) return;
  brush.BrushTexture(texture, frame, index);
  if (texture->no_frames > 2) frame = std::clamp(frame, 0, texture->no_frames - 1);
  ForChildren(*this, recursive, [&](Entity& c) { c.EntityTexture(texture, frame, index, 1); });
}

void Entity::PaintEntity(const Brush& paint) { brush.CopyWithoutBlendFactors(paint); }

Brush* Entity::GetEntityBrush() const { return brush.Copy(); }

void Entity::EntityOrder(int new_order, int recursive) {
  order = new_order;
  ForChildren(*this, recursive, [&](Entity& c) { c.EntityOrder(new_order, 1); });
}
