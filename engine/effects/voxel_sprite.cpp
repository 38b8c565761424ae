#include "engine/effects/voxel_sprite.h"

#include <cmath>
#include <cstdint>

#include "engine/effects/material.h"

namespace {

constexpr float kFixedCullRadius = -1.7320508f;

// Appends a vertex and, before it, its number to the index list.
void AddVoxelVertex(Surface& s, float x, float y, float z, float u, float v, float w) {
  s.tris.push_back(static_cast<uint16_t>(s.no_verts));
  s.vert_coords.insert(s.vert_coords.end(), {x, y, -z});
  s.vert_col.insert(s.vert_col.end(), {1.0f, 1.0f, 1.0f, 1.0f});
  s.vert_norm.insert(s.vert_norm.end(), {0.0f, 0.0f, -1.0f});
  s.vert_tex_coords0.insert(s.vert_tex_coords0.end(), {0.0f, 0.0f});
  s.vert_tex_coords1.insert(s.vert_tex_coords1.end(), {u, v, w});
  ++s.no_verts;
}

// The four corners of slice j at p across the stack's axis, with the position r along it in
// the volume: (across, first, second) axes and texture coordinates alike.
void AddSlice(Surface& s, int stack, float p, float r) {
  static constexpr float kCorners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (const auto& c : kCorners) {
    const float a = c[0], b = c[1];
    const float ta = (a + 1) / 2, tb = (b + 1) / 2;
    switch (stack) {
      case 0: AddVoxelVertex(s, p, a, b, r, ta, tb); break;
      case 1: AddVoxelVertex(s, a, p, b, ta, r, tb); break;
      default: AddVoxelVertex(s, a, b, p, ta, tb, r); break;
    }
  }
}

}  // namespace

VoxelSprite* VoxelSprite::CreateVoxelSprite(int n, Entity* parent) {
  if (n < 1 || n > kMaxSlices) return nullptr;
  auto* v = new VoxelSprite();
  v->class_name = "VoxelSprite";
  v->AddParent(parent);
  v->JoinEntityList();
  v->MQ_Update();
  for (int stack = 0; stack < 3; ++stack) v->BuildStack(stack, n);
  v->reset_bounds = 0;
  v->min_x = v->min_y = v->min_z = -1;
  v->max_x = v->max_y = v->max_z = 1;
  v->cull_radius = kFixedCullRadius;
  return v;
}

// Level 0 is every slice in order; level k lists again every 2^k-th slice from the first.
void VoxelSprite::BuildStack(int stack, int n) {
  Surface& s = *CreateSurface();
  const int slices = 2 * n + 1;
  for (int j = -n; j <= n; ++j) {
    AddSlice(s, stack, static_cast<float>(j) / n, static_cast<float>(j + n) / (2.0f * n));
  }
  s.no_tris = slices;  // quads
  int* start = &lod_start[stack * kLevels];
  start[0] = 0;
  int k = 1;
  for (; k < kLevels && 2 * n >= (1 << k); ++k) {
    start[k] = static_cast<int>(s.tris.size());
    for (int slice = 0; slice < slices; slice += 1 << k) {
      for (int c = 0; c < 4; ++c) s.tris.push_back(static_cast<uint16_t>(slice * 4 + c));
    }
  }
  levels_ = k;
}

void VoxelSprite::VoxelSpriteMaterial(Material* material) {
  if (!material || no_materials >= kMaxMaterials) return;
  materials[no_materials++] = std::static_pointer_cast<Material>(material->shared_from_this());
}

int VoxelSprite::ChooseStack(const float m[16]) {
  const float ax = std::fabs(m[2]), ay = std::fabs(m[6]), az = std::fabs(m[10]);
  if (ax >= ay && ax >= az) return 0;
  if (ay >= az) return 1;
  return 2;
}

// Behind the camera or nearer than it counts as level 0, past the far range as the last.
int VoxelSprite::LevelOfDetail(const float m[16], float range_far) const {
  const double k = -static_cast<double>(m[14]) * kLevels / range_far;
  if (!(k >= 1)) return 0;
  if (k >= levels_ - 1) return levels_ - 1;
  return static_cast<int>(k);
}
