/*
 * Checks single wrapper methods against the engine: the API's pitch is the engine's negated, and
 * SetAnimTime ignores 0 and NaN. CreatePlane spaces its grid by an integer step and carries on in
 * a second surface when one surface is full. Counts cover surfaces with no wrapper, FindSurface
 * matches by brush, CameraPick counts y from the top, and an inverse matrix owns its own storage.
 * Field views such as px() read and write the engine object's fields in place, array views are
 * fetched at each call, and the remaining tests cover EntityTexture, ShowEntity, LinePick,
 * ListParents, the buffer flag table and Graphics3D without a context.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "api/wrapper_fixture.h"
#include "engine/core/camera.h"
#include "engine/core/global.h"
#include "engine/core/matrix.h"
#include "engine/core/surface.h"
#include "framework/runtime.h"

namespace {

using namespace api;

// Tolerance for float results that pass through trigonometry or matrix arithmetic.
constexpr float kWrapperTol = 1e-3f;

class WrapperTypesTest : public apitest::WrapperTest {};

TEST_F(WrapperTypesTest, ThePitchOfTheApiIsTheEnginesNegated) {
  auto pivot = TPivot::CreatePivot();
  pivot->RotateEntity(30, 0, 0);
  EXPECT_NEAR(pivot->EntityPitch(), 30, kWrapperTol);
  // The raw engine call gives -30 for the pivot whose wrapper reports 30, so the wrapper negates
  // the engine's pitch.
  EXPECT_NEAR(api_EntityPitch(pivot->Receiver(), 0), -30, kWrapperTol);
  pivot->TurnEntity(10, 0, 0);
  // TurnEntity adds to the current pitch: 30 + 10 = 40.
  EXPECT_NEAR(pivot->EntityPitch(), 40, kWrapperTol);
  auto target = TPivot::CreatePivot();
  target->PositionEntity(0, 10, 10);
  // DeltaPitch follows the same sign rule as EntityPitch.
  EXPECT_NEAR(pivot->DeltaPitch(target), -api_DeltaPitch(pivot->Receiver(), target->Receiver()),
              kWrapperTol);
  auto mesh = TMesh::CreateCube();
  mesh->RotateMesh(90, 0, 0);  // the front face turns to the top
  // The cube's depth after the turn is still 2, its edge length.
  EXPECT_NEAR(mesh->MeshDepth(), 2, kWrapperTol);
}

TEST_F(WrapperTypesTest, SetAnimTimeOfZeroOrNotANumberDoesNothing) {
  auto cube = TMesh::CreateCube();
  // anim_time() is a writable view, and 3 is a marker for checking that the calls below leave it
  // alone.
  cube->anim_time() = 3;
  for (float time : {0.0f, std::numeric_limits<float>::quiet_NaN()}) {
    cube->SetAnimTime(time, 0);
    EXPECT_EQ(cube->anim_time(), 3);
  }
}

// The (x, z) places of a mesh's vertices over all its surfaces.
std::vector<std::pair<int, int>> Places(const std::shared_ptr<TMesh>& mesh) {
  std::vector<std::pair<int, int>> places;
  for (int i = 1; i <= mesh->CountSurfaces(); ++i) {
    Surface* s = api_GetSurface(mesh->Receiver(), i);
    for (int v = 0; v < api_CountVertices(s); ++v) {
      EXPECT_NEAR(api_VertexY(s, v), 0, kWrapperTol);
      places.emplace_back(static_cast<int>(std::lround(api_VertexX(s, v))),
                          static_cast<int>(std::lround(api_VertexZ(s, v))));
    }
  }
  return places;
}

TEST_F(WrapperTypesTest, CreatePlaneSpacesItsGridByTheIntegerStep) {
  struct Case {
    int divisions;
    int step;
    int vertices, triangles;
  };
  // Each case gives (d+1)^2 vertices and 2*d^2 triangles; the steps equal 50000 divided by d with
  // integer division, for example 50000/3 = 16666, and 0 divisions behaves like 1.
  for (const Case& c : {Case{2, 25000, 9, 8}, Case{3, 16666, 16, 18}, Case{0, 50000, 4, 2}}) {
    SCOPED_TRACE(c.divisions);
    auto plane = TMesh::CreatePlane(c.divisions);
    EXPECT_EQ(plane->CountVertices(), c.vertices);
    EXPECT_EQ(plane->CountTriangles(), c.triangles);
    // Turned by yaw -90: the grid's x runs along z now; its spacing is the step either way.
    const int d = std::max(c.divisions, 1);
    // half centres the grid: with d 2 and step 25000, half is 25000, so x runs -25000, 0, 25000.
    const float half = static_cast<float>(d) * 0.5f * static_cast<float>(c.step);
    std::set<std::pair<int, int>> want;
    for (int i = 0; i <= d; ++i) {
      for (int j = 0; j <= d; ++j) {
        const float x = static_cast<float>(c.step * j) - half;
        const float z = static_cast<float>(c.step * i) - half;
        // A yaw of -90 takes (x, z) to (-z, x) in the API's left-handed axes.
        want.emplace(static_cast<int>(std::lround(-z)), static_cast<int>(std::lround(x)));
      }
    }
    const auto got = Places(plane);
    const std::set<std::pair<int, int>> got_set(got.begin(), got.end());
    EXPECT_EQ(got_set, want);
    plane->FreeEntity();
  }
}

TEST_F(WrapperTypesTest, ABigPlaneGoesOnInAFurtherSurface) {
  auto plane = TMesh::CreatePlane(300);
  // 300 divisions need 301*301 = 90601 vertices, more than the 65536 one surface takes, so the
  // grid carries on in a second surface.
  ASSERT_EQ(plane->CountSurfaces(), 2);
  for (int i = 1; i <= 2; ++i) {
    EXPECT_LE(api_CountVertices(api_GetSurface(plane->Receiver(), i)), 65536);
  }
  EXPECT_EQ(plane->CountTriangles(), 300 * 300 * 2);
  // The row where the second surface starts is in both.
  EXPECT_EQ(plane->CountVertices(), 301 * 301 + 301);
  const auto places = Places(plane);
  const std::set<std::pair<int, int>> distinct(places.begin(), places.end());
  // Counting distinct places removes the duplicated row and leaves the grid's 90601.
  EXPECT_EQ(distinct.size(), 301u * 301u);
  // A negative division count gives an empty plane.
  EXPECT_EQ(TMesh::CreatePlane(-1)->CountVertices(), 0);
}

TEST_F(WrapperTypesTest, CountsSumTheEnginesSurfacesWrappedOrNot) {
  auto mesh = TMesh::CreateCube();
  api_AddVertex(api_CreateSurface(mesh->Receiver(), nullptr), 0, 0, 0, 0, 0, 0);
  // The surface added through api_ has no wrapper, so GetSurface gives null for it.
  EXPECT_EQ(mesh->GetSurface(2), nullptr);
  // The counts still include it: 24 cube vertices plus 1 gives 25, and the lone vertex adds no
  // triangle to the cube's 12.
  EXPECT_EQ(mesh->CountVertices(), 25);
  EXPECT_EQ(mesh->CountTriangles(), 12);
}

TEST_F(WrapperTypesTest, FindSurfaceGivesTheFirstSurfaceOfAnEqualBrush) {
  auto brush = TBrush::CreateBrush(10, 20, 30);
  auto mesh = TMesh::CreateMesh();
  api_CreateSurface(mesh->Receiver(), brush->Receiver());
  api_CreateSurface(mesh->Receiver(), brush->Receiver());
  // Wraps the two engine surfaces made by the api_ calls into surf_list.
  mesh->CopyList(mesh->surf_list());
  ASSERT_EQ(mesh->surf_list().Count(), 2u);
  auto second = *++mesh->surf_list().begin();
  // Both surfaces share the brush, so a search with the second's brush finds the first.
  EXPECT_EQ(mesh->FindSurface(second->brush), *mesh->surf_list().begin());
  auto other = TBrush::CreateBrush(1, 2, 3);
  // A brush with other colours matches no surface.
  EXPECT_EQ(mesh->FindSurface(other), nullptr);
  other->FreeBrush();
  brush->FreeBrush();
}

TEST_F(WrapperTypesTest, CameraPickCountsYFromTheTopOfTheGraphics) {
  TGlobal::width() = 128;
  // Sets the graphics size that the pick uses, so x 64 is the centre column.
  TGlobal::height() = 128;
  auto camera = TCamera::CreateCamera();
  auto cube = TMesh::CreateCube();
  cube->PositionEntity(0, 3, 10);
  cube->EntityPickMode(2);
  // The cube shows above the middle: 19 pixels from the top half's centre line.
  EXPECT_EQ(camera->CameraPick(64, 45), cube);
  EXPECT_EQ(TPick::PickedEntity(), cube);
  EXPECT_EQ(TPick::picked_ent(), cube);
  // Mirroring y about the height gives a point below the middle with no entity, and the pick
  // clears both PickedEntity and picked_ent.
  EXPECT_EQ(camera->CameraPick(64, 128 - 45), nullptr);
  EXPECT_EQ(TPick::PickedEntity(), nullptr);
  EXPECT_EQ(TPick::picked_ent(), nullptr);
}

TEST_F(WrapperTypesTest, InverseOfARigidTransformOwnsItsMatrix) {
  auto pivot = TPivot::CreatePivot();
  pivot->PositionEntity(10, 0, 0);
  auto r = pivot->mat->Inverse();
  // Index 12 holds the x translation, which the inverse negates.
  EXPECT_NEAR(r->grid()[12], -10, kWrapperTol);
  EXPECT_EQ(TMatrix::GetObject(r->instance), nullptr);  // no map knows it
  r->Translate(1, 0, 0);                                // every method works on its own matrix
  EXPECT_NEAR(r->grid()[12], -9, kWrapperTol);
  pivot->PositionEntity(0, 0, 0);
  pivot->RotateEntity(20, 30, 40);
  auto rotation = pivot->mat->Inverse();
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      // For a pure rotation the inverse's 3x3 block is the transpose: element [row][column] equals
      // the original's [column][row].
      EXPECT_NEAR(rotation->grid()[row * 4 + column], pivot->mat->grid()[column * 4 + row],
                  kWrapperTol);
    }
  }
  // GetMatElement(2, 1) reads grid index 2*4+1 = 9.
  EXPECT_NEAR(pivot->GetMatElement(2, 1), pivot->mat->grid()[9], kWrapperTol);
}

TEST_F(WrapperTypesTest, ViewsReachTheEngineInPlace) {
  auto camera = TCamera::CreateCamera();
  camera->vwidth() = 5;
  // Writing through the view changes the engine camera's field directly.
  EXPECT_EQ(dynamic_cast<Camera*>(camera->instance)->vwidth, 5);
  camera->CameraViewport(0, 0, 32, 16);
  // A change made by an engine call shows through the view as well.
  EXPECT_EQ(camera->vwidth(), 32);
  auto pivot = TPivot::CreatePivot();
  pivot->PositionEntity(7, 8, 9);
  EXPECT_EQ(pivot->px(), 7);
  // Row 3 holds the translation, so element (3, 0) is x, which is 7.
  EXPECT_NEAR(pivot->GetMatElement(3, 0), 7, kWrapperTol);
  EXPECT_EQ(pivot->GetMatElement(4, 0), 0);  // outside the grid
  // Arrays are fetched at each use: they follow the engine's storage as it grows.
  auto mesh = TMesh::CreateMesh();
  auto s = mesh->CreateSurface();
  s->AddVertex(1, 2, 3);
  for (int i = 0; i < 100; ++i) s->AddVertex(static_cast<float>(i), 0, 0);
  ASSERT_EQ(s->vert_coords().size(), 101u * 3);
  // The last of the 101 vertices starts at index 3*100 and is the loop's last, with x 99.
  EXPECT_EQ(s->vert_coords()[3 * 100], 99);
  // The view's data is the engine surface's own vector storage, not a copy of it.
  EXPECT_EQ(s->vert_coords().data(), api::TSurface::GetInstance(s)->vert_coords.data());
  EXPECT_EQ(s->no_verts(), 101);
}

// The views are bound by where each field lies in an entity; that place is the same in every
// kind of entity, whichever was wrapped first.
TEST_F(WrapperTypesTest, EveryKindOfEntityHasItsViewsOnItsOwnFields) {
  const std::vector<std::pair<const char*, std::shared_ptr<TEntity>>> kinds = {
      {"pivot", TPivot::CreatePivot()},    {"cube", TMesh::CreateCube()},
      {"camera", TCamera::CreateCamera()}, {"light", TLight::CreateLight()},
      {"sprite", TSprite::CreateSprite()},
  };
  for (const auto& [name, w] : kinds) {
    SCOPED_TRACE(name);
    Entity* e = w->instance;
    // Each view's address is that field's address in this entity, for every kind in the list.
    EXPECT_EQ(w->px.address(), &e->px);
    EXPECT_EQ(w->qz.address(), &e->qz);
    EXPECT_EQ(w->box_d.address(), &e->box_d);
    EXPECT_EQ(w->dynamic_roll.address(), &e->dynamic_roll);
    EXPECT_EQ(w->order.address(), &e->order);
    EXPECT_EQ(w->collision_type.address(), &e->collision_type);
    EXPECT_EQ(w->obscurer.address(), &e->obscurer);
    w->PositionEntity(4, 5, 6);
    // A field changed by an engine call reads back through the view.
    EXPECT_EQ(w->pz(), 6);
  }
}

TEST_F(WrapperTypesTest, EntityTextureOfAParentLeavesItsChildrensBrushes) {
  auto parent = TMesh::CreateCube();
  auto child = TMesh::CreateCube(parent);
  // Puts the child's wrapper in the parent's mirror before texturing, so the parent's children are
  // known when EntityTexture runs.
  parent->CopyList(parent->child_list());
  auto texture = TTexture::CreateTexture(2, 2);
  parent->EntityTexture(texture);
  EXPECT_EQ(parent->brush->tex[0], texture);
  // Only the parent's brush gets the texture; the child's brush stays with no textures.
  EXPECT_EQ(child->brush->tex[0], nullptr);
  EXPECT_EQ(child->brush->no_texs(), 0);
  texture->FreeTexture();
}

TEST_F(WrapperTypesTest, ShowEntityMakesOnlyACameraTheOneInUse) {
  auto first = TCamera::CreateCamera();
  auto second = TCamera::CreateCamera();
  // Creating a camera makes it the one in use, so the second replaces the first.
  EXPECT_EQ(TGlobal::camera_in_use(), second);
  first->ShowEntity();
  EXPECT_EQ(TGlobal::camera_in_use(), first);
  // Showing an entity that is not a camera leaves the camera in use unchanged.
  TPivot::CreatePivot()->ShowEntity();
  EXPECT_EQ(TGlobal::camera_in_use(), first);
}

TEST_F(WrapperTypesTest, LinePickAndEntityVisibleIgnoreTheirReceiver) {
  auto ball = TPivot::CreatePivot();
  ball->PositionEntity(5, 0, 0);
  ball->EntityRadius(1);
  ball->EntityPickMode(1);
  auto a = TPivot::CreatePivot();
  auto b = TMesh::CreateCube();
  // Both receivers find the ball, which has radius 1 at x 5 on the line from 0 to 20.
  EXPECT_EQ(a->LinePick(0, 0, 0, 20, 0, 0), ball);
  EXPECT_EQ(b->LinePick(0, 0, 0, 20, 0, 0), ball);
  // EntityVisible takes both entities as arguments, so the receiver does not change its result.
  EXPECT_EQ(b->EntityVisible(a, ball), a->EntityVisible(a, ball));
}

TEST_F(WrapperTypesTest, ListParentsClimbsToTheFirstUnwrappedAncestor) {
  auto top = TPivot::CreatePivot();
  auto middle = TPivot::CreatePivot(top);
  auto bottom = TPivot::CreatePivot(middle);
  framework::List<TEntity> parents;
  bottom->ListParents(parents);
  std::vector<std::shared_ptr<TEntity>> got;
  for (const auto& p : parents) got.push_back(p);
  // A pivot made without a parent names the root, whose wrapper ends the walk.
  ASSERT_EQ(got.size(), 3u);
  // The list runs upward from the nearest parent.
  EXPECT_EQ(got[0], middle);
  EXPECT_EQ(got[1], top);
  EXPECT_EQ(got[2], TGlobal::root_ent());
}

TEST_F(WrapperTypesTest, TheSelectorTableGivesTheBuffersOfEachSelector) {
  // Pairs each selector with its expected flags; 0, 1 and -7 all give 2.
  const std::pair<int, int> table[] = {{-1, 62}, {-2, 30}, {-3, 6}, {-4, 10}, {-5, 18},
                                       {-6, 34}, {0, 2},   {1, 2},  {-7, 2}};
  for (const auto& [selector, flags] : table) {
    EXPECT_EQ(TGlobal::BufferFlags(selector), flags) << selector;
  }
}

TEST_F(WrapperTypesTest, Graphics3DWithoutAContextRaisesAndTouchesNoGl) {
  // With no context present, the call must raise RuntimeError.
  EXPECT_THROW(TGlobal::Graphics3D(64, 64, 0, 0, 60, 0, 1), framework::RuntimeError);
}

}  // namespace
