/*
 * Tests the entity debug overlay. The fixture records each line of text the overlay would draw,
 * with its screen position, and turns keypad hits into press-and-release key events before calling
 * DebugEntity once per frame. The tests check which descendant or surface is chosen and which page
 * text lands at which coordinates. They also check the state of the two debug meshes: the bounding
 * sphere and the world-space copy of the chosen surface. TDebug's counters (cno, surf_no, info,
 * show_ents) carry over between frames, so each frame's keys act on what the frame before left.
 */
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/wrapper_fixture.h"
#include "framework/input.h"
#include "support/image_files.h"

namespace {

using namespace api;

// One recorded text call: its pixel position and the exact string, so pages can be checked by
// place as well as by content.
struct Line {
  int x, y;
  std::string text;
};

// DebugEntity with its text recorded instead of drawn, and keypad hits made through the
// framework's key events.
template <class Base>
class DebugFixture : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    if (this->HasFatalFailure()) return;
    // Clears key hits left by earlier tests, so the first Frame sees only its own keys.
    framework::FlushKeys();
    // Swaps drawing for recording; the lambda captures this, so every line from DebugEntity in
    // this test goes into lines_.
    TDebug::SetTextFunction([this](int x, int y, const std::string& text) {
      lines_.push_back({x, y, text});
    });
  }
  // Flushes again so hits made here cannot reach the next test.
  void TearDown() override {
    framework::FlushKeys();
    Base::TearDown();
  }

  // One frame: the keys are hit, then DebugEntity runs.
  std::shared_ptr<TEntity> Frame(const std::shared_ptr<TEntity>& entity,
                                 std::initializer_list<int> keys = {},
                                 const std::shared_ptr<TCamera>& camera = nullptr) {
    for (int key : keys) {
      // Press then release within the same frame, so DebugEntity sees exactly one hit of each
      // listed key.
      framework::detail::OnKey(key, GLFW_PRESS);
      framework::detail::OnKey(key, GLFW_RELEASE);
    }
    // Cleared before DebugEntity runs, so At and Find see only this frame's lines.
    lines_.clear();
    return TDebug::DebugEntity(entity, camera);
  }

  // The text drawn at (x, y) in the last frame, if any.
  std::optional<std::string> At(int x, int y) const {
    // The first line recorded at that position wins; an empty optional means nothing was drawn
    // there.
    for (const Line& line : lines_) {
      if (line.x == x && line.y == y) return line.text;
    }
    return std::nullopt;
  }
  // The pointer points into lines_ and is only valid until the next Frame clears it.
  const Line* Find(const std::string& text) const {
    for (const Line& line : lines_) {
      if (line.text == text) return &line;
    }
    return nullptr;
  }

  std::vector<Line> lines_;
};

using DebugEntityTest = DebugFixture<apitest::WrapperTest>;
// Textures need a context.
using DebugPagesGlTest = DebugFixture<apitest::WrapperGlTest>;

// Under A the pre-order is B, C (B's child), then D, so cno 1, 2, 3 pick B, C, D. The fourth plus
// stays at 3 because the count is 3.
TEST_F(DebugEntityTest, KeypadPlusAndMinusWalkTheDescendantsInPreOrder) {
  auto a = TPivot::CreatePivot();
  a->NameEntity("A");
  auto b = TPivot::CreatePivot(a);
  b->NameEntity("B");
  auto c = TMesh::CreateCube(b);
  c->NameEntity("C");
  c->EntityColor(255, 0, 0);
  auto d = TPivot::CreatePivot(a);
  d->NameEntity("D");

  const struct {
    int cno;
    std::shared_ptr<TEntity> chosen;
    const char* title;
  } frames[] = {
      {1, b, "Entity: 1/3. Name: B. Class: Pivot"},
      {2, c, "Entity: 2/3. Name: C. Class: Mesh"},
      {3, d, "Entity: 3/3. Name: D. Class: Pivot"},
      {3, d, "Entity: 3/3. Name: D. Class: Pivot"},
  };
  for (const auto& f : frames) {
    EXPECT_EQ(Frame(a, {GLFW_KEY_KP_ADD}), f.chosen) << f.title;
    // cno is read after DebugEntity, so it already includes this frame's key.
    EXPECT_EQ(TDebug::cno(), f.cno);
    EXPECT_EQ(At(0, 0), f.title);
  }
  // The descendant chosen in the frame before is coloured white.
  EXPECT_FLOAT_EQ(c->brush->green(), 1);
  // Green and blue at 1 on a cube coloured red (255, 0, 0) show that C was repainted after the
  // frame that chose it.
  EXPECT_FLOAT_EQ(c->brush->blue(), 1);

  // Minus walks back 2, 1, 0 and stays at 0, where the chosen entity is A itself.
  for (int expected : {2, 1, 0, 0}) {
    Frame(a, {GLFW_KEY_KP_SUBTRACT});
    EXPECT_EQ(TDebug::cno(), expected);
  }
  EXPECT_EQ(At(0, 0), "Entity: 0/3. Name: A. Class: Pivot");
}

// With no descendants the count is 0, so plus cannot move cno and DebugEntity keeps returning the
// entity it was given.
TEST_F(DebugEntityTest, AnEntityWithoutDescendantsKeepsCnoAtZero) {
  auto leaf = TPivot::CreatePivot();
  leaf->NameEntity("leaf");
  for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(Frame(leaf, {GLFW_KEY_KP_ADD}), leaf);
  EXPECT_EQ(TDebug::cno(), 0);
  EXPECT_EQ(At(0, 0), "Entity: 0/0. Name: leaf. Class: Pivot");
  // A null entity gives null back.
  EXPECT_EQ(TDebug::DebugEntity(nullptr, nullptr), nullptr);
}

// The cube brings one surface and a second is added by hand, so multiply counts 1, 2 and then
// stays at 2.
TEST_F(DebugEntityTest, KeypadMultiplyAndDivideChooseTheSurface) {
  auto mesh = TMesh::CreateCube();
  auto second = mesh->CreateSurface();
  second->AddVertex(0, 0, 0);
  second->AddVertex(1, 0, 0);
  second->AddVertex(0, 1, 0);
  second->AddTriangle(0, 1, 2);
  // Page 2 is set directly instead of by key, so only the multiply key is hit in these frames.
  TDebug::info() = 2;
  for (int expected : {1, 2, 2}) {
    Frame(mesh, {GLFW_KEY_KP_MULTIPLY});
    EXPECT_EQ(TDebug::surf_no(), expected);
  }
  EXPECT_EQ(At(0, 80), "Surface 2/2");
  // The totals are mesh-wide: 27 = the cube's 24 vertices + 3, and 13 = 12 triangles + 1.
  EXPECT_EQ(At(0, 100), "Vertices: 3/27");
  EXPECT_EQ(At(0, 120), "Triangles: 1/13");
  EXPECT_EQ(At(0, 160), "Alpha Enabled: 0");
  EXPECT_EQ(At(0, 200), "Surf Vmin: " + std::to_string(second->vmin()));
  EXPECT_EQ(At(0, 220), "Surf Vmax: " + std::to_string(second->vmax()));
  // Three divides from 2 go down to 1 and stay there.
  for (int frame = 0; frame < 3; ++frame) Frame(mesh, {GLFW_KEY_KP_DIVIDE});
  EXPECT_EQ(TDebug::surf_no(), 1);
  EXPECT_EQ(At(0, 40), "2. Surface Info");
  EXPECT_EQ(At(0, 80), "Surface 1/2");
}

// Both frames pass a camera, so the pages can be drawn with one available.
TEST_F(DebugEntityTest, AMeshWithoutSurfacesAndANonMeshHaveTheirOwnPages) {
  auto bare = TMesh::CreateMesh();
  auto pivot = TPivot::CreatePivot();
  auto camera = TCamera::CreateCamera();
  // Starts out of range on purpose; a mesh without surfaces must reset it to 0.
  TDebug::surf_no() = 5;

  TDebug::info() = 2;
  Frame(bare, {}, camera);
  EXPECT_EQ(TDebug::surf_no(), 0);
  EXPECT_EQ(At(0, 80), "No surface");
  TDebug::info() = 3;
  Frame(bare, {}, camera);
  EXPECT_EQ(At(0, 40), "3. Brush Info");
  EXPECT_EQ(At(0, 100), "No surface");
  EXPECT_EQ(At(200, 80), "Entity Brush:");
  // The sphere is shown for a bare mesh, while the surface copy stays hidden because there is no
  // surface to copy.
  EXPECT_TRUE(TDebug::bounding_sphere()->Hidden() == 0);  // a mesh, even without surfaces
  EXPECT_EQ(TDebug::debug_mesh()->Hidden(), 1);

  TDebug::info() = 2;
  // Set to 5 again so the non-mesh path is seen to reset surf_no on its own.
  TDebug::surf_no() = 5;
  Frame(pivot, {}, camera);
  EXPECT_EQ(TDebug::surf_no(), 0);
  ASSERT_EQ(lines_.size(), 3u) << "title, the origin marker and one page line";
  EXPECT_EQ(At(0, 80), "Entity is not a mesh!");
  // No bounds centre is marked for a non-mesh, but the origin marker still is.
  EXPECT_EQ(Find("X"), nullptr);
  EXPECT_NE(Find("O"), nullptr);
  EXPECT_EQ(TDebug::bounding_sphere()->Hidden(), 1);
  EXPECT_EQ(TDebug::debug_mesh()->Hidden(), 1);
}

// When several digits are hit in one frame the highest sets info: 2 and 4 give 4, and 5 and 1 give
// 5. Values 4 and 5 both draw the page titled 3. Camera Info.
TEST_F(DebugEntityTest, KeypadDigitsChooseThePageAndTheHighestWins) {
  auto pivot = TPivot::CreatePivot();
  Frame(pivot, {GLFW_KEY_KP_2, GLFW_KEY_KP_4});
  EXPECT_EQ(TDebug::info(), 4);
  EXPECT_EQ(At(0, 40), "3. Camera Info");
  EXPECT_EQ(At(0, 80), "Camera entity not specified!");
  Frame(pivot, {GLFW_KEY_KP_3});
  EXPECT_EQ(TDebug::info(), 3);
  EXPECT_EQ(At(0, 40), "3. Brush Info");
  Frame(pivot, {GLFW_KEY_KP_5, GLFW_KEY_KP_1});
  EXPECT_EQ(TDebug::info(), 5);
  EXPECT_EQ(At(0, 40), "3. Camera Info");
  auto camera = TCamera::CreateCamera();
  Frame(pivot, {}, camera);
  ASSERT_TRUE(At(0, 80).has_value());
  // With a camera the page starts with the EntityInView result.
  EXPECT_EQ(At(0, 80)->rfind("EntityInView: ", 0), 0u) << *At(0, 80);
}

TEST_F(DebugEntityTest, ThePositionPageSnapsTinyValues) {
  auto pivot = TPivot::CreatePivot();
  // 0.00005 comes out as exactly 0 while -0.0002 is printed as it is, so the snapping cut-off lies
  // between those two sizes.
  pivot->PositionEntity(0.00005f, -0.0002f, 12.5f);
  Frame(pivot, {GLFW_KEY_KP_1});
  EXPECT_EQ(At(0, 40), "1. Entity Position Info");
  EXPECT_EQ(At(0, 80), "Global:");
  EXPECT_EQ(At(0, 100), "X: 0.00000000");
  EXPECT_EQ(At(0, 120), "Y: -0.000199999995");
  EXPECT_EQ(At(0, 140), "Z: 12.5000000");
  EXPECT_EQ(At(0, 160), "Pitch: 0.00000000");
  EXPECT_EQ(At(0, 240), "Local:");
  EXPECT_EQ(At(0, 300), "Z: 12.5000000");
  EXPECT_EQ(At(0, 360), "Roll: 0.00000000");
  // Each screen column is one stored row of the matrix; row 3 the translation.
  EXPECT_EQ(At(0, 400), "1.00000000");
  EXPECT_EQ(At(0, 420), "0.00000000");
  EXPECT_EQ(At(100, 420), "1.00000000");
  EXPECT_EQ(At(300, 400), "0.00000000");
  EXPECT_EQ(At(300, 420), "-0.000199999995");
  // The translation cell on the z row holds -12.5 for a position of 12.5, so the stored matrix has
  // z negated.
  EXPECT_EQ(At(300, 440), "-12.5000000");
  EXPECT_EQ(At(300, 460), "1.00000000");
}

TEST_F(DebugEntityTest, TheSphereCoversTheChosenMeshsBounds) {
  auto mesh = TMesh::CreateCube();
  // Bounds centre (1, 1, 1) is scaled to (2, 3, 1) and moved by (5, 0, 10), giving the expected
  // centre (7, 3, 11).
  mesh->PositionMesh(1, 1, 1);  // bounds 0..2 on each axis
  mesh->PositionEntity(5, 0, 10);
  mesh->ScaleEntity(2, 3, 1);
  Frame(mesh);
  const std::shared_ptr<TMesh>& sphere = TDebug::bounding_sphere();
  ASSERT_NE(sphere, nullptr);
  EXPECT_EQ(sphere->Hidden(), 0);
  EXPECT_NEAR(sphere->EntityX(1), 7, 1e-4f);
  EXPECT_NEAR(sphere->EntityY(1), 3, 1e-4f);
  EXPECT_NEAR(sphere->EntityZ(1), 11, 1e-4f);
  // 3 is the largest of the scale factors (2, 3, 1), so the sphere must cover the cull radius at
  // the entity's widest stretch.
  const float r = 3 * std::abs(mesh->cull_radius());
  EXPECT_GT(r, 0);
  EXPECT_NEAR(sphere->EntityScaleX(), r, 1e-4f);
  EXPECT_NEAR(sphere->EntityScaleY(), r, 1e-4f);
  EXPECT_NEAR(sphere->EntityScaleZ(), r, 1e-4f);
  EXPECT_FLOAT_EQ(sphere->brush->alpha(), 0.25f);
  EXPECT_FLOAT_EQ(sphere->brush->green(), 0);

  // Keypad 0 hides the debug meshes, and shows them again.
  Frame(mesh, {GLFW_KEY_KP_0});
  // show_ents toggles: the first hit gives 0 and the second turns the meshes back on.
  EXPECT_EQ(TDebug::show_ents(), 0);
  EXPECT_EQ(sphere->Hidden(), 1);
  EXPECT_EQ(TDebug::debug_mesh()->Hidden(), 1);
  Frame(mesh, {GLFW_KEY_KP_0});
  EXPECT_EQ(sphere->Hidden(), 0);
  EXPECT_EQ(TDebug::debug_mesh()->Hidden(), 0);
}

// The camera sits 10 units back looking along +z at the origin, with a 200-pixel square viewport.
TEST_F(DebugEntityTest, TheMarkersGoToTheBoundsCentreAndTheOrigin) {
  auto camera = TCamera::CreateCamera();
  camera->CameraViewport(0, 0, 200, 200);
  camera->PositionEntity(0, 0, -10);
  auto mesh = TMesh::CreateCube();
  mesh->PositionMesh(0, 2, 0);
  mesh->PositionEntity(2, 0, 0);
  Frame(mesh, {}, camera);
  const Line* x = Find("X");
  const Line* o = Find("O");
  ASSERT_NE(x, nullptr);
  ASSERT_NE(o, nullptr);
  // A quarter turn of view across 200 pixels: 10 pixels per unit at distance 10.
  EXPECT_NEAR(x->x, 120, 1);
  // Bounds centre (2, 2, 0) gives x = 100 + 2 * 10 = 120 and y = 100 - 2 * 10 = 80. The entity
  // origin (2, 0, 0) gives (120, 100).
  EXPECT_NEAR(x->y, 80, 1);
  EXPECT_NEAR(o->x, 120, 1);
  EXPECT_NEAR(o->y, 100, 1);
}

TEST_F(DebugEntityTest, TheSurfaceCopyIsInWorldSpace) {
  auto mesh = TMesh::CreateMesh();
  auto surface = mesh->CreateSurface();
  surface->AddVertex(0, 0, 0);
  surface->AddVertex(1, 0, 0);
  surface->AddVertex(0, 1, 0);
  surface->AddTriangle(0, 1, 2);
  mesh->PositionEntity(10, 20, 30);
  Frame(mesh);
  const std::shared_ptr<TMesh>& copy = TDebug::debug_mesh();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Hidden(), 0);
  // Order -99 and half alpha in red set the copy apart from the mesh it shows.
  EXPECT_EQ(copy->order(), -99);
  EXPECT_FLOAT_EQ(copy->brush->alpha(), 0.5f);
  EXPECT_FLOAT_EQ(copy->brush->red(), 1);
  EXPECT_FLOAT_EQ(copy->brush->green(), 0);
  const std::shared_ptr<TSurface>& s = TDebug::debug_surf();
  ASSERT_EQ(s->CountVertices(), 3);
  ASSERT_EQ(s->CountTriangles(), 1);
  // Each vertex is moved by the entity position (10, 20, 30): 1 + 10 = 11, 1 + 20 = 21, 0 + 30 =
  // 30. Triangle indices are copied unchanged.
  EXPECT_FLOAT_EQ(s->VertexX(1), 11);
  EXPECT_FLOAT_EQ(s->VertexY(2), 21);
  EXPECT_FLOAT_EQ(s->VertexZ(0), 30);
  for (int corner = 0; corner < 3; ++corner) EXPECT_EQ(s->TriangleVertex(0, corner), corner);
  // The next frame copies afresh.
  Frame(mesh);
  // Still 3 and not 6: each frame clears the copy before filling it.
  EXPECT_EQ(s->CountVertices(), 3);
}

// 30000 triangles have 90000 corners, more than the 65536 vertices one copy surface may hold, so
// the copy must spill into a second surface. Each triangle's indices must stay within its own
// surface.
TEST_F(DebugEntityTest, ALargeSurfaceCopyContinuesInAFurtherSurface) {
  auto mesh = TMesh::CreateMesh();
  auto big = mesh->CreateSurface();
  for (int v = 0; v < 4; ++v) big->AddVertex(static_cast<float>(v), 1, 0);
  constexpr int kTriangles = 30000;
  for (int t = 0; t < kTriangles; ++t) big->AddTriangle(t % 2, 2, 3);
  Frame(mesh);
  const std::shared_ptr<TMesh>& copy = TDebug::debug_mesh();
  ASSERT_EQ(copy->CountSurfaces(), 2);
  int triangles = 0;
  for (int i = 1; i <= copy->CountSurfaces(); ++i) {
    const std::shared_ptr<TSurface> s = copy->GetSurface(i);
    const int vertices = s->CountVertices();
    EXPECT_LE(vertices, 65536) << i;
    for (int t = 0; t < s->CountTriangles(); ++t) {
      for (int corner = 0; corner < 3; ++corner) {
        const int v = s->TriangleVertex(t, corner);
        ASSERT_LT(v, vertices) << i << " " << t;
        ASSERT_FLOAT_EQ(s->VertexY(v), 1) << i << " " << t;
      }
    }
    triangles += s->CountTriangles();
  }
  EXPECT_EQ(triangles, kTriangles);
  EXPECT_EQ(copy->order(), -99);

  // A small surface afterwards leaves the further surface empty.
  auto small = TMesh::CreateCube();
  Frame(small);
  // The cube's 12 triangles are the whole count, so the second surface was emptied and not left
  // with the big mesh's triangles.
  EXPECT_EQ(copy->CountTriangles(), 12);
}

TEST_F(DebugEntityTest, DebugMeshesFreedByTheApplicationAreMadeAgain) {
  auto mesh = TMesh::CreateCube();
  Frame(mesh);
  // The application frees the overlay's meshes behind its back; the next frame must notice and
  // build new ones.
  TDebug::debug_mesh()->FreeEntity();
  TDebug::bounding_sphere()->FreeEntity();
  Frame(mesh);
  ASSERT_NE(TDebug::debug_mesh(), nullptr);
  EXPECT_EQ(TDebug::debug_mesh()->exists(), 1);
  EXPECT_EQ(TDebug::bounding_sphere()->exists(), 1);
  EXPECT_EQ(TDebug::debug_mesh()->CountTriangles(), 12);

  // ClearWorld removes everything, and the overlay must still rebuild on the next frame.
  TGlobal::ClearWorld(1, 1, 1);
  auto again = TMesh::CreateCube();
  Frame(again);
  EXPECT_EQ(TDebug::debug_mesh()->exists(), 1);
  EXPECT_EQ(TDebug::debug_surf()->CountTriangles(), 12);
  EXPECT_EQ(TDebug::bounding_sphere()->Hidden(), 0);
}

TEST_F(DebugEntityTest, DebugWorldCountsTheEntitiesByKind) {
  TCamera::CreateCamera();
  TLight::CreateLight();
  TPivot::CreatePivot();
  auto mesh = TMesh::CreateCube();
  TSprite::CreateSprite();
  mesh->CreateBone();
  lines_.clear();
  // Six entities are made, yet the kinds add up to 1 + 1 + 1 + 2 + 1 + 1 = 7, so one entity counts
  // under two kinds. The lines start at y = 120 in steps of 20.
  EXPECT_EQ(TDebug::DebugWorld(), 0);
  const char* want[] = {"Entities: 6", "Cameras: 1", "Lights: 1", "Pivots: 1",
                        "Meshes: 2",   "Sprites: 1", "Bones: 1"};
  ASSERT_EQ(lines_.size(), 7u);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(lines_[i].x, 0);
    EXPECT_EQ(lines_[i].y, 120 + 20 * i);
    EXPECT_EQ(lines_[i].text, want[i]);
  }
}

// The left column (x = 0) shows the surface's red brush. The right column (x = 200) shows the
// entity's own brush, still white apart from FX 4.
TEST_F(DebugPagesGlTest, TheBrushPageShowsTheSurfacesAndTheEntitysBrush) {
  const std::string png = std::string(SCENE3D_TEST_OUTPUT_DIR) + "/debug-brush.png";
  ASSERT_TRUE(testsupport::WriteGreyPng(png, 4, 4));
  auto texture = TTexture::LoadAnimTexture(png, 0, 0, 0, 0, 1);
  ASSERT_NE(texture, nullptr);
  auto brush = TBrush::CreateBrush(255, 0, 0);
  brush->BrushBlend(3);
  brush->BrushTexture(texture, 0, 1);
  auto mesh = TMesh::CreateCube();
  mesh->GetSurface(1)->PaintSurface(brush);
  mesh->EntityFX(4);
  Frame(mesh, {GLFW_KEY_KP_3});
  const struct {
    int x, y;
    std::string text;
  } want[] = {
      {0, 40, "3. Brush Info"},
      {0, 80, "Surface 1/1 Brush:"},
      {0, 120, "Red: 1.00000000"},
      {0, 140, "Green: 0.00000000"},
      {0, 180, "Alpha: 1.00000000"},
      {0, 200, "Blend: 3"},
      {0, 300, "Tex1 Name: " + std::string(texture->file())},
      {0, 320, "Tex1 Flags: 9"},
      {0, 340, "Tex1 Blend: " + std::to_string(texture->blend())},
      {200, 80, "Entity Brush:"},
      {200, 140, "Green: 1.00000000"},
      {200, 220, "FX: 4"},
  };
  for (const auto& w : want) EXPECT_EQ(At(w.x, w.y), w.text) << w.x << ", " << w.y;
  // Only the slots that hold a texture are listed.
  EXPECT_FALSE(At(0, 240).has_value());
  // Slot 1 is the only slot filled, so nothing appears below its three lines in either column.
  EXPECT_FALSE(At(200, 240).has_value());
  brush->FreeBrush();
  texture->FreeTexture();
}

}  // namespace
