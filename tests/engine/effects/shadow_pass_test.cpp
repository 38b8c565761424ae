// The shadow pass in pictures: darkening, colour, several lights, reach, static shadows,
// bookkeeping, freed casters, and the GL state a pass leaves to the next frame.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/anim/animation.h"
#include "engine/core/light.h"
#include "engine/core/render/gl_state.h"
#include "engine/effects/program_object.h"
#include "engine/effects/shader.h"
#include "engine/effects/shadow_fixture.h"

namespace shadowtest {
namespace {

using rendertest::ColourNear;
using rendertest::PixelAt;
using rendertest::Rgba;

using testsupport::kNoError;

// The colour channels only: the quad blends the framebuffer's alpha too.
::testing::AssertionResult RgbNear(const Rgba& got, Rgba want, int tolerance) {
  want.a = got.a;
  return ColourNear(got, want, tolerance);
}

// A grey full-bright wall across the view at z = 10 and a cube at (-2, 0, 6) that a point
// light at (-5, 0, 0) throws onto the middle of it. The lights give no light of their own,
// so that the wall shows exactly its colour.
class ShadowSceneGlTest : public ShadowGlTest {
 protected:
  void SetUp() override {
    ShadowGlTest::SetUp();
    if (HasFatalFailure()) return;
    wall_ = FlatCube(0, 0, 10, 200, 200, 200);
    wall_->ScaleEntity(20, 20, 0.5f);
    caster_ = FlatCube(-2, 0, 6, 250, 220, 40);
    light_ = Light::CreateLight(LIGHT_POINT);
    light_->PositionEntity(-5, 0, 0);
    light_->LightRange(100);
    light_->LightColor(0, 0, 0);
  }

  ShadowObject* Shadow(int static_flag = 0) {
    return ShadowObject::CreateShadow(caster_, static_flag);
  }

  // The camera rendered into a 64 x 64 texture: its texel at (x, y), first row first.
  std::function<Rgba(int, int)> CameraPicture() {
    Texture* target = Texture::CreateTexture(64, 64, TEX_COLOUR);
    textures_.push_back(target);
    camera_->CameraViewport(0, 0, 64, 64);
    target->CameraToTex(camera_);
    auto pixels = std::make_shared<std::vector<uint8_t>>(64 * 64 * 4);
    target->TexToBuffer(pixels->data());
    return [pixels](int x, int y) {
      const uint8_t* p = &(*pixels)[(static_cast<size_t>(y) * 64 + x) * 4];
      return Rgba{p[0], p[1], p[2], p[3]};
    };
  }

  // Probe points: the middle of the shadow, and wall above and to the right of it.
  static Rgba Shadowed() { return PixelAt(kWidth / 2, kHeight / 2); }
  static Rgba Above() { return PixelAt(kWidth / 2, kHeight / 8); }
  static Rgba Right() { return PixelAt(kWidth * 7 / 8, kHeight / 2); }

  Mesh* wall_ = nullptr;
  Mesh* caster_ = nullptr;
  Light* light_ = nullptr;
};

TEST_F(ShadowSceneGlTest, ShadowHalvesTheWallAndLeavesTheRestAlone) {
  Frame();
  const Rgba above = Above(), right = Right();
  ASSERT_TRUE(RgbNear(Shadowed(), {200, 200, 200, 255}, 0));
  Shadow();
  EXPECT_EQ(Global::Shadows_enabled, 1);
  Frame();
  EXPECT_TRUE(RgbNear(Shadowed(), {100, 100, 100, 255}, 1));
  EXPECT_TRUE(RgbNear(Above(), above, 0));
  EXPECT_TRUE(RgbNear(Right(), right, 0));
  EXPECT_EQ(Global::alpha_enable, 1) << "blending stays on";
  ExpectCacheTrue();
  EXPECT_EQ(TakeGlError(), kNoError);
}

// Counts per pixel of the faces draw draws that face the camera (front true) or away from
// it, with nothing else in the way.
std::vector<uint8_t> FaceCounts(const std::function<void()>& draw, bool front) {
  constexpr int kSize = 128;  // the test window
  glClearStencil(0);
  glClear(GL_STENCIL_BUFFER_BIT);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glCullFace(front ? GL_BACK : GL_FRONT);
  glEnable(GL_STENCIL_TEST);
  glStencilFunc(GL_ALWAYS, 0, ~0u);
  glStencilOp(GL_KEEP, GL_KEEP, GL_INCR_WRAP);
  gl_state::Forget();
  draw();
  std::vector<uint8_t> counts(kSize * kSize);
  glReadPixels(0, 0, kSize, kSize, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, counts.data());
  glDisable(GL_STENCIL_TEST);
  glEnable(GL_DEPTH_TEST);
  glCullFace(GL_BACK);
  gl_state::Forget();
  return counts;
}

TEST_F(ShadowSceneGlTest, CountingDrawsExactlyTheVolumeSurfaces) {
  // In view; out of view with the volume going further out (right, above); out of view
  // before the near plane with the volume crossing the view.
  const float places[][3] = {{-2, 0, 6}, {9, 0, 6}, {-2, 9, 6}, {-4.5f, 0, 0.2f}};
  for (const auto& p : places) {
    Mesh* cube = FlatCube(p[0], p[1], p[2], 0, 0, 255);
    cube->ScaleEntity(0.3f, 0.3f, 0.3f);
    ShadowObject::CreateShadow(cube);
  }
  Mesh* sphere = Mesh::CreateSphere(8);  // silhouettes along every kind of edge
  sphere->PositionEntity(-1, -3, 6);
  ShadowObject::CreateShadow(sphere);
  Shadow();
  Frame();
  for (const ShadowObject* s : ShadowObject::shadow_list) ASSERT_EQ(s->Render, 1);
  const auto surfaces = [] {
    for (const ShadowObject* s : ShadowObject::shadow_list) {
      static_cast<Mesh*>(s->ShadowMesh.get())->UpdateShadow();
    }
  };
  for (bool front : {true, false}) {
    const std::vector<uint8_t> want = FaceCounts(surfaces, front);
    size_t covered = 0;
    for (uint8_t c : want) covered += c != 0;
    EXPECT_GT(covered, 1000u) << front;
    EXPECT_EQ(FaceCounts(ShadowObject::RenderVolume, front), want) << front;
  }
  EXPECT_EQ(TakeGlError(), kNoError);
}

TEST_F(ShadowSceneGlTest, ShadowColourAndOpacity) {
  Shadow();
  const struct {
    int r, g, b, a;
    Rgba want;
  } cases[] = {
      {0, 0, 0, 255, {0, 0, 0, 255}},
      {255, 0, 0, 255, {255, 0, 0, 255}},
      {0, 0, 255, 128, {100, 100, 228, 255}},
  };
  for (const auto& c : cases) {
    ShadowObject::SetShadowColor(c.r, c.g, c.b, c.a);
    Frame();
    EXPECT_TRUE(RgbNear(Shadowed(), c.want, 1)) << c.r << " " << c.g << " " << c.b << " " << c.a;
  }
}

// The pass draws by fixed function, whatever program the renderers left in use: here the
// ambient shader's, which draws the wall in its own grey. It is in use again after the pass.
TEST_F(ShadowSceneGlTest, ShadowsDarkenUnderTheAmbientShader) {
  Shader* grey = Shader::CreateShader("grey");
  grey->AddShaderStrings("void main(){ gl_Position = ftransform(); }\n",
                         "void main(){ gl_FragColor = vec4(vec3(200.0 / 255.0), 1.0); }\n");
  Shader::AmbientShader(grey);
  for (Surface* s : wall_->surf_list) s->ShaderMat = ShaderRef(grey);
  Shadow();
  Frame();
  EXPECT_TRUE(RgbNear(Shadowed(), {100, 100, 100, 255}, 1));
  EXPECT_TRUE(RgbNear(Above(), {200, 200, 200, 255}, 1));
  EXPECT_EQ(testsupport::GlInteger(GL_CURRENT_PROGRAM), static_cast<GLint>(grey->program->id));
  EXPECT_EQ(TakeGlError(), kNoError);
  Shader::AmbientShader(nullptr);
  grey->FreeShader();
}

TEST_F(ShadowSceneGlTest, TwoLightsDarkenWhereTheirShadowsOverlapTwice) {
  Light* second = Light::CreateLight(LIGHT_POINT);
  second->PositionEntity(-5, 3, 0);
  second->LightRange(100);
  second->LightColor(0, 0, 0);
  Shadow();
  Frame();
  // The second light throws the shadow 2 units lower: rows 53..75 and 66..87.
  EXPECT_TRUE(RgbNear(PixelAt(64, 58), {100, 100, 100, 255}, 1)) << "first light only";
  EXPECT_TRUE(RgbNear(PixelAt(64, 71), {50, 50, 50, 255}, 1)) << "both";
  EXPECT_TRUE(RgbNear(PixelAt(64, 83), {100, 100, 100, 255}, 1)) << "second light only";
  EXPECT_TRUE(RgbNear(PixelAt(64, 100), {200, 200, 200, 255}, 0)) << "neither";
}

TEST_F(ShadowSceneGlTest, LightsThatCastNoShadowAreSkipped) {
  ShadowObject* s = Shadow();
  light_->cast_shadow = 0;
  Frame();
  EXPECT_TRUE(RgbNear(Shadowed(), {200, 200, 200, 255}, 0));
  light_->cast_shadow = 1;
  light_->HideEntity();
  Frame();
  EXPECT_TRUE(RgbNear(Shadowed(), {200, 200, 200, 255}, 0));
  EXPECT_EQ(s->VCreated, 0) << "no volume was built";
}

TEST_F(ShadowSceneGlTest, WhichCastersThePassDraws) {
  ShadowObject* s = Shadow();
  light_->LightRange(8);  // the reach is exactly 8
  const struct {
    const char* what;
    float x, y, z;
    bool hidden;
    float camera_far;
    int render;
  } cases[] = {
      {"within the light's reach", -5, 0, 7.5f, false, 1000, 1},
      {"exactly at the reach", -5, 0, 8, false, 1000, 0},
      {"at the light itself", -5, 0, 0, false, 1000, 0},
      {"hidden", -5, 0, 7.5f, true, 1000, 0},
      {"beyond the camera's far range", -5, 0, 7.5f, false, 5, 0},
  };
  for (const auto& c : cases) {
    caster_->PositionEntity(c.x, c.y, c.z);
    caster_->hide = c.hidden ? 1 : 0;
    camera_->CameraRange(1, c.camera_far);
    s->Render = 1 - c.render;
    Frame();
    EXPECT_EQ(s->Render, c.render) << c.what;
    if (c.render == 1) {
      EXPECT_GT(ShadowObject::VolumeLength, 0) << c.what;
    }
    EXPECT_TRUE(std::isfinite(ShadowObject::VolumeLength)) << c.what;
  }
  EXPECT_EQ(TakeGlError(), kNoError);
}

TEST_F(ShadowSceneGlTest, VolumeLengthReachesTheCameraFarRange) {
  Shadow();
  camera_->CameraRange(1, 500);
  Frame();
  const float radius = std::fabs(caster_->cull_radius);
  const float want =
      (500 - caster_->EntityDistance(camera_)) / (caster_->EntityDistance(light_) + radius);
  EXPECT_FLOAT_EQ(ShadowObject::VolumeLength, want);
}

TEST_F(ShadowSceneGlTest, ShadowsEnabledFollowsTheFirstAndLastShadow) {
  EXPECT_EQ(Global::Shadows_enabled, 0);
  ShadowObject* a = Shadow();
  EXPECT_EQ(Global::Shadows_enabled, 1);
  EXPECT_EQ(ShadowObject::midStencilVal, 5) << "8 stencil bits";
  GLint clear = 0;
  glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &clear);
  EXPECT_EQ(clear, 5);
  ShadowObject* b = ShadowObject::CreateShadow(wall_);
  a->FreeShadow();
  EXPECT_EQ(Global::Shadows_enabled, 1);
  b->FreeShadow();
  EXPECT_EQ(Global::Shadows_enabled, 0);
  Frame();  // no pass runs
  EXPECT_TRUE(RgbNear(Shadowed(), {200, 200, 200, 255}, 0));
}

TEST_F(ShadowSceneGlTest, StaticShadowStaysUntilReset) {
  ShadowObject* s = Shadow(1);
  Frame();
  ASSERT_TRUE(RgbNear(Shadowed(), {100, 100, 100, 255}, 1));
  caster_->PositionEntity(-2, 4, 6);  // its shadow would leave the middle
  Frame();
  EXPECT_TRUE(RgbNear(Shadowed(), {100, 100, 100, 255}, 1)) << "the old volume";
  s->ResetShadow();
  Frame();
  EXPECT_TRUE(RgbNear(Shadowed(), {200, 200, 200, 255}, 0)) << "rebuilt";
  EXPECT_EQ(s->VCreated, 1);
}

TEST_F(ShadowSceneGlTest, CameraRenderedIntoATextureHasItsShadows) {
  Shadow();
  const auto at = CameraPicture();
  EXPECT_TRUE(RgbNear(at(32, 32), {100, 100, 100, 255}, 1)) << "in the shadow";
  EXPECT_TRUE(RgbNear(at(32, 8), {200, 200, 200, 255}, 0)) << "beside it";
  EXPECT_EQ(TakeGlError(), kNoError);
}

// The pass counts in the stencil buffer of what it draws into: a window without one gets no
// shadow (and one line saying so, however many frames), not a darkened window; a render
// target's buffer has 8 bits whatever the window's has.
class ShadowStencilDepthGlTest : public ShadowSceneGlTest, public testing::WithParamInterface<int> {
 protected:
  ShadowStencilDepthGlTest() { window_stencil_bits_ = GetParam(); }
};

TEST_P(ShadowStencilDepthGlTest, ShadowsCountInTheBufferDrawnInto) {
  const bool window_has_stencil = GetParam() > 0;
  ASSERT_EQ(testsupport::GlInteger(GL_STENCIL_BITS) > 0, window_has_stencil);
  Shadow();
  testing::internal::CaptureStdout();
  Frame();
  Frame();
  const std::string said = testing::internal::GetCapturedStdout();
  const std::string line = "No stencil buffer to draw into: shadows are not drawn\n";
  EXPECT_EQ(said, window_has_stencil ? "" : line);
  EXPECT_TRUE(
      RgbNear(Shadowed(), window_has_stencil ? Rgba{100, 100, 100} : Rgba{200, 200, 200}, 1));
  EXPECT_TRUE(RgbNear(Above(), {200, 200, 200, 255}, 0));
  EXPECT_TRUE(RgbNear(Right(), {200, 200, 200, 255}, 0));

  const auto at = CameraPicture();
  EXPECT_TRUE(RgbNear(at(32, 32), {100, 100, 100, 255}, 1)) << "in the target's shadow";
  EXPECT_TRUE(RgbNear(at(32, 8), {200, 200, 200, 255}, 0)) << "beside it";
  EXPECT_TRUE(RgbNear(at(60, 32), {200, 200, 200, 255}, 0)) << "beside it";
  EXPECT_EQ(TakeGlError(), kNoError);
}

INSTANTIATE_TEST_SUITE_P(WindowStencilBits, ShadowStencilDepthGlTest, testing::Values(0, 8));

TEST_F(ShadowSceneGlTest, PassLeavesTheCameraClearing) {
  Shadow();
  camera_->CameraClsMode(0, 0);
  Frame();
  EXPECT_EQ(camera_->cls_color, 1);
  EXPECT_EQ(camera_->cls_zbuffer, 1);
}

TEST_F(ShadowSceneGlTest, ShadowOfAFreedCasterIsDroppedByTheNextPass) {
  ShadowObject* s = Shadow();
  Frame();
  caster_->FreeEntity();
  caster_ = nullptr;
  Frame();
  EXPECT_TRUE(ShadowObject::shadow_list.empty());
  EXPECT_EQ(Global::Shadows_enabled, 0);
  EXPECT_FALSE(s->ShadowMesh) << "its volume mesh went with it";
  EXPECT_TRUE(RgbNear(Shadowed(), {200, 200, 200, 255}, 0));
  s->FreeShadow();  // whoever holds it may still free it
}

TEST_F(ShadowSceneGlTest, ShadowWhoseVolumeMeshWasFreedIsDropped) {
  ShadowObject* s = Shadow();
  ShadowObject* other = ShadowObject::CreateShadow(wall_);
  s->ShadowMesh.get()->FreeEntity();
  Frame();
  ASSERT_EQ(ShadowObject::shadow_list.size(), 1);
  EXPECT_EQ(ShadowObject::shadow_list.front(), other);
  EXPECT_EQ(Global::Shadows_enabled, 1);
  unlisted_.push_back(s);
}

TEST_F(ShadowSceneGlTest, ClearingTheWorldLeavesShadowsThatTheNextPassDrops) {
  ShadowObject* s = Shadow();
  Global::ClearWorld(1, 0, 0);
  camera_ = Camera::CreateCamera();
  camera_->CameraViewport(0, 0, kWidth, kHeight);
  Frame();
  EXPECT_TRUE(ShadowObject::shadow_list.empty());
  unlisted_.push_back(s);
}

// A texture of opaque texels with see-through holes in a checker.
Texture* HoledTexture(std::vector<Texture*>& owned) {
  Texture* t = Texture::CreateTexture(8, 8, TEX_COLOUR | TEX_MASKED);
  std::vector<uint8_t> px(8 * 8 * 4);
  for (int i = 0; i < 64; ++i) {
    const bool hole = ((i % 8) / 4 + (i / 8) / 4) % 2 == 1;
    px[i * 4] = 40, px[i * 4 + 1] = 200, px[i * 4 + 2] = 90, px[i * 4 + 3] = hole ? 0 : 255;
  }
  t->BufferToTex(px.data());
  owned.push_back(t);
  return t;
}

TEST_F(ShadowSceneGlTest, MeshesDrawnAfterAPassLookAsWithoutShadows) {
  Mesh* additive = FlatCube(4, 3, 8, 120, 40, 200);
  additive->EntityBlend(BLEND_ADD);
  Mesh* masked = FlatCube(4, -3, 8, 255, 255, 255);
  masked->EntityTexture(HoledTexture(textures_));
  Mesh* coloured = Mesh::CreateCube();
  coloured->PositionEntity(-4, -4, 8);
  coloured->EntityFX(FX_FULL_BRIGHT | FX_VERTEX_COLOURS);
  Surface* cs = coloured->GetSurface(1);
  for (int v = 0; v < cs->CountVertices(); ++v) cs->VertexColor(v, 255, v * 10 % 256, 0);
  const std::vector<std::pair<int, int>> probes = {
      {96, 40}, {96, 90}, {90, 88}, {32, 96}, {28, 100}};

  const auto frames = [&] {
    std::vector<std::vector<Rgba>> seen;
    for (int f = 0; f < 3; ++f) {
      Frame();
      std::vector<Rgba> row;
      for (auto [x, y] : probes) row.push_back(PixelAt(x, y));
      seen.push_back(row);
    }
    return seen;
  };
  const auto plain = frames();
  ShadowObject* s = Shadow();
  const auto shadowed = frames();
  for (size_t f = 0; f < plain.size(); ++f) {
    for (size_t p = 0; p < probes.size(); ++p) {
      EXPECT_TRUE(RgbNear(shadowed[f][p], plain[f][p], 0)) << "frame " << f << " probe " << p;
    }
  }
  ASSERT_TRUE(RgbNear(Shadowed(), {100, 100, 100, 255}, 1));
  EXPECT_EQ(TakeGlError(), kNoError);
  s->FreeShadow();
}

TEST_F(ShadowSceneGlTest, ShadowOfASkinnedModelFollowsItsPose) {
  auto* model =
      dynamic_cast<Mesh*>(Mesh::LoadAnimMesh(SCENE3D_MODELS_DIR "/chunked/character.cmf"));
  ASSERT_NE(model, nullptr);
  ASSERT_NE(model->anim, 0);
  model->PositionEntity(-2, -4, 7);
  model->ScaleEntity(0.3f, 0.3f, 0.3f);
  caster_->HideEntity();
  ShadowObject* s = ShadowObject::CreateShadow(model);
  const auto volume = [&](float frame) {
    Animation::AnimateMesh(model, frame, 0, 220);
    Frame();
    return s->ShadowVolume.get()->vert_coords;
  };
  const std::vector<float> rest = volume(1);
  ASSERT_FALSE(rest.empty());
  // The table holds the posed corners, not the rest ones.
  const Surface& posed = *model->anim_surf_list.at(0);
  const Surface& by_index = *model->GetSurface(1);
  const ShadowTriangle& r = s->triangles[5];
  const int v = by_index.TriangleVertex(r.tri_no, 1);
  const std::vector<float> stride = volume(121);
  EXPECT_FLOAT_EQ(s->triangles[5].local_pos[1][0], posed.vert_coords[v * 3]);
  EXPECT_FLOAT_EQ(s->triangles[5].local_pos[1][2], -posed.vert_coords[v * 3 + 2]);
  EXPECT_NE(rest, stride);
  EXPECT_EQ(volume(1), rest) << "back in the first pose";
}

}  // namespace
}  // namespace shadowtest
