// Textures named by a chunked model need a GL context.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "engine/core/anim/animation.h"
#include "engine/core/mesh.h"
#include "engine/core/texture.h"
#include "engine/loading/chunk_model.h"
#include "engine/loading/chunk_writer.h"
#include "support/gl_context.h"

namespace {

class ChunkModelGlTest : public testsupport::GlTest {};

TEST_F(ChunkModelGlTest, TexturesAndBrushSlotsComeFromTheTables) {
  ChunkWriter w;
  w.Begin("TEXS").Str("character.png").Ints({0x10009, 3}).Floats({0.25f, 0.5f, 2, 4, 1.5707964f});
  w.End();
  // Ten slots: the first names texture 0, the second one past the table, and slots past
  // the eighth are not kept.
  w.Begin("BRUS").Int(10).Str("skin").Floats({1, 0.5f, 0.25f, 1, 0.1f}).Ints({1, 2});
  w.Ints({0, 5, -1, -1, -1, -1, -1, -1, 0, 0}).End();
  w.Node("m").Begin("MESH").Int(0);
  w.Vertices({0, 0, 0, 1, 0, 0, 0, 1, 0}).Triangles(0, {0, 1, 2}).End().End();
  // Next to the model, as a model's texture names are resolved.
  const std::string path = std::string(SCENE3D_MODELS_DIR) + "/chunked/character.png";
  std::FILE* png = std::fopen(path.c_str(), "rb");
  ASSERT_NE(png, nullptr);
  std::fclose(png);
  const std::string model = w.Save("textured.cmf");
  std::filesystem::copy_file(path, std::filesystem::path(model).parent_path() / "character.png",
                             std::filesystem::copy_options::overwrite_existing);
  Mesh* mesh = LoadChunkModel(model);
  ASSERT_NE(mesh, nullptr);
  const Brush& b = mesh->GetSurface(1)->brush;
  EXPECT_EQ(b.name, "skin");
  EXPECT_EQ(b.no_texs, 8);
  EXPECT_FLOAT_EQ(b.green, 0.5f);
  EXPECT_EQ(b.blend, 1);
  EXPECT_EQ(b.fx, 2);
  ASSERT_NE(b.tex[0], nullptr);
  EXPECT_EQ(b.tex[1], nullptr);
  EXPECT_EQ(b.cache_frame[0], b.tex[0]->texture);
  const Texture& t = *b.tex[0];
  EXPECT_EQ(t.flags & 0x10000, 0);
  EXPECT_EQ(t.flags & 9, 9);
  EXPECT_EQ(t.coords, 1);
  EXPECT_EQ(t.blend, 3);
  EXPECT_FLOAT_EQ(t.u_pos, 0.25f);
  EXPECT_FLOAT_EQ(t.v_scale, 4);
  EXPECT_NEAR(t.angle, 90, 1e-4);
  EXPECT_GT(t.width, 0);
  EXPECT_EQ(mesh->brush.name, "skin");  // the mesh brush paints the entity
  mesh->FreeEntity();
  EXPECT_EQ(TakeGlError(), 0u);
}

}  // namespace
