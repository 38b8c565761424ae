#include "engine/spatial/pick.h"

#include <gtest/gtest.h>

#include <cmath>

#include "collision_support.h"
#include "engine/core/camera.h"
#include "engine/core/codes.h"
#include "engine/core/global.h"
#include "engine/core/mesh.h"
#include "engine/core/pivot.h"

namespace {

using collisiontest::AddSquare;
using collisiontest::ExpectNear;

Vector PickedPoint() { return {Pick::PickedX(), Pick::PickedY(), Pick::PickedZ()}; }
Vector PickedNormal() { return {Pick::PickedNX(), Pick::PickedNY(), Pick::PickedNZ()}; }

// A pivot picked as a sphere of radius r at (x, y, z).
Pivot* Ball(float x, float y, float z, float r = 1) {
  Pivot* p = Pivot::CreatePivot();
  p->PositionEntity(x, y, z);
  p->EntityRadius(r);
  p->EntityPickMode(COLLIDE_SPHERE);
  return p;
}

TEST(PickTest, OfTwoSpheresOnALineTheNearerWinsWhicheverIsListedFirst) {
  for (bool near_first : {true, false}) {
    Pivot* near_ball = nullptr;
    if (near_first) near_ball = Ball(5, 0, 0);
    Pivot* far_ball = Ball(10, 0, 0);
    if (!near_first) near_ball = Ball(5, 0, 0);
    EXPECT_EQ(Pick::LinePick(0, 0, 0, 20, 0, 0), near_ball);
    EXPECT_EQ(Pick::PickedEntity(), near_ball);
    EXPECT_FLOAT_EQ(Pick::PickedTime(), 0.2f);
    ExpectNear(PickedPoint(), {4, 0, 0}, 1e-5f);
    ExpectNear(PickedNormal(), {-1, 0, 0}, 1e-6f);
    EXPECT_EQ(Pick::PickedSurface(), nullptr);
    near_ball->FreeEntity();
    far_ball->FreeEntity();
  }
}

TEST(PickTest, AThickLineStopsItsRadiusShortAndReportsTheSurfacePoint) {
  Ball(5, 0, 0);
  EXPECT_NE(Pick::PickBetween(0, 0, 0, 20, 0, 0, 0.5f), nullptr);
  EXPECT_FLOAT_EQ(Pick::PickedTime(), 3.5f / 20);
  // The centre at contact minus the normal times the radius: on the ball.
  ExpectNear(PickedPoint(), {4, 0, 0}, 1e-5f);
}

TEST(PickTest, AMissClearsTheEntityAndTimeButKeepsTheRest) {
  Ball(5, 0, 0);
  ASSERT_NE(Pick::LinePick(0, 0, 0, 20, 0, 0), nullptr);
  EXPECT_EQ(Pick::LinePick(0, 5, 0, 20, 0, 0), nullptr);
  EXPECT_EQ(Pick::PickedEntity(), nullptr);
  EXPECT_EQ(Pick::PickedTime(), 1.0f);
  ExpectNear(PickedPoint(), {4, 0, 0}, 1e-5f);
  // A line of no length meets nothing.
  EXPECT_EQ(Pick::LinePick(4, 0, 0, 0, 0, 0), nullptr);
}

TEST(PickTest, HiddenAndUnpickableEntitiesAreNeverPicked) {
  Pivot* hidden = Ball(5, 0, 0);
  hidden->HideEntity();
  Pivot* parent = Pivot::CreatePivot();
  Pivot* child = Ball(7, 0, 0);
  child->EntityParent(parent, 1);
  parent->HideEntity();
  Pivot* off = Ball(9, 0, 0);
  off->EntityPickMode(0);
  EXPECT_FALSE(Pick::ent_list.contains(off));
  Pivot* shown = Ball(11, 0, 0);
  EXPECT_EQ(Pick::LinePick(0, 0, 0, 20, 0, 0), shown);
}

// A chain whose deeper pivots lie nearer the start of the line, listed deepest first: each
// pick passes over whatever is hidden through any ancestor at the time of that pick.
TEST(PickTest, EachPickPassesOverWhatIsHiddenThroughAnyAncestorThen) {
  constexpr int kLinks = 4;
  Pivot* chain[kLinks];
  for (int i = 0; i < kLinks; ++i) {
    chain[i] = Pivot::CreatePivot(i == 0 ? nullptr : chain[i - 1]);
    chain[i]->PositionEntity(i == 0 ? 10.0f : -2.0f, 0, 0);  // x = 10, 8, 6, 4
    chain[i]->EntityRadius(0.5f);
  }
  for (int i = kLinks - 1; i >= 0; --i) chain[i]->EntityPickMode(COLLIDE_SPHERE);
  Pivot* beyond = Ball(20, 0, 0, 0.5f);
  struct Case {
    int hidden;  // link hidden, -1 none
    Entity* picked;
  } const cases[] = {
      {-1, chain[3]}, {3, chain[2]}, {1, chain[0]},  {-1, chain[3]},
      {0, beyond},    {2, chain[1]}, {-1, chain[3]},
  };
  for (const Case& c : cases) {
    if (c.hidden >= 0) chain[c.hidden]->HideEntity();
    EXPECT_EQ(Pick::LinePick(0, 0, 0, 30, 0, 0), c.picked) << "link " << c.hidden << " hidden";
    if (c.hidden >= 0) chain[c.hidden]->ShowEntity();
  }
}

TEST(PickTest, ALineBesideABoxEdgeMissesItAndAThickLineMeetsItsRoundedEdge) {
  Pivot* box = Pivot::CreatePivot();  // the default box, -1..1
  box->EntityPickMode(COLLIDE_BOX);
  box->TurnEntity(0, 30, 0);  // the box turns with the entity
  const float s = std::sqrt(0.5f), off = 0.4f * s;
  // Along the box's own diagonal direction past its edge at x = 1, y = 1.
  Entity::TFormPoint(1 + off + 5 * s, 1 + off - 5 * s, 0, box, nullptr);
  const Vector from(Entity::tformed_x, Entity::tformed_y, Entity::tformed_z);
  Entity::TFormVector(-10 * s, 10 * s, 0, box, nullptr);
  const Vector along(Entity::tformed_x, Entity::tformed_y, Entity::tformed_z);
  EXPECT_EQ(Pick::LinePick(from.x, from.y, from.z, along.x, along.y, along.z, 0), nullptr);
  EXPECT_EQ(Pick::LinePick(from.x, from.y, from.z, along.x, along.y, along.z, 0.5f), box);
  EXPECT_NEAR(Pick::PickedTime(), 0.47f, 1e-5);
}

TEST(PickTest, APolygonPickNamesTheSurfaceAndItsTriangle) {
  Mesh* mesh = Mesh::CreateMesh();
  AddSquare(mesh, {0, 0, 10}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});
  Surface* second = AddSquare(mesh, {5, 0, 10}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});
  mesh->EntityPickMode(COLLIDE_POLYGON);
  mesh->PositionEntity(0, 0, 2);
  EXPECT_EQ(Pick::LinePick(5.5f, -0.5f, 0, 0, 0, 20), mesh);
  EXPECT_EQ(Pick::PickedSurface(), second);
  EXPECT_EQ(Pick::PickedTriangle(), 0);
  EXPECT_FLOAT_EQ(Pick::PickedTime(), 0.6f);
  ExpectNear(PickedPoint(), {5.5f, -0.5f, 12}, 1e-5f);
  ExpectNear(PickedNormal(), {0, 0, -1}, 1e-6f);
  // Freed, it is no longer named, and neither is its surface.
  mesh->FreeEntity();
  EXPECT_EQ(Pick::PickedEntity(), nullptr);
  EXPECT_EQ(Pick::PickedSurface(), nullptr);
}

// The two triangles of a turned square share its diagonal: a line through any point of it
// meets the square, from whatever side in front of it it comes.
TEST(PickTest, ALineThroughTheEdgeTwoTrianglesShareMeetsThem) {
  Mesh* mesh = Mesh::CreateMesh();
  AddSquare(mesh, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0});  // diagonal (-1, -1) .. (1, 1)
  mesh->EntityPickMode(COLLIDE_POLYGON);
  mesh->PositionEntity(3.7f, -1.3f, 2.9f);
  mesh->RotateEntity(23, 37, 11);
  int missed = 0, tried = 0;
  for (int i = -9; i <= 9; ++i) {
    const float s = 0.1f * static_cast<float>(i);
    for (const Vector& from : {Vector(0, 10, 0), Vector(3, 7, -1), Vector(-0.3f, 40, 2.2f)}) {
      Entity::TFormPoint(s, 0, s, mesh, nullptr);
      const Vector on(Entity::tformed_x, Entity::tformed_y, Entity::tformed_z);
      Entity::TFormPoint(from.x, from.y, from.z, mesh, nullptr);
      const Vector start(Entity::tformed_x, Entity::tformed_y, Entity::tformed_z);
      const Vector along = (on - start) * 2;
      ++tried;
      if (Pick::LinePick(start.x, start.y, start.z, along.x, along.y, along.z) != mesh) {
        ++missed;
        continue;
      }
      ExpectNear(PickedPoint(), on, 1e-4f);
    }
  }
  EXPECT_EQ(missed, 0) << "of " << tried;
}

// A mirroring scale turns every triangle's winding over with it: each face still faces out.
TEST(PickTest, AMirroredMeshIsPickedOnTheSideItFaces) {
  for (const Vector& scale :
       {Vector(-1, 1, 1), Vector(1, 1, -1), Vector(1, -1, 1), Vector(-2, -1, -3)}) {
    SCOPED_TRACE(::testing::Message() << scale.x << " " << scale.y << " " << scale.z);
    Mesh* cube = Mesh::CreateCube();
    cube->EntityPickMode(COLLIDE_POLYGON);
    cube->ScaleEntity(scale.x, scale.y, scale.z);
    const float top = std::fabs(scale.y);
    ASSERT_EQ(Pick::LinePick(0.25f, 10, 0.5f, 0, -20, 0), cube);
    ExpectNear(PickedPoint(), {0.25f, top, 0.5f}, 1e-5f);
    ExpectNear(PickedNormal(), {0, 1, 0}, 1e-5f);
    ASSERT_EQ(Pick::LinePick(0.25f, -10, 0.5f, 0, 20, 0), cube);
    ExpectNear(PickedPoint(), {0.25f, -top, 0.5f}, 1e-5f);
    ExpectNear(PickedNormal(), {0, -1, 0}, 1e-5f);
    cube->FreeEntity();
  }
}

TEST(PickTest, EntityVisibleAnswersForTheLineAndPutsThePickResultsBack) {
  Pivot* eye = Pivot::CreatePivot();
  Pivot* target = Ball(10, 0, 0);
  Pivot* marker = Ball(0, 20, 0);
  ASSERT_EQ(Pick::LinePick(0, 30, 0, 0, -20, 0), marker);
  const float time = Pick::PickedTime();
  EXPECT_EQ(Pick::EntityVisible(eye, target), 1) << "only the target is in the way";
  Pivot* wall = Ball(5, 0, 0);
  EXPECT_EQ(Pick::EntityVisible(eye, target), 0);
  wall->HideEntity();
  EXPECT_EQ(Pick::EntityVisible(eye, target), 1);
  EXPECT_EQ(Pick::PickedEntity(), marker);
  EXPECT_EQ(Pick::PickedTime(), time);
  ExpectNear(PickedPoint(), {0, 21, 0}, 1e-5f);
}

TEST(PickTest, EntityPickRunsAlongTheEntityZAxis) {
  Pivot* eye = Pivot::CreatePivot();
  eye->TurnEntity(0, 90, 0);
  Entity::TFormVector(0, 0, 1, eye, nullptr);
  const Vector axis(Entity::tformed_x, Entity::tformed_y, Entity::tformed_z);
  ASSERT_NEAR(std::fabs(axis.x), 1, 1e-5) << "turned a quarter";
  Pivot* ahead = Ball(6 * axis.x, 0, 0);
  Ball(0, 0, 6);  // where it looked before
  EXPECT_EQ(Pick::EntityPick(eye, 10), ahead);
  EXPECT_NEAR(Pick::PickedTime(), 0.5f, 1e-5);
  EXPECT_EQ(Pick::EntityPick(eye, 4), nullptr) << "out of range";
}

TEST(PickTest, CameraPickAtTheViewportCentreBeforeAnyRender) {
  Camera* camera = Camera::CreateCamera();
  camera->PositionEntity(0, 0, -10);  // moved since it was made, never rendered
  Mesh* cube = Mesh::CreateCube();
  cube->EntityPickMode(COLLIDE_POLYGON);
  const float cx = static_cast<float>(camera->vx) + static_cast<float>(camera->vwidth) / 2;
  const float cy = static_cast<float>(camera->vy) + static_cast<float>(camera->vheight) / 2;
  EXPECT_EQ(Pick::CameraPick(camera, cx, cy), cube);
  EXPECT_EQ(camera->project_enabled, 1);
  ExpectNear(PickedPoint(), {0, 0, -1}, 1e-3f);
  ExpectNear(PickedNormal(), {0, 0, -1}, 1e-5f);
  // Off to the side of the cube the line misses it.
  EXPECT_EQ(Pick::CameraPick(camera, cx + static_cast<float>(camera->vwidth) / 4, cy), nullptr);
}

// At any range ratio the camera's line reaches what it draws: the kept float projection takes
// depth 1 to the eye's plane from about 1..1e8 on, and the line is built without it. Each
// pick mode, and off to the side a miss.
TEST(PickTest, CameraPickHitsAtEveryRangeRatio) {
  Camera* camera = Camera::CreateCamera();
  camera->PositionEntity(0, 0, -10);
  Mesh* cube = Mesh::CreateCube();
  const float cx = static_cast<float>(camera->vx) + static_cast<float>(camera->vwidth) / 2;
  const float cy = static_cast<float>(camera->vy) + static_cast<float>(camera->vheight) / 2;
  for (const float far : {1e3f, 1e5f, 3e7f, 1e8f, 1e10f, 1e20f, 1e30f}) {
    camera->CameraRange(1, far);
    for (const int mode : {COLLIDE_SPHERE, COLLIDE_POLYGON, COLLIDE_BOX}) {
      SCOPED_TRACE(testing::Message() << "range 1.." << far << ", pick mode " << mode);
      cube->EntityPickMode(mode);
      EXPECT_EQ(Pick::CameraPick(camera, cx, cy), cube);
      ExpectNear(PickedPoint(), {0, 0, -1}, 1e-3f);
      ExpectNear(PickedNormal(), {0, 0, -1}, 1e-5f);
      EXPECT_EQ(Pick::CameraPick(camera, cx + static_cast<float>(camera->vwidth) / 4, cy), nullptr);
    }
  }
}

TEST(PickTest, APickOfALoadedModelHitsItsSurface) {
  Entity* loaded = Mesh::LoadMesh(SCENE3D_MODELS_DIR "/chunked/wuson.cmf");
  auto* model = dynamic_cast<Mesh*>(loaded);
  ASSERT_NE(model, nullptr);
  model->EntityPickMode(COLLIDE_POLYGON);
  model->GetBounds();
  const Vector centre((model->min_x + model->max_x) / 2, (model->min_y + model->max_y) / 2,
                      (model->min_z + model->max_z) / 2);
  const float reach = 10 * (model->max_z - model->min_z);
  EXPECT_EQ(Pick::PickBetween(centre.x, centre.y, centre.z - reach, centre.x, centre.y, centre.z),
            model);
  ASSERT_NE(Pick::PickedSurface(), nullptr);
  bool among_surfaces = false;
  for (Surface* s : model->surf_list) among_surfaces |= s == Pick::PickedSurface();
  EXPECT_TRUE(among_surfaces);
  EXPECT_LT(Pick::PickedTriangle(), Pick::PickedSurface()->CountTriangles());
  EXPECT_GE(Pick::PickedZ(), model->min_z - 1e-3f);
  EXPECT_LT(Pick::PickedZ(), centre.z);
  EXPECT_NEAR(Length(PickedNormal()), 1, 1e-5);
  EXPECT_LT(Pick::PickedNZ(), 0) << "faces the line";
}

}  // namespace
