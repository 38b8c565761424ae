/*
 * Checks Camera against fixed numbers: the projection matrix of each mode, the viewport size taken
 * from Global::width and Global::height at creation, the six frustum planes and sphere culling,
 * CameraProject before and after a render, and copying. Cameras come from Camera::CreateCamera,
 * which the checks show joins Camera::cam_list and hangs under Global::root_ent. FreeEntity takes
 * a camera off that list. CameraProject writes its result to the static Camera::projected_x,
 * projected_y and projected_z, so each check reads them straight after the call. The CameraGlTest
 * cases run with a GL context and check what Update loads into the GL: the projection and
 * modelview matrices, the buffer clears, fog and the viewport.
 */
#include "engine/core/camera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "engine/core/global.h"
#include "engine/core/mesh.h"
#include "engine/core/pivot.h"
#include "engine/spatial/pick.h"
#include "support/gl_context.h"

namespace {

// An absolute tolerance for matrix elements and window places of ordinary size. Checks on larger
// numbers, such as the far plane's 1000 or a point near the far end, use looser ones.
constexpr float kCameraTol = 1e-4f;

// One projection mode and the 16 proj_mat elements expected for it. They are in the order
// glGetFloatv returns GL_PROJECTION_MATRIX, since the GL checks compare the two index for index.
struct ProjCase {
  int mode;
  float expected[16];
};

// The default camera (640 x 480, zoom 1, range 1..1000): 90 degrees across, aspect 4/3.
const ProjCase kProjCases[] = {
    {1, {1, 0, 0, 0, 0, 4.0f / 3, 0, 0, 0, 0, -1001.0f / 999, -1, 0, 0, -2000.0f / 999, 0}},
    {2, {1, 0, 0, 0, 0, 4.0f / 3, 0, 0, 0, 0, -2.0f / 999, 0, 0, 0, -1001.0f / 999, 1}},
};

// Mode 1 gives a perspective frustum. Element 10 is -(far+near)/(far-near) = -1001/999 and element
// 14 is -2*far*near/(far-near) = -2000/999. Mode 2 gives an orthographic box, with -2/999 and
// -1001/999 in those places and a 1 in the last element. Element 5 is 640/480 = 4/3 in both.
TEST(CameraTest, DefaultProjectionMatrixNumbers) {
  for (const ProjCase& c : kProjCases) {
    Camera* cam = Camera::CreateCamera();
    cam->CameraProjMode(c.mode);
    for (int i = 0; i < 16; ++i) {
      EXPECT_NEAR(cam->proj_mat[i], c.expected[i], kCameraTol)
          << "mode " << c.mode << " element " << i;
    }
    cam->FreeEntity();
  }
}

// Mode 7 is neither known mode. Zoom 2 would make element 0 equal 2 if the matrix were rebuilt, so
// the expected 1 shows that nothing rebuilds it after an unknown mode.
TEST(CameraTest, UnknownProjModeKeepsTheMatrix) {
  Camera* cam = Camera::CreateCamera();
  cam->CameraProjMode(7);
  cam->CameraZoom(2);
  EXPECT_NEAR(cam->proj_mat[0], 1.0f, kCameraTol);
  cam->FreeEntity();
}

// The first camera is made before the size changes and keeps 640 x 480; only cameras made
// afterwards take 800 x 600. Both cameras are counted under the root entity and in cam_list.
TEST(CameraTest, DefaultsFollowTheGraphicsSizeAtCreation) {
  Camera* before = Camera::CreateCamera();
  Global::width = 800;
  Global::height = 600;
  Camera* after = Camera::CreateCamera();
  EXPECT_EQ(before->vwidth, 640);
  EXPECT_EQ(before->vheight, 480);
  EXPECT_EQ(after->vwidth, 800);
  EXPECT_EQ(after->vheight, 600);
  EXPECT_EQ(after->class_name, "Camera");
  EXPECT_EQ(after->parent, nullptr);
  EXPECT_EQ(Global::root_ent->CountChildren(), 2);
  EXPECT_EQ(Camera::cam_list.size(), 2);
}

// Each row holds a, b, c and d of a unit-normal plane, positive on the inside, and is evaluated at
// the engine point with z negated. The point (0,0,5) is (0,0,-5) there, which puts it -1*(-5) - 1
// = 4 inside the near plane. The side planes pass through the eye. b normalises (0, 4/3, -1), the
// normal of a vertical half-angle whose cotangent is element 5.
TEST(CameraTest, FrustumPlanesInOrderRightLeftBottomTopFarNear) {
  Camera* cam = Camera::CreateCamera();
  cam->ExtractFrustum();
  const float s = 1.0f / std::sqrt(2.0f);
  const float b = 1.0f / std::sqrt(1.0f + 16.0f / 9.0f);
  const float expected[6][4] = {
      {-s, 0, -s, 0},             // right
      {s, 0, -s, 0},              // left
      {0, 4.0f / 3 * b, -b, 0},   // bottom
      {0, -4.0f / 3 * b, -b, 0},  // top
      {0, 0, 1, 1000},            // far
      {0, 0, -1, -1},             // near
  };
  for (int p = 0; p < 6; ++p) {
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(cam->frustum[p][k], expected[p][k], 1e-3f) << "plane " << p << " part " << k;
    }
  }
}

// Take wide_left at (-6,0,5). It is (-6,0,-5) in plane terms, so the left plane gives s*(-6) -
// s*(-5) = -0.707, just outside. A radius of 2 reaches back across the plane and the entity counts
// as in view. A radius of 0.5 does not, and the result is 0.
TEST(CameraTest, EntityInFrustumOfPivots) {
  Camera* cam = Camera::CreateCamera();
  Pivot* behind = Pivot::CreatePivot();
  behind->PositionEntity(0, 0, -5);
  Pivot* ahead = Pivot::CreatePivot();
  ahead->PositionEntity(0, 0, 5);
  ahead->cull_radius = -1;
  Pivot* wide_left = Pivot::CreatePivot();
  wide_left->PositionEntity(-6, 0, 5);
  wide_left->cull_radius = 2;  // the sphere crosses the left plane
  EXPECT_EQ(cam->EntityInFrustum(behind), 0.0f);
  EXPECT_NEAR(cam->EntityInFrustum(ahead), 5.0f, kCameraTol);  // 4 inside the near plane, plus r
  EXPECT_GT(cam->EntityInFrustum(wide_left), 0.0f);
  wide_left->cull_radius = 0.5f;
  EXPECT_EQ(cam->EntityInFrustum(wide_left), 0.0f);
}

// Before any render, the projection uses the camera's own 60 x 40 viewport. The results fit x =
// window x - vx and y = vy + vheight - window y. The centre lands on window (40, 40) and gives
// (30, 20). A point half-way to the right and top edges lands on (55, 50) and gives (45, 10).
TEST(CameraTest, ProjectBeforeTheFirstRenderUsesTheOwnViewport) {
  Camera* cam = Camera::CreateCamera();
  cam->CameraViewport(10, 20, 60, 40);
  cam->CameraProject(0, 0, 10);
  EXPECT_NEAR(Camera::projected_x, 30, kCameraTol);
  EXPECT_NEAR(Camera::projected_y, 20, kCameraTol);
  // Half-way to the right edge and the top edge at distance 10 (aspect 1.5).
  cam->CameraProject(5, 10.0f / 3, 10);
  EXPECT_NEAR(Camera::projected_x, 45, 1e-3f);
  EXPECT_NEAR(Camera::projected_y, 10, 1e-3f);
}

// Only the point's place relative to the camera matters: 50 units straight ahead of the moved
// camera lands on the centre of the default 640 x 480 viewport.
TEST(CameraTest, ProjectFollowsTheCameraPlace) {
  Camera* cam = Camera::CreateCamera();
  cam->PositionEntity(100, 0, 0);
  cam->CameraProject(100, 0, 50);
  EXPECT_NEAR(Camera::projected_x, 320, 1e-3f);
  EXPECT_NEAR(Camera::projected_y, 240, 1e-3f);
}

// A point level with the eye has window place (0,0), and the same mapping turns that into 0 - 10 =
// -10 and 20 + 40 - 0 = 60.
TEST(CameraTest, PointInTheCameraPlaneProjectsToZeros) {
  Camera* cam = Camera::CreateCamera();
  cam->CameraViewport(10, 20, 60, 40);
  cam->CameraProject(3, 0, 0);
  EXPECT_EQ(Camera::projected_x, -10);
  EXPECT_EQ(Camera::projected_y, 60);
  EXPECT_EQ(Camera::projected_z, 0);
}

// Points far out, near the eye's plane or not numbers at all: the projected values are
// numbers, held to float's range, and 0 for a point that has no window place.
TEST(CameraTest, ProjectOfPointsAtTheEdgesGivesNumbers) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  constexpr float kMost = std::numeric_limits<float>::max();
  struct Case {
    float x, y, z;
    bool placed;  // false: the point has no window place, and projects to zeros
  };
  // The first five points are extreme but finite, so each still has a window place. Infinity, NaN
  // and -infinity in z have none.
  const Case cases[] = {
      {kMost, 0, 10, true},          {0, kMost, 10, true},     {kMost, kMost, 1e-30f, true},
      {0, 0, kMost, true},           {1e30f, 0, 1e-30f, true}, {kInf, 0, 10, false},
      {std::nanf(""), 0, 10, false}, {0, 0, -kInf, false},
  };
  Camera* cam = Camera::CreateCamera();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.z);
    cam->CameraProject(c.x, c.y, c.z);
    EXPECT_TRUE(std::isfinite(Camera::projected_x));
    EXPECT_TRUE(std::isfinite(Camera::projected_y));
    EXPECT_TRUE(std::isfinite(Camera::projected_z));
    // Points that have a place only need finite results; the ones without a place must give 0 as
    // the depth.
    if (!c.placed) {
      EXPECT_EQ(Camera::projected_z, 0.0f);
    }
  }
  // A point far to the side must give the float maximum, held there rather than turned into
  // infinity.
  cam->CameraProject(kMost, 0, 10);
  EXPECT_EQ(Camera::projected_x, kMost);
}

// Colours are stored from 0 to 1, so 255 becomes 1.0. CameraClsMode(0, 1) leaves cls_color at 0.
// The copy joins cam_list, and freeing the original leaves the copy as its only entry.
TEST(CameraTest, CopyCarriesSettingsAndJoinsTheList) {
  Camera* cam = Camera::CreateCamera();
  cam->CameraViewport(1, 2, 30, 40);
  cam->CameraClsColor(255, 0, 0);
  cam->CameraClsMode(0, 1);
  cam->CameraRange(2, 50);
  cam->CameraZoom(2);
  cam->CameraFogMode(1);
  cam->CameraFogColor(0, 255, 0);
  cam->CameraFogRange(5, 6);
  Camera* copy = cam->CopyEntity();
  EXPECT_EQ(Camera::cam_list.size(), 2);
  EXPECT_EQ(copy->vwidth, 30);
  EXPECT_EQ(copy->cls_r, 1.0f);
  EXPECT_EQ(copy->cls_color, 0);
  EXPECT_EQ(copy->range_far, 50);
  EXPECT_EQ(copy->zoom, 2);
  EXPECT_EQ(copy->fog_g, 1.0f);
  EXPECT_EQ(copy->fog_range_far, 6);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(copy->proj_mat[i], cam->proj_mat[i]);
  cam->FreeEntity();
  EXPECT_EQ(Camera::cam_list.size(), 1);
  EXPECT_EQ(Camera::cam_list.front(), copy);
}

using CameraGlTest = testsupport::GlTest;

// Zoom 1.5 makes the matrix differ from the default, so a match shows that Update loads what
// proj_mat holds and does not load a matrix built separately.
TEST_F(CameraGlTest, UpdateLoadsTheProjectionItComputes) {
  for (int mode : {1, 2}) {
    Camera* cam = Camera::CreateCamera();
    cam->CameraViewport(0, 0, kWidth, kHeight);
    cam->CameraZoom(1.5f);
    cam->CameraProjMode(mode);
    cam->Update();
    GLfloat gl[16];
    glGetFloatv(GL_PROJECTION_MATRIX, gl);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(gl[i], cam->proj_mat[i], 1e-4f) << mode << " " << i;
    cam->FreeEntity();
  }
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The camera is moved and turned so the matrix is not trivial. Its world matrix times the loaded
// modelview must be the identity. A matrix and its inverse give the identity in either order, so
// the order Multiply2 uses does not matter here.
TEST_F(CameraGlTest, ViewMatrixIsTheInverseOfThePlace) {
  Camera* cam = Camera::CreateCamera();
  cam->CameraViewport(0, 0, kWidth, kHeight);
  cam->PositionEntity(1, 2, 3);
  cam->TurnEntity(0, 30, 0);
  cam->Update();
  GLfloat gl[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, gl);
  Matrix both = cam->mat;
  Matrix view;
  std::copy(gl, gl + 16, &view.grid[0][0]);
  both.Multiply2(view);
  const Matrix identity;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(both.grid[i][j], identity.grid[i][j], 1e-5f);
  }
}

// The two arguments given to CameraClsMode, and whether the colour and the depth at a test pixel
// should be cleared by Update.
struct ClsCase {
  int color, zbuffer;
  bool colour_cleared;
  bool depth_cleared;
};

// Each case first fills the buffers with blue and depth 0.25. It then sets the clear depth back to
// 1.0, so a depth clear made during Update reads 1.0 and tells itself apart from 0.25. Pixel (5,5)
// lies inside the full-window viewport.
TEST_F(CameraGlTest, ClearModes) {
  const ClsCase cases[] = {
      {1, 1, true, true}, {1, 0, true, false}, {0, 1, false, true}, {0, 0, false, false}};
  Camera* cam = Camera::CreateCamera();
  cam->CameraViewport(0, 0, kWidth, kHeight);
  cam->CameraClsColor(255, 0, 0);
  for (const ClsCase& c : cases) {
    glClearColor(0, 0, 1, 1);
    glClearDepth(0.25);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearDepth(1.0);
    cam->CameraClsMode(c.color, c.zbuffer);
    cam->Update();
    const testsupport::Rgba want =
        c.colour_cleared ? testsupport::Rgba{255, 0, 0, 255} : testsupport::Rgba{0, 0, 255, 255};
    EXPECT_TRUE(testsupport::ColourNear(testsupport::PixelAt(5, 5), want, 2))
        << c.color << c.zbuffer;
    GLfloat d = 0;
    glReadPixels(5, 5, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &d);
    EXPECT_NEAR(d, c.depth_cleared ? 1.0f : 0.25f, 1e-3f) << c.color << c.zbuffer;
  }
}

// Fog is GL state shared by all cameras, so it follows whichever camera ran Update last. The foggy
// camera enables it and sets the end to 20; the clear camera's Update turns it off again, and
// Global::fog_enabled goes with it.
TEST_F(CameraGlTest, FogStateFollowsTheLastCamera) {
  Camera* foggy = Camera::CreateCamera();
  foggy->CameraFogMode(1);
  foggy->CameraFogRange(10, 20);
  Camera* clear = Camera::CreateCamera();
  foggy->Update();
  EXPECT_EQ(Global::fog_enabled, 1);
  EXPECT_TRUE(glIsEnabled(GL_FOG));
  GLfloat end = 0;
  glGetFloatv(GL_FOG_END, &end);
  EXPECT_EQ(end, 20);
  clear->Update();
  EXPECT_EQ(Global::fog_enabled, 0);
  EXPECT_FALSE(glIsEnabled(GL_FOG));
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Settings at the edges are kept as given, while the projection is built from values the GL
// takes: no pass leaves a GL error, the matrix the GL holds is proj_mat, and the queries give
// numbers. A cube straight ahead within what the camera reaches is picked at the centre and
// is in view; with a range that holds nothing, neither; an empty viewport picks nothing.
TEST_F(CameraGlTest, SettingsAtTheEdgesGiveAProjectionTheGlTakes) {
  // Static, so the captureless lambdas in the table can name these constants while still
  // converting to plain function pointers.
  static constexpr float kInf = std::numeric_limits<float>::infinity();
  static constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
  // kUnasked: far and near so far apart that the float matrix cannot tell the far plane from
  // infinity, nor a pick's line end from the eye; only the numbers are checked.
  enum class Sees { kCube, kNothing, kNoPick, kUnasked };
  struct Case {
    const char* what;
    void (*set)(Camera&);
    Sees perspective, orthographic;
  };
  const Case cases[] = {
      {"range 0 to 0", [](Camera& c) { c.CameraRange(0, 0); }, Sees::kNothing, Sees::kNothing},
      {"range 5 to 5", [](Camera& c) { c.CameraRange(5, 5); }, Sees::kNothing, Sees::kNothing},
      {"near 0", [](Camera& c) { c.CameraRange(0, 1000); }, Sees::kCube, Sees::kCube},
      {"near below 0", [](Camera& c) { c.CameraRange(-3, 1000); }, Sees::kCube, Sees::kCube},
      {"near -inf", [](Camera& c) { c.CameraRange(-kInf, 1000); }, Sees::kCube, Sees::kUnasked},
      {"no near", [](Camera& c) { c.CameraRange(kNan, 1000); }, Sees::kCube, Sees::kCube},
      {"far infinite", [](Camera& c) { c.CameraRange(1, kInf); }, Sees::kCube, Sees::kCube},
      {"no far", [](Camera& c) { c.CameraRange(1, kNan); }, Sees::kCube, Sees::kCube},
      {"far behind", [](Camera& c) { c.CameraRange(1, -10); }, Sees::kNothing, Sees::kNothing},
      {"far before near", [](Camera& c) { c.CameraRange(100, 2); }, Sees::kCube, Sees::kCube},
      {"zoom infinite", [](Camera& c) { c.CameraZoom(kInf); }, Sees::kCube, Sees::kCube},
      {"zoom -infinite", [](Camera& c) { c.CameraZoom(-kInf); }, Sees::kCube, Sees::kCube},
      {"zoom 0", [](Camera& c) { c.CameraZoom(0); }, Sees::kCube, Sees::kCube},
      {"zoom tiny", [](Camera& c) { c.CameraZoom(1e-30f); }, Sees::kCube, Sees::kCube},
      {"no zoom", [](Camera& c) { c.CameraZoom(kNan); }, Sees::kCube, Sees::kCube},
      {"viewport negative", [](Camera& c) { c.CameraViewport(0, 0, -kWidth, -kHeight); },
       Sees::kNoPick, Sees::kNoPick},
      {"viewport without width", [](Camera& c) { c.CameraViewport(0, 0, 0, kHeight); },
       Sees::kNoPick, Sees::kNoPick},
      {"viewport one pixel high", [](Camera& c) { c.CameraViewport(0, 0, kWidth, 1); }, Sees::kCube,
       Sees::kCube},
      {"viewport of the int range", [](Camera& c) { c.CameraViewport(0, 0, INT_MAX, INT_MAX); },
       Sees::kCube, Sees::kCube},
  };
  // The cube ten units ahead, with polygon picking, is what a centre pick should hit. The pivot at
  // the same place is what EntityInView is asked about, so culling is tested without mesh bounds.
  Mesh* cube = Mesh::CreateCube();
  cube->PositionEntity(0, 0, 10);
  cube->EntityPickMode(COLLIDE_POLYGON);
  Pivot* ahead = Pivot::CreatePivot();
  ahead->PositionEntity(0, 0, 10);
  for (const Case& c : cases) {
    for (const int mode : {PROJ_PERSPECTIVE, PROJ_ORTHOGRAPHIC}) {
      SCOPED_TRACE(testing::Message() << c.what << ", mode " << mode);
      const Sees sees = mode == PROJ_PERSPECTIVE ? c.perspective : c.orthographic;
      Camera* cam = Camera::CreateCamera();
      cam->CameraViewport(0, 0, kWidth, kHeight);
      cam->CameraProjMode(mode);
      c.set(*cam);
      // Whatever the edge setting, every element the camera computed must be finite before the GL
      // sees it.
      EXPECT_TRUE(std::all_of(std::begin(cam->proj_mat), std::end(cam->proj_mat),
                              [](float v) { return std::isfinite(v); }));

      // Worked out in float, so huge and negative viewports give a centre without int arithmetic.
      const float cx = static_cast<float>(cam->vx) + static_cast<float>(cam->vwidth) / 2;
      const float cy = static_cast<float>(cam->vy) + static_cast<float>(cam->vheight) / 2;
      Entity* picked = Pick::CameraPick(cam, cx, cy);
      if (sees != Sees::kUnasked) {
        EXPECT_EQ(picked, sees == Sees::kCube ? cube : nullptr);
      }

      cam->Update();
      EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
      GLfloat gl[16];
      glGetFloatv(GL_PROJECTION_MATRIX, gl);
      for (int i = 0; i < 16; ++i) {
        // The tolerance grows with the element, because a range such as 1 to infinity gives large
        // entries.
        EXPECT_NEAR(gl[i], cam->proj_mat[i], 1e-4f * std::max(1.0f, std::fabs(gl[i]))) << i;
      }
      cam->CameraProject(0, 0, 10);
      EXPECT_TRUE(std::isfinite(Camera::projected_x));
      EXPECT_TRUE(std::isfinite(Camera::projected_y));
      EXPECT_TRUE(std::isfinite(Camera::projected_z));
      const float in_view = cam->EntityInView(ahead);
      EXPECT_TRUE(std::isfinite(in_view));
      if (sees == Sees::kCube) {
        EXPECT_GT(in_view, 0.0f);
      } else if (sees == Sees::kNothing) {
        EXPECT_EQ(in_view, 0.0f);
      }
      cam->FreeEntity();
    }
  }
}

// The frustum and perspective set-ups may be called from outside with any values: the GL
// still gets a box it takes.
TEST_F(CameraGlTest, FrustumSetUpsCalledWithAnyValuesLeaveNoGlError) {
  // Each box goes to accFrustum and to accPerspective in both modes. The boxes include empty
  // widths and heights, equal near and far, negative ranges, NaN, infinities and 1e300-scale
  // values. After every call the GL error flag must be clear.
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
  struct Box {
    double left, right, bottom, top, near_range, far_range;
  };
  const Box boxes[] = {
      {0, 0, 0, 0, 0, 0},
      {-1, 1, -1, 1, 5, 5},
      {1, 1, -1, 1, 1, 10},
      {-1, 1, 2, 2, 1, 10},
      {-1, 1, -1, 1, -1, -10},
      {kNan, kNan, kNan, kNan, kNan, kNan},
      {-kInf, kInf, -kInf, kInf, 0, kInf},
      {1e300, 1e300, -1e-300, 1e-300, 1e-300, 1e300},
  };
  Camera* cam = Camera::CreateCamera();
  for (const int mode : {PROJ_PERSPECTIVE, PROJ_ORTHOGRAPHIC}) {
    cam->CameraProjMode(mode);
    for (const Box& b : boxes) {
      SCOPED_TRACE(testing::Message()
                   << "mode " << mode << ": " << b.left << " " << b.right << " " << b.bottom << " "
                   << b.top << " " << b.near_range << " " << b.far_range);
      cam->accFrustum(b.left, b.right, b.bottom, b.top, b.near_range, b.far_range);
      EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
      cam->accPerspective(b.left, b.right, b.near_range, b.far_range);
      EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
    }
  }
}

// After Update, projection uses the viewport the GL holds. For 16, 32, 64, 48 the centre comes out
// as (32, 24). The looser tolerance covers a depth close to the far end. project_enabled reads 1
// after the first Update and the project call, and 0 after the next Update. Viewport keeps the
// rectangle that was given.
TEST_F(CameraGlTest, ProjectAfterARenderReadsTheGlViewport) {
  Camera* cam = Camera::CreateCamera();
  cam->CameraViewport(16, 32, 64, 48);
  cam->Update();
  cam->CameraProject(0, 0, 999);  // straight ahead near the far end
  EXPECT_NEAR(Camera::projected_x, 32, 1e-2f);
  EXPECT_NEAR(Camera::projected_y, 24, 1e-2f);
  EXPECT_EQ(cam->project_enabled, 1);
  cam->Update();
  EXPECT_EQ(cam->project_enabled, 0);
  EXPECT_EQ(cam->Viewport[0], 16);
  EXPECT_EQ(cam->Viewport[3], 48);
}

}  // namespace

namespace {

// The cube's sphere has radius sqrt(3), about 1.73. At (-6.5,0,5) the left plane gives -1.5 *
// 0.707, about -1.06, so the sphere straddles the plane. Scaled by 0.25 the radius is 0.43, and
// the cube drops out of view. The offset cube's bounds centre on 20 - 10 = 10 ahead even though
// the entity itself sits behind the eye.
TEST(CameraMeshTest, MeshSphereComesFromItsBoundsAndScale) {
  Camera* cam = Camera::CreateCamera();
  Mesh* cube = Mesh::CreateCube();  // -1..1: cull radius sqrt(3)
  cube->PositionEntity(-6.5f, 0, 5);
  EXPECT_GT(cam->EntityInView(cube), 0.0f);  // straddles the left plane
  cube->ScaleEntity(0.25f, 0.25f, 0.25f);
  EXPECT_EQ(cam->EntityInView(cube), 0.0f);
  Mesh* offset = Mesh::CreateCube();
  offset->PositionMesh(0, 0, 20);  // the bounds' centre, not the entity's place, is tested
  offset->PositionEntity(0, 0, -10);
  EXPECT_GT(cam->EntityInView(offset), 0.0f);
}

}  // namespace
