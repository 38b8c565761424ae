// The sprites of one camera pass that share a texture, blend and order, merged into the
// surfaces of one temporary mesh that is drawn like any other and ends with the pass.
#pragma once

#include <memory>
#include <vector>

class Mesh;
class Surface;
class Texture;

class SpriteBatch {
 public:
  // A surface addresses 65536 vertices: four per sprite.
  static constexpr int kSpritesPerSurface = 16384;

  SpriteBatch(std::shared_ptr<Texture> texture, int blend, int order);
  ~SpriteBatch();
  SpriteBatch(const SpriteBatch&) = delete;
  SpriteBatch& operator=(const SpriteBatch&) = delete;

  bool Matches(const Texture* t, int b, int o) const {
    return texture.get() == t && blend == b && order == o;
  }
  // The surface that takes the next sprite; a full one is followed by a new surface.
  Surface* SurfaceWithRoom();
  // Gives the mesh its brush and order once every sprite of the pass is in.
  void PrepareMesh();

  std::shared_ptr<Texture> texture;
  int blend;
  int order;
  Surface* surface = nullptr;  // the surface taking quads now; owned by mesh
  Mesh* mesh = nullptr;        // owned: in no engine list, freed with the batch

  // Every batch of the pass being drawn, in the order they were made; empty between passes.
  static std::vector<std::unique_ptr<SpriteBatch>> sprite_batch_list;
};
