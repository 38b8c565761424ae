// Loading, drawing and freeing a textured model again and again leaves memory as it was: the
// GL objects made for it go with it.
#include <GL/glew.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/core/camera.h"
#include "engine/core/global.h"
#include "engine/core/mesh.h"
#include "engine/core/texture.h"
#include "engine/loading/chunk_model.h"
#include "engine/loading/chunk_writer.h"
#include "support/gl_context.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's allocator statistics (its interface header is not always installed).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// Bytes in use by the process. Under AddressSanitizer freed blocks wait in a quarantine that
// grows the resident size, so there the allocator's count of live bytes stands for it.
size_t MemoryInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  long pages = 0, resident = 0;
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (!statm) return 0;
  const bool read = std::fscanf(statm, "%ld %ld", &pages, &resident) == 2;
  std::fclose(statm);
  return read ? static_cast<size_t>(resident) * static_cast<size_t>(sysconf(_SC_PAGESIZE)) : 0;
#endif
}

class LoadCyclesGlTest : public testsupport::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    if (HasFatalFailure()) return;
    Global::Graphics3D();
    Camera* camera = Camera::CreateCamera();
    camera->CameraViewport(0, 0, kWidth, kHeight);
    model_ = TexturedModel();
  }

  void TearDown() override {
    Global::ClearWorld(1, 1, 1);
    GlTest::TearDown();
  }

  // A textured quad in front of the camera, its texture next to it.
  static std::string TexturedModel() {
    ChunkWriter w;
    w.Begin("TEXS").Str("character.png").Ints({9, 2}).Floats({0, 0, 1, 1, 0}).End();
    w.Begin("BRUS").Int(1).Str("skin").Floats({1, 1, 1, 1, 0}).Ints({1, 0, 0}).End();
    w.Node("quad", 0, 0, 5).Begin("MESH").Int(0);
    w.Begin("VRTS").Ints({0, 1, 2});
    for (float c : {-1.f, -1.f, 0.f, 0.f, 1.f, -1.f, 1.f, 0.f, 1.f, 0.f,
                    1.f,  1.f,  1.f, 0.f, 1.f, -1.f, 1.f, 0.f, 0.f, 0.f}) {
      w.Float(c);
    }
    w.End().Triangles(0, {0, 2, 1, 0, 3, 2}).End().End();
    const std::string path = w.Save("textured_quad.cmf");
    std::filesystem::copy_file(std::string(SCENE3D_MODELS_DIR) + "/chunked/character.png",
                               std::filesystem::path(path).parent_path() / "character.png",
                               std::filesystem::copy_options::overwrite_existing);
    return path;
  }

  // One frame ends with the buffers swapped; finishing the queued drawing stands in for that.
  void Cycle() const {
    Mesh* mesh = LoadChunkModel(model_);
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(Texture::tex_list.size(), 1u);
    Global::RenderWorld();
    glFinish();
    mesh->FreeEntity();
    while (!Texture::tex_list.empty()) Texture::tex_list.front()->FreeTexture();
  }

  std::string model_;
};

TEST_F(LoadCyclesGlTest, ThousandLoadDrawFreeCyclesOfATexturedModelKeepMemoryFlat) {
  for (int i = 0; i < 50; ++i) Cycle();  // caches of the driver fill first
  const size_t before = MemoryInUse();
  for (int i = 0; i < 1000; ++i) Cycle();
  const size_t after = MemoryInUse();
  // A texture's GL storage left behind each cycle is over 10 KB: over 10 MB in all.
  EXPECT_LT(after, before + (size_t{1} << 20)) << "grew by " << (after - before) << " bytes";
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
