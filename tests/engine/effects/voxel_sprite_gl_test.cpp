// Pixel tests of voxel sprites: slices draw with and without materials and buffer objects,
// and leave no texture unit or client array switched on behind them.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/render_fixture.h"
#include "engine/effects/material.h"
#include "engine/effects/voxel_sprite.h"
#include "gl_state_check.h"

namespace rendertest {
namespace {

namespace fs = std::filesystem;

// The fixture writes one-colour PNGs under the test output folder, loads them as materials and
// frees them after each test.
class VoxelSpriteGlTest : public RenderGlTest {
 protected:
  // A material of two 4 x 4 frames of one colour, replacing the colour below it.
  Material* OneColourMaterial(uint8_t r, uint8_t g, uint8_t b) {
    const fs::path dir = fs::path(SCENE3D_TEST_OUTPUT_DIR) / "voxel_sprite";
    fs::create_directories(dir);
    // The file name carries the colour, so each different colour gets its own file.
    const std::string path = (dir / ("strip" + std::to_string(r) + "_" + std::to_string(g) + "_" +
                                     std::to_string(b) + ".png"))
                                 .string();
    std::vector<uint8_t> pixels;
    // 8 x 4 = 32 pixels of four bytes each, fully opaque, fill the 8 x 4 image.
    for (int i = 0; i < 8 * 4; ++i) pixels.insert(pixels.end(), {r, g, b, 255});
    EXPECT_TRUE(testsupport::WritePng(path, pixels, 8, 4));
    Material* m = Material::LoadMaterial(path, 0, 4, 4, 0, 2);
    m->blend = TEXBLEND_REPLACE;
    materials_.push_back(m);
    return m;
  }

  void TearDown() override {
    for (Material* m : materials_) m->FreeTexture();
    RenderGlTest::TearDown();
  }

  // Both the active and the client-active unit are switched, because the texture coordinate array
  // is checked per client unit and the 3D texture per active unit. Both are reset to unit 0
  // afterwards.
  static void ExpectUnitsClean(int units) {
    for (int i = 0; i < units; ++i) {
      SCOPED_TRACE(i);
      glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(i));
      glClientActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(i));
      EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
      EXPECT_FALSE(glIsEnabled(GL_TEXTURE_3D));
    }
    glActiveTexture(GL_TEXTURE0);
    glClientActiveTexture(GL_TEXTURE0);
  }

  std::vector<Material*> materials_;
};

TEST_F(VoxelSpriteGlTest, SlicesWithoutMaterialsDrawUntextured) {
  VoxelSprite::CreateVoxelSprite(4)->PositionEntity(0, 0, 3);
  // Drawn first (the one added last is): it leaves the normal array off.
  FlatCube(5, 0, 8, 0, 0, 255);
  Global::AmbientLight(255, 255, 255);
  Frame();
  // With no material and full ambient light, the slices show white at the centre of the view.
  EXPECT_TRUE(ColourNear(PixelAt(64, 64), {255, 255, 255, 255}, 1));
  EXPECT_TRUE(ColourNear(PixelAt(2, 2), {0, 0, 0, 255}, 0));
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
  glstate::ExpectCacheTrue();
}

TEST_F(VoxelSpriteGlTest, MaterialsTextureTheSlicesAndLeaveTheirUnitsClean) {
  VoxelSprite* v = VoxelSprite::CreateVoxelSprite(4);
  v->PositionEntity(0, 0, 3);
  v->TurnEntity(0, 30, 0);
  v->VoxelSpriteMaterial(OneColourMaterial(0, 255, 0));
  v->VoxelSpriteMaterial(OneColourMaterial(255, 0, 0));  // replaces the first on unit 1
  // Both drawing paths are rendered, buffer objects on and then off, and each must leave the units
  // clean.
  for (int vbo : {1, 0}) {
    SCOPED_TRACE(vbo);
    // The flag is set on every stack's surface, because drawing uses whichever stack the view
    // picks.
    for (Surface* s : v->surf_list) s->vbo_enabled = vbo;
    Frame();
    EXPECT_TRUE(ColourNear(PixelAt(64, 64), {255, 0, 0, 255}, 1));
    EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
    ExpectUnitsClean(2);
    glstate::ExpectCacheTrue();
  }
}

TEST_F(VoxelSpriteGlTest, NoMoreThanEightMaterials) {
  VoxelSprite* v = VoxelSprite::CreateVoxelSprite(2);
  Material* m = OneColourMaterial(0, 0, 255);
  // Ten additions of the same material and one of nullptr leave the count at kMaxMaterials.
  for (int i = 0; i < 10; ++i) v->VoxelSpriteMaterial(m);
  v->VoxelSpriteMaterial(nullptr);
  EXPECT_EQ(v->no_materials, VoxelSprite::kMaxMaterials);
  v->PositionEntity(0, 0, 3);
  Frame();
  EXPECT_TRUE(ColourNear(PixelAt(64, 64), {0, 0, 255, 255}, 1));
  ExpectUnitsClean(VoxelSprite::kMaxMaterials);
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace rendertest
