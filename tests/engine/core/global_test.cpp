/*
 * Tests the process-wide Global settings and the world calls built on them: the start values and
 * ResetSettings, AmbientLight scaling, one collision rule per type pair, parsing of GL version
 * strings, ClearWorld emptying every entity, camera, light, pick and collision list while keeping
 * the root pivot, and RenderWorld sorting cameras by order. The plain TEST cases work only on
 * static lists and fields. The GlobalGlTest cases run under testsupport::GlTest, which gives a
 * live GL context, TakeGlError and pixel reads, so Graphics3D state and the drawn colours can be
 * checked.
 */
#include "engine/core/global.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/camera.h"
#include "engine/core/light.h"
#include "engine/core/pick_list.h"
#include "engine/core/pivot.h"
#include "engine/core/texture.h"
#include "support/gl_context.h"

namespace {

// Shared by StartValues and the reset test so the defaults are listed once; each value here
// differs from what the reset test sets, so a field that ResetSettings skips fails here.
void ExpectStartValues() {
  EXPECT_EQ(Global::width, 640);
  EXPECT_EQ(Global::height, 480);
  EXPECT_EQ(Global::Mode, 0);
  EXPECT_EQ(Global::depth, 0);
  EXPECT_EQ(Global::rate, 0);
  EXPECT_EQ(Global::ambient_red, 0.5f);
  EXPECT_EQ(Global::ambient_green, 0.5f);
  EXPECT_EQ(Global::ambient_blue, 0.5f);
  EXPECT_EQ(Global::ambient_shader.get(), nullptr);
  EXPECT_EQ(Global::vbo_enabled, 1);
  EXPECT_EQ(Global::vbo_min_tris, 0);
  EXPECT_EQ(Global::Shadows_enabled, 0);
  EXPECT_EQ(Global::anim_speed, 1.0f);
  EXPECT_EQ(Global::fog_enabled, 0);
  EXPECT_EQ(Global::alpha_enable, -1);
  EXPECT_EQ(Global::blend_mode, -1);
  EXPECT_EQ(Global::fx1, -1);
  EXPECT_EQ(Global::fx2, -1);
  EXPECT_EQ(Global::camera_in_use, nullptr);
}

TEST(GlobalTest, StartValues) { ExpectStartValues(); }

// Every field that ExpectStartValues checks is moved off its start value first, camera_in_use
// included, so a reset back to nullptr is visible; the root pivot must be the same object
// afterwards.
TEST(GlobalTest, ResetSettingsPutsBackTheStartValues) {
  Pivot* root = Global::root_ent;
  Camera* cam = Camera::CreateCamera();
  Global::width = 800, Global::height = 600;
  Global::Mode = 1, Global::depth = 32, Global::rate = 60;
  // Moves red to 1.0 and green and blue to 0.0, away from the 0.5 start values.
  Global::AmbientLight(255, 0, 0);
  Global::vbo_enabled = 0, Global::vbo_min_tris = 12;
  Global::Shadows_enabled = 1;
  Global::anim_speed = 1.5f;
  Global::fog_enabled = 1;
  Global::camera_in_use = cam;
  Global::alpha_enable = 0, Global::blend_mode = 0, Global::fx1 = 1, Global::fx2 = 0;
  Global::ResetSettings();
  ExpectStartValues();
  EXPECT_EQ(Global::root_ent, root);
}

// Inputs are 0..255 and are divided down to 0..1: 255 gives 1.0, 0 gives 0.0 and 127.5 gives 0.5,
// compared with EXPECT_FLOAT_EQ to allow rounding in the scale.
TEST(GlobalTest, AmbientLightScalesTo0To1) {
  Global::AmbientLight(255, 0, 127.5f);
  EXPECT_EQ(Global::ambient_red, 1.0f);
  EXPECT_EQ(Global::ambient_green, 0.0f);
  EXPECT_FLOAT_EQ(Global::ambient_blue, 0.5f);
}

// The first two calls share the pair (1,2), and the second one's method and response take the
// first slot instead of adding a rule; (2,1) is a different pair because order matters, so four
// calls leave three rules.
TEST(GlobalTest, CollisionRulesAreUniquePerTypePair) {
  Global::Collisions(1, 2, 2, 1);
  Global::Collisions(1, 2, 1, 3);
  Global::Collisions(2, 1, 3, 2);
  Global::Collisions(1, 3, 2, 2);
  // Kept as a reference to the static list, so the same name shows it empty after ClearCollisions.
  const std::vector<CollisionRule*>& rules = CollisionRule::collision_list;
  ASSERT_EQ(rules.size(), 3u);
  const int expected[3][4] = {{1, 2, 1, 3}, {2, 1, 3, 2}, {1, 3, 2, 2}};
  for (size_t i = 0; i < rules.size(); ++i) {
    EXPECT_EQ(rules[i]->src_type, expected[i][0]);
    EXPECT_EQ(rules[i]->dst_type, expected[i][1]);
    EXPECT_EQ(rules[i]->method, expected[i][2]);
    EXPECT_EQ(rules[i]->response, expected[i][3]);
  }
  Global::ClearCollisions();
  EXPECT_TRUE(rules.empty());
}

// Only the leading major.minor is read: "1.4.2 Mesa" gives 1.4, a bare "3" gives 3.0, and empty
// text, text that starts with a word, or null give 0.0.
TEST(GlobalTest, ParseGlVersion) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"1.4.2 Mesa", 1.4},
      {"1.5", 1.5},
      {"2.1 Mesa 22.3.6", 2.1},
      {"4.5 (Compatibility Profile) Mesa 22.3.6", 4.5},
      {"3", 3.0},
      {"", 0.0},
      {"OpenGL ES 3.2", 0.0},
      {nullptr, 0.0},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(Global::ParseGlVersion(c.text), c.value, 1e-12) << (c.text ? c.text : "null");
  }
  // A three-part version must stay below 1.5 rather than be read as a larger number.
  EXPECT_LT(Global::ParseGlVersion("1.4.0"), 1.5);
}

// Fills every list that ClearWorld must empty: child pivots, a camera, a light, an animation,
// collision type 4, a pick mode, a collision rule and camera_in_use.
TEST(GlobalTest, ClearWorldKeepsTheRoot) {
  Pivot* root = Global::root_ent;
  Pivot* top = Pivot::CreatePivot();
  Pivot::CreatePivot(top);
  Camera* cam = Camera::CreateCamera(top);
  Light::CreateLight(2);
  cam->Animate(1, 1, 0, 0);
  cam->EntityType(4);
  cam->EntityPickMode(1);
  Global::Collisions(4, 5, 1, 1);
  Global::camera_in_use = cam;
  // Only the first flag is set; the texture test below shows the third flag emptying
  // Texture::tex_list.
  Global::ClearWorld(1, 0, 0);
  EXPECT_EQ(Global::root_ent, root);
  EXPECT_EQ(root->CountChildren(), 0);
  EXPECT_TRUE(Entity::entity_list.empty());
  EXPECT_TRUE(Entity::animate_list.empty());
  EXPECT_TRUE(Entity::collision_type_lists[4].empty());
  EXPECT_TRUE(PickList::ent_list.empty());
  EXPECT_TRUE(Camera::cam_list.empty());
  EXPECT_TRUE(Light::light_list.empty());
  EXPECT_EQ(Light::no_lights, 0);
  EXPECT_TRUE(CollisionRule::collision_list.empty());
  EXPECT_EQ(Global::camera_in_use, nullptr);
  // The kept root must still take new top-level entities as their parent.
  Pivot* after = Pivot::CreatePivot();
  EXPECT_EQ(after->GetParent(), root);
  EXPECT_EQ(root->CountChildren(), 1);
}

// b has order 5, d has 1, and a and c keep the default; the expected list b, d, a, c puts higher
// orders first and keeps creation order among equals, and three frames check that repeated sorts
// do not reshuffle it.
TEST(GlobalTest, RenderWorldSortsCamerasStablyByOrder) {
  Camera* a = Camera::CreateCamera();
  Camera* b = Camera::CreateCamera();
  Camera* c = Camera::CreateCamera();
  Camera* d = Camera::CreateCamera();
  b->EntityOrder(5);
  d->EntityOrder(1);
  for (int frame = 0; frame < 3; ++frame) {
    Global::RenderWorld();
    const std::vector<Camera*> want = {b, d, a, c};
    std::vector<Camera*> got;
    for (Camera* cam : Camera::cam_list) got.push_back(cam);
    EXPECT_EQ(got, want) << "frame " << frame;
    // camera_in_use ends as the last camera in the sorted list.
    EXPECT_EQ(Global::camera_in_use, c);
  }
}

using GlobalGlTest = testsupport::GlTest;

// Checks the GL state Graphics3D sets: the listed capabilities on, one-sided lighting, GL_LEQUAL
// depth test, and the 0.5 start ambient with alpha 1 in the light model.
TEST_F(GlobalGlTest, Graphics3DLeavesNoGlError) {
  Global::Graphics3D();
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
  for (GLenum cap : {GL_LIGHTING, GL_DEPTH_TEST, GL_FOG, GL_CULL_FACE, GL_SCISSOR_TEST,
                     GL_NORMALIZE, GL_VERTEX_ARRAY, GL_COLOR_ARRAY, GL_NORMAL_ARRAY}) {
    EXPECT_TRUE(glIsEnabled(cap)) << cap;
  }
  GLint two_side = 1, depth_func = 0;
  glGetIntegerv(GL_LIGHT_MODEL_TWO_SIDE, &two_side);
  glGetIntegerv(GL_DEPTH_FUNC, &depth_func);
  EXPECT_EQ(two_side, 0);
  EXPECT_EQ(depth_func, GL_LEQUAL);
  GLfloat ambient[4];
  glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient);
  EXPECT_EQ(ambient[0], 0.5f);
  EXPECT_EQ(ambient[3], 1.0f);
  EXPECT_EQ(Global::vbo_enabled, 1);  // Mesa offers far more than 1.5
  // A second call must not add a second default filter rule, the one with empty text and flags 9.
  Global::Graphics3D();
  int default_filters = 0;
  for (const TextureFilterRule& rule : Texture::filter_list) {
    // Adds one for each rule that matches, since the bool converts to 0 or 1.
    default_filters += rule.Text.empty() && rule.flags == 9;
  }
  EXPECT_EQ(default_filters, 1);
  Texture* t = Texture::CreateTexture(4, 4, 0);
  // A texture made with flags 0 still gets the 9 bits from that default filter.
  EXPECT_EQ(t->flags & 9, 9);
}

// All three cameras cover the whole window; blue hangs under a hidden pivot, so it must not clear
// the window even though it is last in the list and becomes camera_in_use.
TEST_F(GlobalGlTest, HiddenCameraDoesNotRenderAndTheLastVisibleWins) {
  Global::Graphics3D();
  Camera* red = Camera::CreateCamera();
  red->CameraViewport(0, 0, kWidth, kHeight);
  red->CameraClsColor(255, 0, 0);
  Camera* green = Camera::CreateCamera();
  green->CameraViewport(0, 0, kWidth, kHeight);
  green->CameraClsColor(0, 255, 0);
  Pivot* hider = Pivot::CreatePivot();
  Camera* blue = Camera::CreateCamera(hider);
  blue->CameraViewport(0, 0, kWidth, kHeight);
  blue->CameraClsColor(0, 0, 255);
  hider->HideEntity();
  // Turns on the shadow pass with no shadow objects, which must still leave no GL error at the
  // end.
  Global::Shadows_enabled = 1;
  Global::RenderWorld();
  // With equal orders green is drawn after red, so green fills the pixel.
  EXPECT_TRUE(testsupport::ColourNear(testsupport::PixelAt(64, 64), {0, 255, 0, 255}, 2));
  EXPECT_EQ(Global::camera_in_use, blue);
  red->EntityOrder(-1);  // now drawn last
  Global::RenderWorld();
  EXPECT_TRUE(testsupport::ColourNear(testsupport::PixelAt(64, 64), {255, 0, 0, 255}, 2));
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A texture dropped from tex_list by ClearWorld must stay readable while an entity's brush or a
// free-standing brush still refers to it.
TEST_F(GlobalGlTest, ClearWorldWithTexturesLeavesBrushesUsable) {
  Texture* tex = Texture::LoadTexture(SCENE3D_MODELS_DIR "/chunked/character.png");
  ASSERT_NE(tex, nullptr);
  const int width = tex->width, height = tex->height;
  ASSERT_GT(width, 0);
  Pivot* keeper = Pivot::CreatePivot();
  keeper->EntityTexture(tex);
  Brush* brush = Brush::CreateBrush();
  brush->BrushTexture(tex);
  ASSERT_FALSE(Texture::tex_list.empty());
  Global::ClearWorld(0, 0, 1);
  EXPECT_TRUE(Texture::tex_list.empty());
  ASSERT_NE(keeper->brush.tex[0], nullptr);
  EXPECT_EQ(keeper->brush.tex[0]->width, width);
  // Entities are cleared this time as well; the separate brush must still read the texture's
  // height.
  Global::ClearWorld(1, 1, 1);
  EXPECT_EQ(brush->GetBrushTexture(0)->height, height);
  Brush::FreeBrush(brush);
}

}  // namespace
