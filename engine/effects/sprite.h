// Sprite: a mesh of one textured quad that the camera pass turns toward the camera and draws
// by itself, merged into a sprite batch, or as one point of a particle batch.
//
// Copies share the quad surface with their source (with ownership: the last holder frees
// it), so texture-coordinate and vertex-colour changes through one show on all of them, and
// copying a sprite, as every particle emission does, copies no geometry.
#pragma once

#include <string>

#include "engine/core/mesh.h"
#include "engine/core/sprite_fields.h"

class Sprite : public Mesh, public SpriteFields {
 public:
  static Sprite* CreateSprite(Entity* parent = nullptr);
  // Textured with the loaded image; a texture with neither alpha (2) nor mask (4) in flags
  // draws additively.
  static Sprite* LoadSprite(const std::string& file, int flags = 1, Entity* parent = nullptr);
  Sprite* CopyEntity(Entity* new_parent = nullptr) override {
    return static_cast<Sprite*>(CopyTree(new_parent));
  }
  const SpriteFields* AsSprite() const override { return this; }

  void RotateSprite(float new_angle) { angle = new_angle; }
  void ScaleSprite(float x, float y) { scale_x = x, scale_y = y; }
  void HandleSprite(float x, float y) { handle_x = x, handle_y = y; }
  void SpriteViewMode(int mode) { view_mode = mode; }
  void SpriteRenderMode(int mode) { render_mode = mode; }

  // Maps the pixel rectangle (x, y, w, h) of a texture of tw x th pixels onto the quad, y
  // growing downward in the image. Nothing changes for a zero texture size, or for a
  // coordinate set the quad's arrays do not hold.
  void SpriteTexCoords(float x, float y, float w, float h, float tw, float th, int set = 0);
  // Colour 0..255 of quad vertex 0..3, alpha 1; other vertices are ignored.
  void SpriteVertexColor(int vertex, float r, float g, float b);

 protected:
  Sprite() = default;
  ~Sprite() override = default;
  Entity* StartCopy() const override { return new Sprite(); }
  void FinishCopy(Entity& copy, Entity* new_parent, const CopiedBelow& below) const override;
};
