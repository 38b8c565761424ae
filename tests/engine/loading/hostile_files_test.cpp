// Model and texture names that are not regular files, and a model loaded before any GL
// context exists.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/io/data_file.h"
#include "engine/core/mesh.h"
#include "engine/core/texture.h"
#include "engine/loading/chunk_model.h"
#include "engine/loading/chunk_writer.h"
#include "support/gl_context.h"

namespace {

namespace fs = std::filesystem;

fs::path Scratch() {
  const fs::path dir = fs::path(SCENE3D_TEST_OUTPUT_DIR) / "hostile_files";
  fs::create_directories(dir);
  return dir;
}

ChunkWriter Triangle() {
  ChunkWriter w;
  w.Node("m").Begin("MESH").Int(-1);
  w.Vertices({0, 0, 0, 1, 0, 0, 0, 1, 0}).Triangles(-1, {0, 1, 2});
  return w.End().End();
}

// A FIFO would block the open for ever, /dev/zero be read until memory ran out, and a name
// with a zero byte would open the file before the zero while its ending picked the reader.
TEST(HostileFilesTest, FifosDevicesAndNamesWithAZeroByteLoadAsMissingFiles) {
  const fs::path dir = Scratch();
  const std::string model = Triangle().Save("real.cmf");
  const std::string pipe = (dir / "pipe.cmf").string();
  fs::remove(pipe);
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string zero_byte = model + std::string("\0.x", 3);
  for (const std::string& name : {pipe, std::string("/dev/zero"), zero_byte}) {
    SCOPED_TRACE(name);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(Mesh::LoadMesh(name), nullptr);
    EXPECT_EQ(Mesh::LoadAnimMesh(name), nullptr);
    EXPECT_EQ(LoadChunkModel(name), nullptr);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Error: Cannot Find Resource File: " + name + "\n"), std::string::npos);
  }

  // Textures: each is the missing-file texture, not one cached apart under its odd name.
  std::vector<uint8_t> white(4 * 4 * 4, 255);
  const std::string png = (dir / "a.png").string();
  ASSERT_TRUE(testsupport::WritePng(png, white, 4, 4));
  const std::string png_pipe = (dir / "pipe.png").string();
  fs::remove(png_pipe);
  ASSERT_EQ(::mkfifo(png_pipe.c_str(), 0600), 0);
  DataFile::resource_directory.clear();
  ::testing::internal::CaptureStdout();
  Texture* found = Texture::LoadTexture(png, 1);
  for (const std::string& name :
       {png_pipe, std::string("/dev/zero"), png + std::string("\0junk", 5)}) {
    SCOPED_TRACE(name);
    Texture* t = Texture::LoadTexture(name, 1);
    EXPECT_NE(t, found);
    EXPECT_EQ(t->file, "");
    EXPECT_EQ(t->width, 0);
  }
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(found->width, 4);
  while (!Texture::tex_list.empty()) Texture::tex_list.front()->FreeTexture();
}

// Before Graphics3D: the model loads, and its texture has its image's size but no GL name.
// The image is not a power of two in size, which GL would have had to scale.
TEST(HostileFilesTest, TexturedModelLoadsBeforeAnyContext) {
  ChunkWriter w;
  w.Begin("TEXS").Str("odd.png").Ints({1, 2}).Floats({0, 0, 1, 1, 0}).End();
  w.Begin("BRUS").Int(1).Str("skin").Floats({1, 1, 1, 1, 0}).Ints({1, 0, 0}).End();
  w.Node("m").Begin("MESH").Int(0);
  w.Vertices({0, 0, 0, 1, 0, 0, 0, 1, 0}).Triangles(0, {0, 1, 2}).End().End();
  const std::string model = w.Save("odd_textured.cmf");
  std::vector<uint8_t> grey(13 * 7 * 4, 128);
  ASSERT_TRUE(
      testsupport::WritePng((fs::path(model).parent_path() / "odd.png").string(), grey, 13, 7));
  Mesh* mesh = LoadChunkModel(model);
  ASSERT_NE(mesh, nullptr);
  const Brush& b = mesh->GetSurface(1)->brush;
  ASSERT_NE(b.tex[0], nullptr);
  EXPECT_EQ(b.tex[0]->width, 13);
  EXPECT_EQ(b.tex[0]->height, 7);
  EXPECT_EQ(b.tex[0]->texture, 0);
  EXPECT_EQ(b.cache_frame[0], 0);
  mesh->FreeEntity();
  while (!Texture::tex_list.empty()) Texture::tex_list.front()->FreeTexture();
}

}  // namespace
