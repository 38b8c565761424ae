// The 3DS, MD2 and .X readers on real files made by other tools. Their textures are decoded
// on load, which needs a GL context.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/anim/animation.h"
#include "engine/core/mesh.h"
#include "engine/core/texture.h"
#include "engine/loading/model_3ds.h"
#include "engine/loading/model_md2.h"
#include "engine/loading/x_model.h"
#include "support/gl_context.h"
#include "tests/support/engine_helpers.h"

namespace {

class RealReadersGlTest : public testsupport::GlTest {};

// Joins a path relative to SCENE3D_MODELS_DIR, so "x/test.x" becomes "<models dir>/x/test.x". The
// texture checks below compare against this same full form.
std::string Model(const std::string& name) { return std::string(SCENE3D_MODELS_DIR) + "/" + name; }

using testsupport::Triangles;
// Sums no_verts over every surface. For an MD2 mesh, no_verts counts the vertices of one frame,
// because its vert_coords holds all 198 frames (see Md2ModelsKeepEveryFrameAndAnimate).
int Vertices(const Mesh& m) {
  int n = 0;
  for (const Surface* s : m.surf_list) n += s->no_verts;
  return n;
}

// One row per file: the expected surface, vertex and triangle counts, and the per-axis bounds
// after GetBounds, with min and max indexed x, y, z.
struct Expected {
  const char* file;
  int surfaces, vertices, triangles;
  float min[3], max[3];
};

// Triangle counts that two other programs agree on. A mesh that two frames enclose is built
// once for each (test_cube_text.x: 2 x 12).
const Expected kFiles[] = {
    {"3ds/CameraRollAnimWithChildObject.3ds",
     2,
     52,
     24,
     {-54.890f, -97.417f, 0.000f},
     {45.869f, 23.077f, 38.746f}},
    {"3ds/RotatingCube.3DS", 1, 26, 12, {-46.092f, -40.815f, -35.543f}, {8.761f, 25.888f, 39.088f}},
    {"3ds/cube_with_diffuse_texture.3DS",
     1,
     36,
     12,
     {-50, 32.618f, -30.540f},
     {0, 82.618f, 19.460f}},
    {"3ds/cubes_with_alpha.3DS",
     5,
     180,
     60,
     {-856.311f, -55.101f, -268.159f},
     {98.810f, 1227.141f, 248.438f}},
    {"3ds/fels.3ds", 1, 2304, 768, {-2.222f, -3.084f, -2.565f}, {1.283f, 0.121f, 2.117f}},
    {"3ds/test1.3ds", 9, 324, 108, {-10.343f, -0.194f, -10.155f}, {9.851f, 10.230f, 10.248f}},
    // Every frame of an MD2 model lies in its one surface: the model is never culled.
    {"md2/faerie.md2", -1, 366, 654, {-1e9f, -1e9f, -1e9f}, {1e9f, 1e9f, 1e9f}},
    {"md2/sydney.md2", -1, 342, 679, {-1e9f, -1e9f, -1e9f}, {1e9f, 1e9f, 1e9f}},
    {"x/kwxport_test_cubewithvcolors.x",
     3,
     36,
     12,
     {-0.492f, -0.492f, -0.492f},
     {0.492f, 0.492f, 0.492f}},
    {"x/test.x", 1, 36, 12, {-0.820f, -0.680f, -0.820f}, {0.820f, 0.960f, 0.820f}},
    {"x/test_cube_text.x", 2, 72, 24, {-1, -1, -1}, {1, 1, 1}},
    {"x/BCN_Epileptic.X", 3, 3014, 5126, {-0.309f, -1.035f, -0.656f}, {0.297f, 0.211f, 0.541f}},
    {"x/Testwuson.X", 1, 3205, 3732, {-0.460f, -1.622f, -0.001f}, {0.460f, 1.622f, 1.515f}},
};

// Calls the format reader directly, chosen by the folder prefix of the relative name.
// rfind(prefix, 0) == 0 is a starts-with test. Any name outside 3ds/ and md2/ goes to LoadX.
Mesh* LoadByReader(const std::string& file) {
  const std::string path = Model(file);
  if (file.rfind("3ds/", 0) == 0) return Load3DS(path);
  if (file.rfind("md2/", 0) == 0) return LoadMD2(path);
  return LoadX(path);
}

TEST_F(RealReadersGlTest, EveryFileLoadsWithItsCountsAndBounds) {
  for (const Expected& e : kFiles) {
    SCOPED_TRACE(e.file);
    Mesh* mesh = LoadByReader(e.file);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->CountSurfaces(), e.surfaces);
    EXPECT_EQ(Vertices(*mesh), e.vertices);
    EXPECT_EQ(Triangles(*mesh), e.triangles);
    // This limit must hold for every surface a reader builds, including on the larger .X files.
    for (const Surface* s : mesh->surf_list) EXPECT_LE(s->no_verts, Surface::kMaxVertices);
    // Fills min_x..max_z, which are read on the next two lines, so it must come first.
    mesh->GetBounds();
    const float got_min[3] = {mesh->min_x, mesh->min_y, mesh->min_z};
    const float got_max[3] = {mesh->max_x, mesh->max_y, mesh->max_z};
    for (int k = 0; k < 3; ++k) {
      // Scales the tolerance with the axis span, with a floor of 1e-3. For example, test.x on x
      // spans 1.64, which gives 0.00164. RotatingCube on x spans 54.853, which gives about 0.055.
      // The MD2 rows span 2e9, which gives 2e6.
      const float tolerance = 1e-3f * std::max(1.0f, std::fabs(e.max[k] - e.min[k]));
      EXPECT_NEAR(got_min[k], e.min[k], tolerance) << k;
      EXPECT_NEAR(got_max[k], e.max[k], tolerance) << k;
    }
    // Each mesh is freed before the next file loads, so entities do not pile up across iterations.
    mesh->FreeEntity();
  }
  // Checked once after all files. An error from any file's texture upload fails the test, but the
  // failing file is not named.
  EXPECT_EQ(TakeGlError(), 0u);
}

TEST_F(RealReadersGlTest, TheBinaryXFileIsRefused) {
  // The entity count is taken before the load, so the check after it shows that the refused file
  // leaves no entity behind.
  const int before = Entity::entity_list.size();
  EXPECT_EQ(LoadX(Model("x/test_cube_binary.x")), nullptr);
  EXPECT_EQ(Entity::entity_list.size(), before);
}

// Texture names written elsewhere, in another letter case or with backslashes are found next
// to the model; the materials carry their colours.
TEST_F(RealReadersGlTest, MaterialsAndTheirTexturesAreFoundNextToTheModel) {
  // surface is the 1-based index passed to GetSurface. The colours are the brush's red, green and
  // blue in 0..1.
  struct Case {
    const char* file;
    int surface;
    const char* texture;  // "" for none
    float red, green, blue;
  };
  const Case cases[] = {
      {"3ds/cube_with_diffuse_texture.3DS", 1, "3ds/test.png", 150 / 255.0f, 150 / 255.0f,
       150 / 255.0f},
      {"3ds/test1.3ds", 1, "3ds/IMAGE1.jpg", 150 / 255.0f, 150 / 255.0f, 150 / 255.0f},
      {"3ds/test1.3ds", 2, "3ds/CWALL02.jpg", 150 / 255.0f, 150 / 255.0f, 150 / 255.0f},
      {"3ds/test1.3ds", 4, "3ds/IMAGE2.jpg", 150 / 255.0f, 150 / 255.0f, 150 / 255.0f},
      {"3ds/cubes_with_alpha.3DS", 1, "", 192 / 255.0f, 0, 220 / 255.0f},
      {"3ds/fels.3ds", 1, "", 200 / 255.0f, 200 / 255.0f, 200 / 255.0f},
      {"x/test.x", 1, "x/test.png", 0.8f, 0.8f, 0.8f},
      {"x/kwxport_test_cubewithvcolors.x", 1, "x/bottom.tga", 0.588f, 0.588f, 0.588f},
      {"x/kwxport_test_cubewithvcolors.x", 3, "x/updown.tga", 0.588f, 0.588f, 0.588f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.surface));
    Mesh* mesh = LoadByReader(c.file);
    ASSERT_NE(mesh, nullptr);
    const Brush& b = mesh->GetSurface(c.surface)->brush;
    // 2e-3 is about half of one 1/255 step, about 0.0039. So 0.588 and 150/255 = 0.5882 both pass,
    // but a colour one step off does not.
    EXPECT_NEAR(b.red, c.red, 2e-3);
    EXPECT_NEAR(b.green, c.green, 2e-3);
    EXPECT_NEAR(b.blue, c.blue, 2e-3);
    if (*c.texture) {
      ASSERT_NE(b.tex[0], nullptr);
      // The stored file name is the full path beside the model, whatever case or separators the
      // model wrote.
      EXPECT_EQ(b.tex[0]->file, Model(c.texture));
      EXPECT_GT(b.tex[0]->width, 0);
      EXPECT_NE(b.cache_frame[0], 0);
    } else {
      // A surface without a texture may still hold a texture object, as long as its width is 0.
      EXPECT_TRUE(b.tex[0] == nullptr || b.tex[0]->width == 0);
    }
    mesh->FreeEntity();
  }
  EXPECT_EQ(TakeGlError(), 0u);
}

// A model loaded by its full path from another folder names its textures by bare names in
// capitals, which lie beside it as *.jpg (test1.3ds: IMAGE1.JPG, CWALL02.JPG, IMAGE2.JPG)
// and not in the working directory: each is found, and nothing is printed. A texture found
// nowhere is told once, by the name the model gives (cubes_with_alpha.3DS names one).
TEST_F(RealReadersGlTest, OnlyATextureFoundNowherePrintsAndOnlyOnce) {
  // The exact text that must appear for the one texture that cannot be found.
  const std::string nowhere = "Error: Can't Find Document File 'BERETTA_.JPG'\n";
  const struct {
    const char* file;
    // Both the static and the animated loader are called with a null parent, so each case differs
    // only in file and loader.
    Entity* (*load)(const std::string&, Entity*);
    std::string printed;
    bool all_textured;
  } cases[] = {
      {"3ds/test1.3ds", Mesh::LoadMesh, "", true},
      {"3ds/test1.3ds", Mesh::LoadAnimMesh, "", false},
      {"x/test.x", Mesh::LoadMesh, "", true},
      {"x/kwxport_test_cubewithvcolors.x", Mesh::LoadMesh, "", false},
      {"3ds/cubes_with_alpha.3DS", Mesh::LoadMesh, nowhere, false},
      {"3ds/cubes_with_alpha.3DS", Mesh::LoadAnimMesh, nowhere, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ::testing::internal::CaptureStdout();
    Entity* model = c.load(Model(c.file), nullptr);
    // Exact equality means a message printed twice, or any extra line, fails, as does a silent
    // miss.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.printed);
    ASSERT_NE(model, nullptr);
    // Only rows where every surface should carry a decoded texture walk the surfaces. The other
    // rows check only the printed text and that something loaded.
    if (c.all_textured) {
      const Mesh* mesh = testsupport::AsMesh(model);
      ASSERT_NE(mesh, nullptr);
      for (const Surface* s : mesh->surf_list) {
        ASSERT_NE(s->brush.tex[0], nullptr);
        EXPECT_GT(s->brush.tex[0]->width, 0);
      }
    }
    model->FreeEntity();
  }
}

TEST_F(RealReadersGlTest, Md2ModelsKeepEveryFrameAndAnimate) {
  for (const char* file : {"md2/sydney.md2", "md2/faerie.md2"}) {
    SCOPED_TRACE(file);
    Mesh* mesh = LoadMD2(Model(file));
    ASSERT_NE(mesh, nullptr);
    // at(0) throws rather than reading past an empty surface list.
    const Surface* s = mesh->surf_list.at(0);
    const size_t n = static_cast<size_t>(s->no_verts);
    // 198 frames × 3 coordinates × n vertices. For example, sydney with n = 342 holds 203148
    // floats.
    EXPECT_EQ(s->vert_coords.size(), 198 * 3 * n);
    // Sequence 0 runs from frame 0 to frame 197, which is 198 frames, matching the size above.
    EXPECT_EQ(mesh->anim_seqs_last[0], 197);
    const Surface* p = mesh->anim_surf_list.at(0);
    // One entry per frame, 198 in all, on the posed surface.
    ASSERT_EQ(p->vert_weight4.size(), 198u);
    // Arguments are mesh, frame, and the first and last frame of the sequence. This poses frame 0
    // into the posed surface p.
    Animation::AnimateMesh(mesh, 0, 0, 197);
    const std::vector<float> first = p->vert_coords;
    Animation::AnimateMesh(mesh, 40, 0, 197);
    float moved = 0;
    for (size_t i = 0; i < first.size(); ++i)
      moved = std::max(moved, std::fabs(first[i] - p->vert_coords[i]));
    // Frames 0 and 40 must differ by more than one unit somewhere, so the pose really changes.
    EXPECT_GT(moved, 1.0f);
    // Frame 0's pose equals the first 3n floats of the stored coordinates, so frame 0 is stored
    // first.
    EXPECT_EQ(first, std::vector<float>(s->vert_coords.begin(), s->vert_coords.begin() + 3 * n));
    mesh->FreeEntity();
  }
}

}  // namespace
