/*
 * Binds TSprite's seven views to the sprite fields of its entity after TMesh has bound its own,
 * and detaches them before TMesh unbinds.
 */
#include "api/t_sprite.h"

#include "api/glue.h"

namespace api {

void TSprite::BindSpriteViews(Entity* e) {
  angle.Bind(fields_Sprite_Float(e, 1));
  scale_x.Bind(fields_Sprite_Float(e, 2));
  scale_y.Bind(fields_Sprite_Float(e, 3));
  handle_x.Bind(fields_Sprite_Float(e, 4));
  handle_y.Bind(fields_Sprite_Float(e, 5));
  view_mode.Bind(fields_Sprite_Int(e, 6));
  render_mode.Bind(fields_Sprite_Int(e, 7));
}

void TSprite::InitFields() {
  TMesh::InitFields();
  // Reads instance only after TMesh::InitFields has run.
  BindSpriteViews(instance);
}

void TSprite::Unbind() {
  BindSpriteViews(nullptr);
  TMesh::Unbind();
}

}  // namespace api
