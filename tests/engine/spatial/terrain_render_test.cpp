// Terrains, geospheres and octrees drawn by the camera pass, read back at probe points.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/codes.h"
#include "engine/core/global.h"
#include "engine/core/light.h"
#include "engine/core/mesh.h"
#include "engine/core/render_fixture.h"
#include "engine/effects/shader.h"
#include "engine/spatial/geosphere.h"
#include "engine/spatial/octree.h"
#include "engine/spatial/terrain.h"

namespace {

using rendertest::ColourNear;
using rendertest::PixelAt;
using rendertest::Rgba;

const Rgba kBlack{0, 0, 0, 255};

class TerrainRenderGlTest : public rendertest::RenderGlTest {
 protected:
  // The camera 50 above the origin looking straight down: screen right is +x, up is +z,
  // and the view spans 50 units either way on the ground.
  void LookDown() {
    camera_->PositionEntity(0, 50, 0);
    camera_->RotateEntity(-90, 0, 0);
  }

  // A full-bright terrain of one colour covering x -64..0, z -32..32 on the ground.
  static Terrain* LeftHalfGround(float r, float g, float b) {
    Terrain* t = Terrain::CreateTerrain(64);
    t->PositionEntity(-64, 0, 32);
    t->EntityColor(r, g, b);
    t->EntityFX(FX_FULL_BRIGHT);
    return t;
  }

  Texture* Solid(float r, float g, float b) {
    Texture* t = Texture::CreateTexture(4, 4, 1);
    std::vector<uint8_t> pixels(4 * 4 * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
      pixels[i] = static_cast<uint8_t>(r), pixels[i + 1] = static_cast<uint8_t>(g);
      pixels[i + 2] = static_cast<uint8_t>(b), pixels[i + 3] = 255;
    }
    t->BufferToTex(pixels.data());
    textures_.push_back(t);
    return t;
  }
};

TEST_F(TerrainRenderGlTest, ATerrainDrawsWhereItLies) {
  LookDown();
  LeftHalfGround(255, 0, 0);
  Frame();
  EXPECT_TRUE(ColourNear(PixelAt(32, 64), {255, 0, 0, 255}, 2));
  EXPECT_TRUE(ColourNear(PixelAt(60, 30), {255, 0, 0, 255}, 2));
  EXPECT_TRUE(ColourNear(PixelAt(32, 15), kBlack, 2)) << "beyond its far edge";
  EXPECT_TRUE(ColourNear(PixelAt(96, 64), kBlack, 2));
  EXPECT_GT(Terrain::triangleindex, 2);
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
  // The cache tells what the draw left: no blending, no colour array, no normal array.
  EXPECT_EQ(Global::alpha_enable, 0);
  EXPECT_EQ(Global::fx1, 1);
  EXPECT_EQ(Global::fx2, 0);
}

TEST_F(TerrainRenderGlTest, ATerrainIsLitThroughItsNormals) {
  LookDown();
  Global::AmbientLight(0, 0, 0);
  Terrain* t = Terrain::CreateTerrain(64);
  t->PositionEntity(-32, 0, 32);
  t->UpdateNormals();
  Light* light = Light::CreateLight(1);
  light->RotateEntity(-90, 0, 0);  // shining down
  Frame();
  const int lit = Brightness(PixelAt(64, 64));
  light->RotateEntity(90, 0, 0);  // shining up, onto its underside
  Frame();
  EXPECT_GT(lit, 600);
  EXPECT_LT(Brightness(PixelAt(64, 64)), 30);
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TerrainRenderGlTest, ATexturedTerrainTakesItsTextureColour) {
  LookDown();
  Terrain* t = LeftHalfGround(255, 255, 255);
  t->EntityTexture(Solid(0, 255, 0));
  Frame();
  EXPECT_TRUE(ColourNear(PixelAt(32, 64), {0, 255, 0, 255}, 3));
  EXPECT_TRUE(ColourNear(PixelAt(96, 64), kBlack, 2));
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TerrainRenderGlTest, AnOrderedTerrainLeavesDepthWritesOn) {
  LookDown();
  LeftHalfGround(255, 0, 0)->EntityOrder(1);
  // Behind it and drawn later, but drawn over it: an ordered terrain has no depth test.
  Mesh* cube = FlatCube(-32, -20, 0, 0, 0, 255);
  cube->ScaleEntity(10, 1, 10);
  Frame();
  EXPECT_TRUE(ColourNear(PixelAt(32, 64), {0, 0, 255, 255}, 2));
  GLboolean writes = GL_FALSE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &writes);
  EXPECT_EQ(writes, GL_TRUE);
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TerrainRenderGlTest, ATerrainShaderColoursItsDraw) {
  LookDown();
  Terrain* t = LeftHalfGround(255, 0, 0);
  Shader* shader = Shader::CreateShader("terrain");
  shader->AddShaderStrings("void main() { gl_Position = ftransform(); }\n",
                           "void main() { gl_FragColor = vec4(1.0, 1.0, 0.0, 1.0); }\n");
  t->ShaderMat = ShaderRef(shader);
  Frame();
  EXPECT_TRUE(ColourNear(PixelAt(32, 64), {255, 255, 0, 255}, 2));
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
  t->ShaderMat.reset();
  shader->FreeShader();
}

TEST_F(TerrainRenderGlTest, AGeosphereDrawsAsADisc) {
  Geosphere* g = Geosphere::CreateGeosphere(64);  // radius 32
  g->PositionEntity(0, 0, 100);
  g->EntityColor(0, 255, 0);
  g->EntityFX(FX_FULL_BRIGHT);
  // Inside it, hidden by the near side: its faces face out.
  FlatCube(0, 0, 100, 255, 0, 0)->ScaleEntity(5, 5, 5);
  Frame();
  // 32 units at 100 ahead: about 20 pixels from the centre.
  for (const auto& [x, y] : {std::pair{64, 64}, {64, 48}, {80, 64}, {50, 76}}) {
    EXPECT_TRUE(ColourNear(PixelAt(x, y), {0, 255, 0, 255}, 2)) << x << " " << y;
  }
  for (const auto& [x, y] : {std::pair{64, 36}, {94, 64}, {10, 10}}) {
    EXPECT_TRUE(ColourNear(PixelAt(x, y), kBlack, 2)) << x << " " << y;
  }
  EXPECT_GT(Terrain::triangleindex, 8);
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TerrainRenderGlTest, AnOpaqueBlockIsDrawnAtOnceOverItsBox) {
  OcTree* o = OcTree::CreateOcTree(10, 10, 10);
  o->PositionEntity(0, 0, 50);
  Mesh* block = FlatCube(0, 0, 0, 0, 0, 255);
  o->OctreeBlock(block, 1, 5, 5, 5, 0, 1000);  // the box 0..10 on every axis
  Frame();
  // World x 0..10, y 0..10, z 50..60: up and to the right of the centre.
  EXPECT_TRUE(ColourNear(PixelAt(70, 58), {0, 0, 255, 255}, 2));
  EXPECT_TRUE(ColourNear(PixelAt(58, 70), kBlack, 2));
  EXPECT_TRUE(ColourNear(PixelAt(70, 70), kBlack, 2));
  EXPECT_FLOAT_EQ(block->mat.grid[0][0], 5);
  EXPECT_FLOAT_EQ(block->mat.grid[3][2], -55);
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
  block->FreeEntity();
}

}  // namespace
