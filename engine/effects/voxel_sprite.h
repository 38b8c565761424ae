// VoxelSprite: volume data in up to eight materials (3D textures), shown as a stack of
// textured square slices through the cube -1..1. Three stacks, one across each axis; only the
// one most nearly facing the viewer is drawn, and farther away with fewer slices.
#pragma once

#include <memory>

#include "engine/core/mesh.h"

class Material;

class VoxelSprite : public Mesh {
 public:
  static constexpr int kMaxMaterials = 8;
  static constexpr int kLevels = 16;  // level-of-detail starts per stack
  // Slices per stack are 2n + 1 quads of four vertices, addressed with 16-bit indices.
  static constexpr int kMaxSlices = 8191;

  // Fields in order.
  std::shared_ptr<Material> materials[kMaxMaterials];  // kept alive while named here
  int no_materials = 0;
  // Per stack (x 0..15, y 16..31, z 32..47), where level k's indices start; 0 where no
  // level was built.
  int lod_start[3 * kLevels] = {};

  // Null for n outside 1..kMaxSlices.
  static VoxelSprite* CreateVoxelSprite(int n, Entity* parent = nullptr);
  // Takes the next material slot; a null material, or one past the eighth, is refused.
  void VoxelSpriteMaterial(Material* material);
  void Render() override;

  // The stack (0 x, 1 y, 2 z) facing the viewer most nearly for the model-view matrix m
  // (OpenGL order): x wins ties over y and z, y over z.
  static int ChooseStack(const float m[16]);
  // The level of detail at m's distance, within the levels that were built.
  int LevelOfDetail(const float m[16], float range_far) const;
  int CountLevels() const { return levels_; }

 protected:
  VoxelSprite() = default;
  ~VoxelSprite() override = default;

 private:
  void BuildStack(int stack, int n);
  void UploadBuffers(Surface& s) const;

  int levels_ = 1;  // levels built per stack, level 0 included
};
