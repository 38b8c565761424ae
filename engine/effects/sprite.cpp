/*
 * Builds sprites as a mesh with one quad surface of four corners and two triangles, textures them,
 * and rewrites that quad's texture coordinates and vertex colours in place. A copy takes the mesh
 * part through CopyMeshFrom, then gets the sprite fields by plain assignment, so its angle, scale,
 * handle and modes match its source.
 */
#include "engine/effects/sprite.h"

#include <algorithm>

#include "engine/core/texture.h"

namespace {

struct QuadCorner {
  float x, y, u, v;
};

// Corners in the order the batches and SpriteTexCoords address them.
constexpr QuadCorner kQuad[4] = {{-1, -1, 0, 1}, {-1, 1, 0, 0}, {1, 1, 1, 0}, {1, -1, 1, 1}};

// Whether the coordinate set that VertexTexCoords writes for set holds every vertex of s;
// sets other than 0 and 1 use three floats per vertex, which UpdateTexCoords lays out.
bool HoldsCoordinates(const Surface& s, int set) {
  // A negative vertex count is taken as none, so any array holds it.
  const size_t verts = static_cast<size_t>(std::max(s.no_verts, 0));
  if (set == 0) return s.vert_tex_coords0.size() >= verts * 2;
  if (set == 1) return s.vert_tex_coords1.size() >= verts * 2;
  return s.vert_tex_coords1.size() >= verts * 3;
}

}  // namespace

Sprite* Sprite::CreateSprite(Entity* parent) {
  auto* sprite = new Sprite();
  sprite->class_name = "Sprite";
  sprite->AddParent(parent);
  sprite->JoinEntityList();
  sprite->MQ_Update();
  Surface* quad = sprite->CreateSurface();
  for (const QuadCorner& c : kQuad) quad->AddVertex(c.x, c.y, 0, c.u, c.v);
  quad->AddTriangle(0, 1, 2);
  quad->AddTriangle(0, 2, 3);
  sprite->EntityFX(FX_FULL_BRIGHT);
  return sprite;
}

Sprite* Sprite::LoadSprite(const std::string& file, int flags, Entity* parent) {
  Sprite* sprite = CreateSprite(parent);
  sprite->EntityTexture(Texture::LoadTexture(file, flags), 0, 0);
  if (!(flags & (TEX_ALPHA | TEX_MASKED))) sprite->brush.blend = BLEND_ADD;
  return sprite;
}

void Sprite::FinishCopy(Entity& copy_entity, Entity* new_parent, const CopiedBelow& below) const {
  auto* copy = static_cast<Sprite*>(&copy_entity);
  copy->CopyMeshFrom(*this, new_parent, below, true);
  static_cast<SpriteFields&>(*copy) = *this;
}

void Sprite::SpriteTexCoords(float x, float y, float w, float h, float tw, float th, int set) {
  Surface* quad = GetSurface(1);
  if (!quad || tw == 0 || th == 0 || !HoldsCoordinates(*quad, set)) return;
  // For the 32 x 32 cell at (32, 0) of a 128 x 64 texture, u runs 0.25..0.5 and v runs 0..0.5.
  // Corner 0, at the quad's bottom left, gets (0.25, 0.5), because y grows downward in the image.
  const float u0 = x / tw, u1 = (x + w) / tw;
  const float v0 = y / th, v1 = (y + h) / th;
  const float uv[4][2] = {{u0, v1}, {u0, v0}, {u1, v0}, {u1, v1}};
  for (int i = 0; i < 4 && i < quad->no_verts; ++i) {
    quad->VertexTexCoords(i, uv[i][0], uv[i][1], 0, set);
  }
}

void Sprite::SpriteVertexColor(int vertex, float r, float g, float b) {
  Surface* quad = GetSurface(1);
  if (!quad || vertex < 0 || vertex >= quad->no_verts) return;
  // The colour array is checked apart from the vertex count because it holds four floats per
  // vertex and may be shorter than the count says.
  if (static_cast<size_t>(vertex) >= quad->vert_col.size() / 4) return;
  quad->VertexColor(vertex, r, g, b, 1);
}
