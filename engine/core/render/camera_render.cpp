// The camera pass: the walk of the scene tree, sprite batching and the render list.
#include <GL/glew.h>

#include "engine/core/camera.h"
#include "engine/core/entity_ref.h"
#include "engine/core/global.h"
#include "engine/core/light.h"
#include "engine/core/mesh.h"
#include "engine/core/pivot.h"
#include "engine/core/render/gl_state.h"
#include "engine/core/render/sprite_batch.h"
#include "engine/core/sprite_fields.h"
#include "engine/core/subsystems.h"
#include "engine/core/texture.h"

RenderList Camera::render_list;

namespace {

// The walk's culling truncates the frustum test toward zero: a sphere reaching less than a
// unit inside the last plane counts as outside.
bool Visible(float in_frustum) { return in_frustum >= 1.0f || in_frustum <= -1.0f; }

void SetBlendedDistance(Mesh* mesh, Camera* camera) {
  mesh->alpha_order = mesh->Alpha() != 0 ? camera->EntityDistanceSquared(mesh) : 0.0f;
}

void AddParticlePoint(Mesh* sprite) {
  const auto batch_for = Subsystems::Table().particle_batch_for;
  Mesh* batch = batch_for ? batch_for(sprite) : nullptr;
  // A batch this pass will not draw would keep its points for ever: only drawing ages them.
  const Entity::HiddenPass hidden(Entity::HiddenPass::Within{});
  if (!batch || hidden.Hidden(*batch) == 1 || batch->brush.alpha == 0) return;
  Surface* points = batch->GetSurface(1);
  if (!points) return;
  // The point goes in as the matrix holds it (GL axes); AddVertex negates z.
  const float(&t)[4] = sprite->mat.grid[3];
  const int v = points->AddVertex(t[0], t[1], -t[2]);
  const Brush& b = sprite->brush;
  float* c = &points->vert_col[static_cast<size_t>(v) * 4];
  c[0] = b.red, c[1] = b.green, c[2] = b.blue, c[3] = b.alpha;
  points->reset_vbo |= Surface::RESET_COLOURS;
}

// A long list drawn into a large viewport is sent in a few parts with a flush between them,
// so that the driver can draw one part while the next is being sent: a software rasteriser
// then works beside the pass instead of after it. A small viewport costs little to draw and
// would only pay for the flushes.
constexpr size_t kFlushParts = 4;
constexpr size_t kFlushAboveMeshes = 256;
constexpr long long kFlushAbovePixels = 256 * 256;

// A mesh's draw may call the application (a fluid's field function), which may free any mesh
// still to come, or clear the world: each is drawn only while it lives.
void DrawInParts(const std::vector<Mesh*>& meshes, long long pixels) {
  std::vector<EntityRef> live;
  live.reserve(meshes.size());
  for (const Mesh* m : meshes) live.emplace_back(m);
  const bool parts = live.size() >= kFlushAboveMeshes && pixels >= kFlushAbovePixels;
  const size_t part = parts ? live.size() / kFlushParts : 0;
  for (size_t i = 0; i < live.size(); ++i) {
    if (Entity* e = live[i].get()) static_cast<Mesh*>(e)->Render();
    if (part != 0 && (i + 1) % part == 0 && i + 1 < live.size()) glFlush();
  }
}

}  // namespace

void Camera::Render() {
  if (in_pass_) return;
  in_pass_ = true;
  struct PassEnd {
    ~PassEnd() { in_pass_ = false; }
  } pass_end;
  // The pass's questions of hidden state share their answers (with the world's pass too).
  const Entity::HiddenPass hidden(Entity::HiddenPass::Within{});
  // What anything set in GL since the last pass is not known: ask for every state again.
  gl_state::Forget();
  Update();
  for (Light* light : Light::light_list) light->Update();
  render_list.Clear();
  Global::root_ent->ForEachVisibleDescendant(VisitInWalk, this);
  MakeSpriteBatchMeshes();
  DrawInParts(render_list.Meshes(), static_cast<long long>(vwidth) * vheight);
  FreeSpriteBatches();
}

void Camera::UpdateEntityRender(Entity* entity, Camera* camera) {
  RecordAndHandOn(entity, camera, entity->Hidden() == 1);
}

void Camera::VisitInWalk(Entity* entity, Camera* camera) {
  // The walk reaches an entity only below shown ancestors: its own flag is its Hidden(), and
  // asking the whole chain for every entity would cost the depth of the tree each time.
  RecordAndHandOn(entity, camera, entity->hide == 1);
}

void Camera::RecordAndHandOn(Entity* entity, Camera* camera, bool hidden) {
  entity->old_x = entity->EntityX(1);
  entity->old_y = entity->EntityY(1);
  entity->old_z = entity->EntityZ(1);
  entity->old_mat = entity->mat;
  if (Mesh* mesh = entity->AsMesh()) {
    if (!hidden) camera->AddMeshToPass(mesh);
  } else if (!hidden && entity->brush.alpha != 0) {
    if (const auto terrain = Subsystems::Table().render_terrain) terrain(entity, camera);
  }
}

void Camera::AddMeshToPass(Mesh* mesh) {
  if (mesh->brush.alpha == 0 || mesh->no_surfs == 0) return;
  mesh->GetBounds();
  if (!Visible(EntityInFrustum(mesh))) return;
  if (const SpriteFields* sprite = mesh->AsSprite()) {
    switch (sprite->render_mode) {
      case SPRITE_BATCHED:
        UpdateSprite(mesh);
        AddToSpriteBatch(mesh);
        return;
      case SPRITE_PARTICLE: AddParticlePoint(mesh); return;
      case SPRITE_ALONE: UpdateSprite(mesh); break;
      default: break;
    }
  }
  SetBlendedDistance(mesh, this);
  RenderListAdd(mesh);
}

void Camera::RenderListAdd(Mesh* mesh) {
  if (mesh) render_list.Add(mesh);
}

void Camera::AddToSpriteBatch(Mesh* sprite) {
  const std::shared_ptr<Texture>& tex = sprite->brush.tex[0];
  const int blend = sprite->brush.blend;
  SpriteBatch* batch = nullptr;
  for (const auto& b : SpriteBatch::sprite_batch_list) {
    if (b->Matches(tex.get(), blend, sprite->order)) {
      batch = b.get();
      break;
    }
  }
  if (!batch) {
    SpriteBatch::sprite_batch_list.push_back(
        std::make_unique<SpriteBatch>(tex, blend, sprite->order));
    batch = SpriteBatch::sprite_batch_list.back().get();
  }
  AddTransformedSpriteToSurface(sprite, batch->SurfaceWithRoom());
}

void Camera::MakeSpriteBatchMeshes() {
  for (const auto& batch : SpriteBatch::sprite_batch_list) {
    batch->PrepareMesh();
    SetBlendedDistance(batch->mesh, this);
    RenderListAdd(batch->mesh);
  }
}

void Camera::FreeSpriteBatches() {
  // The render list outlives the pass: it must not keep meshes that end here.
  for (const auto& batch : SpriteBatch::sprite_batch_list) render_list.Remove(batch->mesh);
  SpriteBatch::sprite_batch_list.clear();
}

void Camera::UpdateSprite(Mesh* sprite) {
  const SpriteFields* f = sprite->AsSprite();
  if (!f) return;
  Matrix& m = sprite->mat;
  if (f->view_mode == SPRITE_FACE_CAMERA) {
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 4; ++j) m.grid[i][j] = mat.grid[i][j];
    }
  } else if (f->view_mode == SPRITE_YAW_PITCH || f->view_mode == SPRITE_YAW) {
    const float place[3] = {m.grid[3][0], m.grid[3][1], m.grid[3][2]};
    m.LoadIdentity();
    m.RotateYaw(EntityYaw(1));
    if (f->view_mode == SPRITE_YAW_PITCH) m.RotatePitch(EntityPitch(1));
    for (int j = 0; j < 3; ++j) m.grid[3][j] = place[j];
  }
  Matrix& sp = sprite->mat_sp;
  sp = m;
  if (f->angle != 0) {
    const float c = static_cast<float>(DegCos(f->angle));
    const float s = static_cast<float>(DegSin(f->angle));
    for (int j = 0; j < 3; ++j) {
      const float r0 = sp.grid[0][j], r1 = sp.grid[1][j];
      sp.grid[0][j] = c * r0 + s * r1;
      sp.grid[1][j] = -s * r0 + c * r1;
    }
  }
  if (f->scale_x != 1 || f->scale_y != 1) {
    for (int j = 0; j < 3; ++j) {
      sp.grid[0][j] *= f->scale_x;
      sp.grid[1][j] *= f->scale_y;
    }
  }
  if (f->handle_x != 0 || f->handle_y != 0) {
    for (int j = 0; j < 3; ++j) {
      sp.grid[3][j] -= f->handle_x * sp.grid[0][j] + f->handle_y * sp.grid[1][j];
    }
  }
}

void Camera::AddTransformedSpriteToSurface(Mesh* sprite, Surface* surface) {
  const Matrix& sp = sprite->mat_sp;
  const float* r0 = sp.grid[0];
  const float* r1 = sp.grid[1];
  const float* t = sp.grid[3];
  static constexpr float kCorner[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};  // A B C D
  int v[4];
  for (int k = 0; k < 4; ++k) {
    const float a = kCorner[k][0], b = kCorner[k][1];
    const float x = t[0] + a * r0[0] + b * r1[0];
    const float y = t[1] + a * r0[1] + b * r1[1];
    const float z = t[2] + a * r0[2] + b * r1[2];
    v[k] = surface->AddVertex(x, y, -z);
  }
  surface->AddTriangle(v[0], v[1], v[2]);
  surface->AddTriangle(v[0], v[2], v[3]);
  const Surface* quad = sprite->GetSurface(1);
  const Brush& b = sprite->brush;
  const bool vertex_colours = (b.fx & FX_VERTEX_COLOURS) != 0;
  for (int k = 0; k < 4; ++k) {
    const bool has_corner = quad && quad->no_verts > k;
    if (has_corner) surface->VertexTexCoords(v[k], quad->VertexU(k), quad->VertexV(k));
    if (vertex_colours && has_corner) {
      const float alpha = (b.fx & FX_BLENDED) ? quad->VertexAlpha(k) : b.alpha;
      surface->VertexColor(v[k], quad->VertexRed(k), quad->VertexGreen(k), quad->VertexBlue(k),
                           alpha);
    } else {
      surface->VertexColor(v[k], b.red * 255.0f, b.green * 255.0f, b.blue * 255.0f, b.alpha);
    }
  }
}

void RenderCameraToTexture(Camera* camera) {
  if (!camera || Camera::InPass()) return;
  Global::camera_in_use = camera;
  camera->Render();
  const auto shadows = Subsystems::Table().update_shadows;
  if (Global::Shadows_enabled == 1 && shadows) shadows(camera);
}
