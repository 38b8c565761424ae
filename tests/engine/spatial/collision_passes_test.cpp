#include "engine/spatial/collision_passes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "collision_support.h"
#include "engine/core/camera.h"
#include "engine/core/codes.h"
#include "engine/core/global.h"
#include "engine/core/mesh.h"
#include "engine/core/pivot.h"
#include "support/gl_context.h"

namespace {

using collisiontest::ExpectNear;
using collisiontest::Floor;
using collisiontest::MarkDrawn;
using collisiontest::Wall;

// A mover of type 1 and radius 1 at (x, y, z), drawn there last.
Pivot* Mover(float x, float y, float z) {
  Pivot* p = Pivot::CreatePivot();
  p->PositionEntity(x, y, z);
  p->EntityType(1);
  MarkDrawn(p);
  return p;
}

using collisiontest::PositionOf;

Vector RecordPoint(const Entity* e, int i) {
  return {e->CollisionX(i), e->CollisionY(i), e->CollisionZ(i)};
}

Vector RecordNormal(const Entity* e, int i) {
  return {e->CollisionNX(i), e->CollisionNY(i), e->CollisionNZ(i)};
}

class CollisionPassesTest : public ::testing::Test {
 protected:
  void TearDown() override { Global::ClearCollisions(); }
};

TEST_F(CollisionPassesTest, AMoverThroughAWallIsStoppedOrSlidAndRecordsTheWall) {
  struct Case {
    int response;
    Vector final_pos;
  };
  for (const Case& c :
       {Case{RESPONSE_STOP, {1.001f, 0, 1.999f}}, Case{RESPONSE_SLIDE, {1.001f, 0, 4}}}) {
    Mesh* wall = Wall(50, 0);
    wall->EntityType(2);
    MarkDrawn(wall);
    Pivot* mover = Mover(3, 0, 0);
    Global::Collisions(1, 2, COLLIDE_POLYGON, c.response);
    mover->PositionEntity(-1, 0, 4);
    Global::UpdateWorld();
    ExpectNear(PositionOf(mover), c.final_pos, 1e-5f);
    ExpectNear({mover->new_x, mover->new_y, mover->new_z}, c.final_pos, 1e-5f);
    ASSERT_EQ(mover->CountCollisions(), 1);
    EXPECT_EQ(mover->CollisionEntity(1), wall);
    EXPECT_EQ(mover->CollisionSurface(1), wall->GetSurface(1));
    EXPECT_EQ(mover->CollisionTriangle(1), 1) << "the square's second triangle holds z = 2";
    // Its own contact point, on the wall where the centre met it.
    ExpectNear(RecordPoint(mover, 1), {0, 0, 2}, 1e-5f);
    ExpectNear(RecordNormal(mover, 1), {1, 0, 0}, 1e-6f);
    EXPECT_FLOAT_EQ(mover->CollisionTime(1), 0.5f);
    EXPECT_EQ(mover->EntityCollided(2), wall);
    EXPECT_EQ(wall->EntityCollided(1), mover);
    Global::ClearWorld(1, 0, 0);
  }
}

TEST_F(CollisionPassesTest, EachHitOfASlideRecordsItsOwnContactPoint) {
  // Into the corner of the walls x = 0 and z = 0.
  Mesh* wall_x = Wall(50, 0, 0, 0);
  Mesh* wall_z = Mesh::CreateMesh();
  collisiontest::AddSquare(wall_z, {0, 0, 0}, {50, 0, 0}, {0, 50, 0}, {0, 0, 1});
  for (Mesh* m : {wall_x, wall_z}) {
    m->EntityType(2);
    MarkDrawn(m);
  }
  Pivot* mover = Mover(2, 0, 3);
  Global::Collisions(1, 2, COLLIDE_POLYGON, RESPONSE_SLIDE);
  mover->PositionEntity(-3, 0, -2);
  Global::UpdateWorld();
  ASSERT_EQ(mover->CountCollisions(), 2);
  EXPECT_EQ(mover->CollisionEntity(1), wall_x);
  EXPECT_EQ(mover->CollisionEntity(2), wall_z);
  ExpectNear(RecordPoint(mover, 1), {0, 0, 2}, 1e-4f);
  ExpectNear(RecordPoint(mover, 2), {1.001f, 0, 0}, 1e-4f);
  EXPECT_GE(mover->EntityX(1), 1.0009f);
  EXPECT_GE(mover->EntityZ(1), 1.0009f);
}

TEST_F(CollisionPassesTest, SphereAndBoxTargetsStopTheMover) {
  struct Case {
    int method;
    float stop_x;  // the target's near side at x = -2, the mover's radius and the skin
  };
  for (const Case& c : {Case{COLLIDE_SPHERE, -0.999f}, Case{COLLIDE_BOX, -0.999f}}) {
    Pivot* target = Pivot::CreatePivot();
    target->PositionEntity(-3, 0, 0);
    target->EntityType(2);
    target->EntityRadius(1);  // the default box is -1..1 too
    MarkDrawn(target);
    Pivot* mover = Mover(3, 0, 0);
    Global::Collisions(1, 2, c.method, RESPONSE_STOP);
    mover->PositionEntity(-6, 0, 0);
    Global::UpdateWorld();
    EXPECT_NEAR(mover->EntityX(1), c.stop_x, 1e-5) << c.method;
    ASSERT_EQ(mover->CountCollisions(), 1);
    EXPECT_EQ(mover->CollisionSurface(1), nullptr);
    ExpectNear(RecordNormal(mover, 1), {1, 0, 0}, 1e-5f);
    Global::ClearWorld(1, 0, 0);
  }
}

TEST_F(CollisionPassesTest, AMoverOnARisingPlatformIsCarriedUp) {
  Mesh* platform = Floor(10);
  platform->EntityType(-2);
  ASSERT_EQ(platform->dynamic, 1);
  MarkDrawn(platform);
  Pivot* mover = Mover(0, 1.5f, 0);
  Global::Collisions(1, 2, COLLIDE_POLYGON, RESPONSE_SLIDE);
  platform->PositionEntity(0, 1, 0);
  Global::UpdateWorld();
  EXPECT_NEAR(mover->EntityY(1), 2.001f, 1e-5);
  ASSERT_EQ(mover->CountCollisions(), 1);
  EXPECT_EQ(mover->CollisionEntity(1), platform);
  EXPECT_EQ(mover->CollisionSurface(1), platform->GetSurface(1));
  // In world space: on the platform's top as it is now.
  ExpectNear(RecordPoint(mover, 1), {0, 1, 0}, 1e-5f);
  ExpectNear(RecordNormal(mover, 1), {0, 1, 0}, 1e-6f);
}

TEST_F(CollisionPassesTest, AMovingTargetScaledAlongXSweepsANarrowerEllipsoidInItsFrame) {
  // A platform scaled by 2 along x: in its frame the mover is 0.5 wide and 1 high, swept in
  // a space of y halved, so it rises with the platform and rests 0.002 clear of the top.
  Mesh* platform = Floor(10);
  platform->ScaleEntity(2, 1, 1);
  platform->EntityType(-2);
  MarkDrawn(platform);
  Pivot* mover = Mover(1, 1.5f, 0);
  Global::Collisions(1, 2, COLLIDE_POLYGON, RESPONSE_STOP);
  platform->PositionEntity(0, 1, 0);
  Global::UpdateWorld();
  EXPECT_NEAR(mover->EntityY(1), 2.002f, 1e-5);
  EXPECT_NEAR(mover->EntityX(1), 1, 1e-5);
  EXPECT_EQ(mover->CountCollisions(), 1);
}

TEST_F(CollisionPassesTest, AMovingTargetThatCannotBeInvertedIsSkipped) {
  Mesh* platform = Floor(10);
  platform->EntityType(-2);
  MarkDrawn(platform);
  Pivot* mover = Mover(0, 1.5f, 0);
  Global::Collisions(1, 2, COLLIDE_POLYGON, RESPONSE_SLIDE);
  platform->ScaleEntity(1, 0, 1);
  platform->PositionEntity(0, 1, 0);
  Global::UpdateWorld();
  ExpectNear(PositionOf(mover), {0, 1.5f, 0}, 0);
  EXPECT_EQ(mover->CountCollisions(), 0);
}

TEST_F(CollisionPassesTest, RulesOfOneSourceStopItAtTheNearestTargetOfAnyOfThem) {
  Mesh* far_wall = Wall(50, 0);
  far_wall->EntityType(2);
  Mesh* near_wall = Wall(50, 5);
  near_wall->EntityType(3);
  for (Mesh* m : {far_wall, near_wall}) MarkDrawn(m);
  Pivot* mover = Mover(10, 0, 0);
  struct Case {
    int first_type, second_type;
    const char* what;
  } const cases[] = {{3, 2, "near wall's rule first"}, {2, 3, "far wall's rule first"}};
  for (const Case& c : cases) {
    Global::ClearCollisions();
    Global::Collisions(1, c.first_type, COLLIDE_POLYGON, RESPONSE_SLIDE);
    Global::Collisions(1, c.second_type, COLLIDE_POLYGON, RESPONSE_STOP);
    // A repeated pair updates its rule in place; the rules keep their order.
    Global::Collisions(1, c.first_type, COLLIDE_POLYGON, RESPONSE_STOP);
    ASSERT_EQ(CollisionRule::collision_list.size(), 2u);
    mover->PositionEntity(10, 0, 0);
    MarkDrawn(mover);
    mover->PositionEntity(-10, 0, 0);
    Global::UpdateWorld();
    EXPECT_NEAR(mover->EntityX(1), 6.001f, 1e-4) << c.what;
    EXPECT_EQ(mover->CountCollisions(), 1) << c.what;
    EXPECT_EQ(mover->CollisionEntity(1), near_wall) << c.what;
  }
}

// The scene of a program with balls on the ground and on each other: a ball settling on the
// ground keeps that record whichever order the two rules were made in.
TEST_F(CollisionPassesTest, EveryRuleOfASourceKeepsItsRecords) {
  struct Case {
    bool ground_rule_first;
    bool ball_rule;
  } const cases[] = {{true, true}, {false, true}, {true, false}};
  for (const Case& c : cases) {
    const std::string what = std::string(c.ball_rule ? "with" : "without") + " the ball rule, " +
                             (c.ground_rule_first ? "ground rule first" : "ball rule first");
    Mesh* ground = Floor(50);
    ground->EntityType(2);
    MarkDrawn(ground);
    Pivot* balls[] = {Mover(0, 1.001f, 0), Mover(10, 1.001f, 0)};
    if (!c.ground_rule_first) Global::Collisions(1, 1, COLLIDE_SPHERE, RESPONSE_SLIDE);
    Global::Collisions(1, 2, COLLIDE_POLYGON, RESPONSE_SLIDE);
    if (c.ground_rule_first && c.ball_rule)
      Global::Collisions(1, 1, COLLIDE_SPHERE, RESPONSE_SLIDE);
    for (Pivot* ball : balls) ball->TranslateEntity(0, -0.1f, 0);  // a step of gravity
    Global::UpdateWorld();
    for (Pivot* ball : balls) {
      EXPECT_NEAR(ball->EntityY(1), 1.001f, 1e-5) << what;
      EXPECT_EQ(ball->CountCollisions(), 1) << what;
      EXPECT_EQ(ball->CollisionEntity(1), ground) << what;
    }
    Global::ClearWorld(1, 0, 0);
  }
}

// A mover rolling along the ground runs into an obstacle that leans over it (a slope facing
// down and back, or a ball above its path), whose slide sends it down. However the rules are
// ordered and whatever they answer, it ends wedged between the two, clear of both, and both
// hits are recorded in the order they happened.
TEST_F(CollisionPassesTest, NoRuleOfASourceSendsItIntoTheTargetsOfAnother) {
  struct Case {
    bool ball;  // else the slope
    bool ground_rule_first;
    int ground_response, obstacle_response;
  } const cases[] = {
      {false, true, RESPONSE_SLIDE, RESPONSE_SLIDE},
      {false, false, RESPONSE_SLIDE, RESPONSE_SLIDE},
      {false, true, RESPONSE_SLIDE_LIMITED, RESPONSE_SLIDE_LIMITED},
      {false, false, RESPONSE_SLIDE_LIMITED, RESPONSE_SLIDE_LIMITED},
      {false, true, RESPONSE_STOP, RESPONSE_SLIDE},
      {false, false, RESPONSE_STOP, RESPONSE_SLIDE},
      {true, true, RESPONSE_SLIDE, RESPONSE_SLIDE},
      {true, false, RESPONSE_SLIDE, RESPONSE_SLIDE},
      {true, true, RESPONSE_STOP, RESPONSE_SLIDE_LIMITED},
      {true, false, RESPONSE_SLIDE_LIMITED, RESPONSE_SLIDE},
  };
  const Vector slope_point{3, 1.2f, 0};
  const Vector slope_normal = Vector(-1, -1, 0) * (1 / std::sqrt(2.0f));
  const Vector ball_centre{3, 2.5f, 0};
  for (const Case& c : cases) {
    const std::string what = std::string(c.ball ? "ball" : "slope") + ", " +
                             (c.ground_rule_first ? "ground rule first" : "its rule first") +
                             ", responses " + std::to_string(c.ground_response) + " and " +
                             std::to_string(c.obstacle_response);
    Mesh* ground = Floor(50);
    ground->EntityType(2);
    MarkDrawn(ground);
    Entity* obstacle = nullptr;
    if (c.ball) {
      obstacle = Pivot::CreatePivot();
      obstacle->PositionEntity(ball_centre.x, ball_centre.y, ball_centre.z);
    } else {
      Mesh* slope = Mesh::CreateMesh();
      collisiontest::AddSquare(slope, slope_point, Vector(5, -5, 0), {0, 0, 5}, slope_normal);
      obstacle = slope;
    }
    obstacle->EntityType(3);
    MarkDrawn(obstacle);
    const int method = c.ball ? COLLIDE_SPHERE : COLLIDE_POLYGON;
    if (!c.ground_rule_first) Global::Collisions(1, 3, method, c.obstacle_response);
    Global::Collisions(1, 2, COLLIDE_POLYGON, c.ground_response);
    if (c.ground_rule_first) Global::Collisions(1, 3, method, c.obstacle_response);
    Pivot* mover = Mover(0, 1.2f, 0);
    mover->PositionEntity(4, 1.2f, 0);
    Global::UpdateWorld();

    const Vector at = collisiontest::PositionOf(mover);
    EXPECT_NEAR(at.y, 1.001f, 1e-5) << what << ": not resting on the ground";
    const float clearance =
        c.ball ? Length(at - ball_centre) - 1 : Dot(at - slope_point, slope_normal);
    EXPECT_GE(clearance, 1) << what << ": in the obstacle";
    EXPECT_LT(clearance, 1.05f) << what << ": not wedged against the obstacle";
    EXPECT_EQ(mover->CountCollisions(), 2) << what;
    EXPECT_EQ(mover->CollisionEntity(1), obstacle) << what;
    EXPECT_EQ(mover->CollisionEntity(2), ground) << what;
    Global::ClearWorld(1, 0, 0);
  }
}

TEST_F(CollisionPassesTest, AHiddenMoverKeepsItsPositionAndLosesItsRecords) {
  Mesh* wall = Wall(50, 0);
  wall->EntityType(2);
  MarkDrawn(wall);
  Pivot* parent = Pivot::CreatePivot();
  Pivot* mover = Mover(3, 0, 0);
  mover->EntityParent(parent, 1);
  Global::Collisions(1, 2, COLLIDE_POLYGON, RESPONSE_STOP);
  mover->PositionEntity(-3, 0, 0, 1);
  Global::UpdateWorld();
  ASSERT_EQ(mover->CountCollisions(), 1);
  parent->HideEntity();
  mover->PositionEntity(3, 0, 0, 1);
  MarkDrawn(mover);
  mover->PositionEntity(-3, 0, 0, 1);
  Global::UpdateWorld();
  EXPECT_FLOAT_EQ(mover->EntityX(1), -3);
  EXPECT_EQ(mover->CountCollisions(), 0);
}

// Mover and target each hang two levels below a pivot of their own. With either top pivot
// hidden, neither pass lets that one take part; each update sees the flags of its own time.
TEST_F(CollisionPassesTest, WhatIsHiddenThroughAnAncestorTakesNoPartInEitherPass) {
  struct Scene {
    Pivot* mover_top;
    Pivot* target_top;
  };
  const auto under_two = [](Entity* e) {
    Pivot* top = Pivot::CreatePivot();
    e->EntityParent(Pivot::CreatePivot(top), 1);
    return top;
  };
  const auto run = [](const Scene& scene, const char* pass, const std::function<bool()>& met) {
    struct Case {
      Pivot* hidden;
      bool met;
      const char* what;
    } const cases[] = {{nullptr, true, "nothing hidden"},
                       {scene.mover_top, false, "mover hidden above"},
                       {scene.target_top, false, "target hidden above"},
                       {nullptr, true, "shown again"}};
    Global::Collisions(1, 2, COLLIDE_POLYGON, RESPONSE_STOP);
    for (const Case& c : cases) {
      if (c.hidden) c.hidden->HideEntity();
      EXPECT_EQ(met(), c.met) << pass << ", " << c.what;
      if (c.hidden) c.hidden->ShowEntity();
    }
  };

  Mesh* wall = Wall(50, 0);
  wall->EntityType(2);
  Pivot* mover = Mover(3, 0, 0);
  run({under_two(mover), under_two(wall)}, "first pass", [&] {
    mover->PositionEntity(3, 0, 0, 1);
    MarkDrawn(mover);
    mover->PositionEntity(-3, 0, 0, 1);
    Global::UpdateWorld();
    return mover->EntityX(1) > 0 && mover->CountCollisions() == 1;
  });
  Global::ClearWorld(1, 0, 0);

  Mesh* platform = Floor(10);
  platform->EntityType(-2);
  Pivot* rider = Mover(0, 1.5f, 0);
  run({under_two(rider), under_two(platform)}, "second pass", [&] {
    platform->PositionEntity(0, 0, 0, 1);
    MarkDrawn(platform);
    rider->PositionEntity(0, 1.5f, 0, 1);
    MarkDrawn(rider);
    platform->PositionEntity(0, 1, 0, 1);
    Global::UpdateWorld();
    return rider->EntityY(1) > 2 && rider->CountCollisions() == 1;
  });
}

TEST_F(CollisionPassesTest, AMoverIsNeverItsOwnTargetAndAStillOneMeetsNothing) {
  // Two overlapping meshes of one type, colliding with their own type.
  Mesh* a = Floor(5);
  Mesh* b = Floor(5, 0, 0.5f, 0);
  for (Mesh* m : {a, b}) {
    m->EntityType(1);
    MarkDrawn(m);
  }
  Global::Collisions(1, 1, COLLIDE_POLYGON, RESPONSE_STOP);
  Global::UpdateWorld();
  EXPECT_EQ(a->CountCollisions(), 0);
  EXPECT_EQ(b->CountCollisions(), 0);
  // b falls onto a: stopped by a, never by its own floor.
  b->PositionEntity(0, 3, 0);
  MarkDrawn(b);
  b->PositionEntity(0, -3, 0);
  Global::UpdateWorld();
  EXPECT_NEAR(b->EntityY(1), 1.001f, 1e-5);
  ASSERT_EQ(b->CountCollisions(), 1);
  EXPECT_EQ(b->CollisionEntity(1), a);
}

TEST_F(CollisionPassesTest, ARecordOfAFreedTargetNamesNothing) {
  Mesh* wall = Wall(50, 0);
  wall->EntityType(2);
  MarkDrawn(wall);
  Pivot* mover = Mover(3, 0, 0);
  Global::Collisions(1, 2, COLLIDE_POLYGON, RESPONSE_STOP);
  mover->PositionEntity(-3, 0, 0);
  Global::UpdateWorld();
  ASSERT_EQ(mover->CountCollisions(), 1);
  wall->FreeEntity();
  EXPECT_EQ(mover->CollisionEntity(1), nullptr);
  EXPECT_EQ(mover->CollisionSurface(1), nullptr);
  EXPECT_EQ(mover->EntityCollided(2), nullptr);
  EXPECT_FLOAT_EQ(mover->CollisionNX(1), 1) << "the values stay";
  // The next update met nothing, though no target of the rule is left.
  Global::UpdateWorld();
  EXPECT_EQ(mover->CountCollisions(), 0);
}

// Through the real camera pass: what the render walk writes is where the sweep starts.
class CollisionPassesGlTest : public testsupport::GlTest {
 protected:
  void TearDown() override {
    Global::ClearCollisions();
    Global::ClearWorld(1, 1, 1);
    GlTest::TearDown();
  }
};

TEST_F(CollisionPassesGlTest, AMoverThatPassedThroughAWallBetweenRendersEndsInFrontOfIt) {
  Global::Graphics3D();
  Camera* camera = Camera::CreateCamera();
  camera->CameraViewport(0, 0, kWidth, kHeight);
  camera->PositionEntity(0, 0, -20);
  Mesh* wall = Wall(5, 0, 0, 0, -1);  // faces -x, towards the mover
  wall->EntityType(2);
  Mesh* ball = Mesh::CreateSphere(8);
  ball->PositionEntity(-3, 0, 0);
  ball->EntityType(1);
  ball->EntityRadius(0.5f);
  Global::Collisions(1, 2, COLLIDE_POLYGON, RESPONSE_STOP);
  Global::RenderWorld();
  ball->PositionEntity(3, 0, 0);
  Global::UpdateWorld();
  EXPECT_NEAR(ball->EntityX(1), -0.501f, 1e-5);
  ASSERT_EQ(ball->CountCollisions(), 1);
  EXPECT_EQ(ball->CollisionEntity(1), wall);
  EXPECT_EQ(ball->CollisionSurface(1), wall->GetSurface(1));
  ExpectNear(RecordPoint(ball, 1), {0, 0, 0}, 1e-5f);
  Global::RenderWorld();
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
  // Drawn in front of the wall: the next update starts there and meets nothing.
  Global::UpdateWorld();
  EXPECT_NEAR(ball->EntityX(1), -0.501f, 1e-5);
  EXPECT_EQ(ball->CountCollisions(), 0);
}

}  // namespace
