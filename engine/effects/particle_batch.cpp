#include "engine/effects/particle_batch.h"

#include <algorithm>

#include "engine/core/global.h"
#include "engine/core/texture.h"

constinit ParticleBatch::List ParticleBatch::particle_batch_list;

namespace {

constexpr float kEverywhere = 1e9f;
constexpr float kSqrt3 = 1.7320508f;

// Erases the oldest k entries of an array holding per floats per vertex.
void EraseFront(std::vector<float>& v, size_t k, size_t per) {
  v.erase(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(std::min(v.size(), k * per)));
}

// Removes the first k points from every per-vertex array, so that the arrays keep matching
// the vertex count.
void RemoveOldest(Surface& s, int k) {
  const size_t n = static_cast<size_t>(k);
  const size_t verts = static_cast<size_t>(s.no_verts);
  EraseFront(s.vert_coords, n, 3);
  EraseFront(s.vert_norm, n, 3);
  EraseFront(s.vert_col, n, 4);
  EraseFront(s.vert_tex_coords0, n, 2);
  // Set 1 holds three floats per vertex once its coordinates were generated.
  EraseFront(s.vert_tex_coords1, n, verts > 0 && s.vert_tex_coords1.size() == verts * 3 ? 3 : 2);
  s.no_verts -= k;
  s.reset_vbo = Surface::RESET_ALL;
  s.MarkMeshStale();
}

// A colour change 0..255 as the brush stores it: x / 255 + 2, in double precision.
float ShiftedChange(double x) { return static_cast<float>(x * 0.00392156862745098 + 2.0); }

}  // namespace

ParticleBatch* ParticleBatch::CreateParticleBatch(const Entity& key) {
  auto* batch = new ParticleBatch();
  batch->AddParent(nullptr);
  batch->JoinEntityList();
  batch->MQ_Update();
  Surface* points = batch->CreateSurface();
  points->vbo_enabled = 0;  // refilled every pass
  points->ShaderMat = Global::ambient_shader;
  batch->min_x = batch->min_y = batch->min_z = -kEverywhere;
  batch->max_x = batch->max_y = batch->max_z = kEverywhere;
  batch->reset_bounds = 0;
  // The points lie anywhere: a culling sphere around everything, marked as set (negative) so
  // that bounds taken from the points never shrink it.
  batch->cull_radius = -kSqrt3 * kEverywhere;
  if (key.brush.tex[0]) batch->brush.BrushTexture(key.brush.tex[0].get(), 0, 0);
  batch->brush.blend = key.brush.blend;
  batch->order = key.order;
  particle_batch_list.push_back(batch, &batch->list_pos_);
  return batch;
}

bool ParticleBatch::Matches(const Texture* texture, int b, int o) const {
  return brush.tex[0].get() == texture && brush.blend == b && order == o;
}

ParticleBatch* ParticleBatch::ParticleBatchFor(const Entity& ent) {
  const Texture* texture = ent.brush.tex[0].get();
  for (ParticleBatch* batch : particle_batch_list) {
    if (batch->Matches(texture, ent.brush.blend, ent.order)) return batch;
  }
  return CreateParticleBatch(ent);
}

void ParticleBatch::ParticleColor(Entity* template_entity, float r, float g, float b, float a) {
  if (!template_entity) return;
  ParticleBatch* batch = ParticleBatchFor(*template_entity);
  batch->brush.red = ShiftedChange(r);
  batch->brush.green = ShiftedChange(g);
  batch->brush.blue = ShiftedChange(b);
  batch->brush.alpha = a + 2;
}

void ParticleBatch::ParticleTrail(Entity* template_entity, int n) {
  if (template_entity) ParticleBatchFor(*template_entity)->trail = n;
}

void ParticleBatch::ParticleVector(Entity* template_entity, float x, float y, float z) {
  if (!template_entity) return;
  ParticleBatch* batch = ParticleBatchFor(*template_entity);
  batch->px = x, batch->py = y, batch->pz = z;
}

bool ParticleBatch::BeginFree() {
  particle_batch_list.erase(list_pos_);
  return Mesh::BeginFree();
}

void ParticleBatch::StepTrail(Surface& s) const {
  const int t = std::max(trail, 1);
  const size_t n = std::min({static_cast<size_t>(std::max(s.no_verts, 0)), s.vert_coords.size() / 3,
                             s.vert_col.size() / 4});
  if (t >= 2) {
    const float tf = static_cast<float>(t);
    const float fade[4] = {(brush.red - 2) / tf, (brush.green - 2) / tf, (brush.blue - 2) / tf,
                           (brush.alpha - 2) / tf};
    for (size_t i = 0; i < n; ++i) {
      float* c = &s.vert_col[i * 4];
      for (int j = 0; j < 4; ++j) c[j] += fade[j];
      float* p = &s.vert_coords[i * 3];
      p[0] += px, p[1] += py, p[2] += pz;
    }
  }
  const int k = s.no_verts / t;
  if (k > 0) RemoveOldest(s, k);
}
