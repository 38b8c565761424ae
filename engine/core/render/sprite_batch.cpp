/*
 * Gives each sprite batch room and a look: SurfaceWithRoom opens a new surface on the batch's
 * detached mesh when the current one cannot take another quad, and PrepareMesh gives that mesh its
 * texture, blend, effects and order.
 */
#include "engine/core/render/sprite_batch.h"

#include "engine/core/global.h"
#include "engine/core/mesh.h"
#include "engine/core/texture.h"

std::vector<std::unique_ptr<SpriteBatch>> SpriteBatch::sprite_batch_list;

SpriteBatch::SpriteBatch(std::shared_ptr<Texture> tex, int b, int o)
    : texture(std::move(tex)), blend(b), order(o), mesh(Mesh::CreateDetached()) {}

SpriteBatch::~SpriteBatch() { mesh->FreeEntity(); }

Surface* SpriteBatch::SurfaceWithRoom() {
  // A quad adds four vertices, so more than kMaxVertices - 4 means the next one would not fit.
  if (!surface || surface->no_verts > Surface::kMaxVertices - 4) {
    surface = mesh->CreateSurface();
    surface->vbo_enabled = 0;  // refilled every pass
    surface->ShaderMat = Global::ambient_shader;
  }
  return surface;
}

void SpriteBatch::PrepareMesh() {
  if (texture) mesh->brush.BrushTexture(texture.get(), 0, 0);
  mesh->brush.blend = blend;
  mesh->brush.fx = FX_FULL_BRIGHT | FX_VERTEX_COLOURS | FX_BLENDED;
  mesh->order = order;
  mesh->reset_bounds = 1;
  mesh->reset_col_tree = 1;
}
