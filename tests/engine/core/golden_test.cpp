// Whole frames compared with committed reference images. tools/regenerate_golden rewrites
// the references (SCENE3D_REGENERATE_GOLDEN=1) when a change of the pictures is intended.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/light.h"
#include "engine/effects/shadow_object.h"
#include "render_fixture.h"

namespace rendertest {
namespace {

// llvmpipe is deterministic for one build; the tolerance absorbs rounding between builds.
constexpr int kChannelTolerance = 4;
// At most 16 pixels may differ by more than kChannelTolerance in any colour channel: a pixel off
// by 5 counts, one off by 4 does not.
constexpr int kMaxDifferentPixels = 16;

std::string GoldenPath(const std::string& name) {
  return std::string(SCENE3D_TESTS_DIR) + "/engine/core/golden/" + name + ".png";
}

// A fixed generator, the same on every platform.
class Lcg {
 public:
  explicit Lcg(uint32_t seed) : state_(seed) {}
  float Unit() {  // 0..1
    // Unsigned arithmetic wraps modulo 2^32, so the sequence depends only on the seed.
    state_ = state_ * 1664525u + 1013904223u;
    // The top 24 bits over 2^24 give 0 up to (2^24-1)/2^24, just below 1; 24 bits fit a float
    // exactly, so no rounding differs between platforms.
    return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
  }
  // Maps Unit linearly: Range(-12, 12) turns 0.5 into 0.
  float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }

 private:
  uint32_t state_;
};

class GoldenGlTest : public RenderGlTest {
 protected:
  // Compares the window with the named reference, or rewrites the reference.
  void ExpectMatchesGolden(const std::string& name) {
    // Four bytes per pixel, RGBA, which the alpha loop and the x*4 indexing below rely on.
    const std::vector<uint8_t> frame = testsupport::ReadFramebuffer(kWidth, kHeight);
    const std::string path = GoldenPath(name);
    // getenv returns non-null for any set value, empty included; the run then writes the image and
    // returns without comparing, so it always passes.
    if (std::getenv("SCENE3D_REGENERATE_GOLDEN")) {
      // The picture is the colour; blending leaves the framebuffer's alpha below 1 here and
      // there, which would show through in the image.
      std::vector<uint8_t> opaque = frame;
      for (size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
      ASSERT_TRUE(testsupport::WritePng(path, opaque, kWidth, kHeight)) << path;
      std::printf("wrote %s\n", path.c_str());
      return;
    }
    std::vector<uint8_t> want;
    int w = 0, h = 0;
    ASSERT_TRUE(testsupport::ReadPng(path, want, w, h)) << "missing reference " << path;
    ASSERT_EQ(w, kWidth);
    ASSERT_EQ(h, kHeight);
    // Counts pixels whose largest colour difference exceeds the tolerance and keeps the largest
    // difference for the message; alpha is not compared, matching the opaque images written above.
    int different = 0, worst = 0;
    for (int y = 0; y < kHeight; ++y) {
      // The frame's rows run bottom-up, the image's top-down.
      const uint8_t* got = &frame[static_cast<size_t>(kHeight - 1 - y) * kWidth * 4];
      const uint8_t* ref = &want[static_cast<size_t>(y) * kWidth * 4];
      for (int x = 0; x < kWidth; ++x) {
        int d = 0;
        for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(got[x * 4 + c] - ref[x * 4 + c]));
        worst = std::max(worst, d);
        different += d > kChannelTolerance;
      }
    }
    EXPECT_LE(different, kMaxDifferentPixels) << name << ": largest difference " << worst;
  }
};

TEST_F(GoldenGlTest, LitTexturedCube) {
  // A texture of coloured squares: red, yellow, green and blue quarters with white lines.
  Texture* t = Texture::CreateTexture(64, 64, 1 | 8);
  // Registered with the fixture's textures_ list.
  textures_.push_back(t);
  std::vector<uint8_t> pixels(64 * 64 * 4);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      uint8_t* p = &pixels[(static_cast<size_t>(y) * 64 + x) * 4];
      const bool line = x % 16 == 0 || y % 16 == 0;
      // x/32 + 2*(y/32) picks a quarter: x=40, y=10 gives 1, yellow; y of 32 or more gives green
      // or blue; any x or y that is a multiple of 16 is drawn white instead.
      const int quarter = (x / 32) + 2 * (y / 32);
      static constexpr uint8_t kColours[4][3] = {
          {220, 40, 40}, {230, 200, 40}, {40, 180, 60}, {40, 80, 220}};
      for (int c = 0; c < 3; ++c) p[c] = line ? 255 : kColours[quarter][c];
      p[3] = 255;
    }
  }
  t->BufferToTex(pixels.data());
  camera_->CameraClsColor(30, 30, 40);
  Global::AmbientLight(60, 60, 60);
  Light* light = Light::CreateLight(1);
  light->RotateEntity(35, -30, 0);
  Mesh* cube = Mesh::CreateCube();
  cube->PositionEntity(0, 0, 3.6f);
  cube->RotateEntity(25, 35, 0);
  cube->EntityTexture(t);
  cube->EntityShininess(0.4f);
  Frame();
  ExpectMatchesGolden("lit_textured_cube");
}

TEST_F(GoldenGlTest, WusonModel) {
  Entity* model = Mesh::LoadMesh(SCENE3D_MODELS_DIR "/chunked/wuson.cmf");
  auto* mesh = dynamic_cast<Mesh*>(model);
  ASSERT_NE(mesh, nullptr);
  // Fits the model into the box from -1.5 to 1.5 on each axis, so its own size does not change the
  // framing.
  mesh->FitMesh(-1.5f, -1.5f, -1.5f, 3, 3, 3, 1);
  mesh->RotateEntity(10, 140, 0);
  mesh->PositionEntity(0, 0, 2.6f);
  camera_->CameraClsColor(90, 110, 140);
  mesh->EntityColor(200, 170, 130);
  Global::AmbientLight(50, 50, 50);
  Light::CreateLight(1)->RotateEntity(30, 20, 0);
  Frame();
  ExpectMatchesGolden("wuson");
}

TEST_F(GoldenGlTest, ThousandRandomCubes) {
  // A fixed seed makes the 1000 cubes identical on each run; changing the seed or the number or
  // order of Range calls changes the picture and needs new references.
  Lcg rng(20240611);
  camera_->CameraClsColor(10, 10, 20);
  Global::AmbientLight(80, 80, 80);
  Light::CreateLight(1)->RotateEntity(40, 30, 0);
  for (int i = 0; i < 1000; ++i) {
    Mesh* cube = Mesh::CreateCube();
    // x and y fall in -12..12 and z in 8..40.
    const float x = rng.Range(-12, 12), y = rng.Range(-12, 12), z = rng.Range(8, 40);
    cube->PositionEntity(x, y, z);
    cube->RotateEntity(rng.Range(0, 360), rng.Range(0, 360), 0);
    const float s = rng.Range(0.2f, 0.6f);
    cube->ScaleEntity(s, s, s);
    cube->EntityColor(rng.Range(0, 255), rng.Range(0, 255), rng.Range(0, 255));
  }
  Frame();
  ExpectMatchesGolden("thousand_cubes");
}

TEST_F(GoldenGlTest, ThousandCubesCastShadowsOnAGroundSlab) {
  Lcg rng(20240612);
  camera_->CameraClsColor(32, 64, 128);
  camera_->PositionEntity(0, 12, -36);
  camera_->RotateEntity(-24, 0, 0);
  Global::AmbientLight(120, 120, 120);
  Mesh* ground = Mesh::CreateCube();
  ground->ScaleEntity(30, 0.5f, 30);
  ground->PositionEntity(0, -0.5f, 0);
  ground->EntityColor(90, 150, 80);
  // Low in the west: long shadows towards the east.
  Light* sun = Light::CreateLight(1);
  // A range of 3000 covers the distance from (-1000, 600, -200) to the origin, about 1183.
  sun->LightRange(3000);
  sun->PositionEntity(-1000, 600, -200);
  sun->PointEntity(ground);
  std::vector<ShadowObject*> shadows;
  for (int i = 0; i < 1000; ++i) {
    Mesh* cube = Mesh::CreateCube();
    const float s = rng.Range(0.12f, 0.4f);
    cube->ScaleEntity(s, s, s);
    // The height starts at s, so larger cubes are raised more.
    cube->PositionEntity(rng.Range(-26, 26), s + rng.Range(0, 2), rng.Range(-26, 26));
    cube->RotateEntity(rng.Range(0, 360), rng.Range(0, 360), 0);
    cube->EntityColor(rng.Range(120, 255), rng.Range(120, 255), rng.Range(120, 255));
    shadows.push_back(ShadowObject::CreateShadow(cube));
  }
  Frame();
  ExpectMatchesGolden("thousand_cubes_shadows");
  // Shadows are freed only after the frame has been compared.
  for (ShadowObject* shadow : shadows) shadow->FreeShadow();
}

}  // namespace
}  // namespace rendertest
