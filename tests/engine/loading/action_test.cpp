#include "engine/loading/action.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/codes.h"
#include "engine/core/global.h"
#include "engine/core/pivot.h"

namespace {

struct V3 {
  float x, y, z;
};

V3 Pos(const Entity* e) { return {e->EntityX(1), e->EntityY(1), e->EntityZ(1)}; }

void ExpectNear(V3 a, V3 b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// The action commands, with the arguments each kind takes.
Action* MoveBy(Entity* e, float x, float y, float z, float rate) {
  return Action::AddAction(e, ACT_MOVE_BY, nullptr, x, y, z, rate);
}
Action* TurnBy(Entity* e, float p, float y, float r, float rate) {
  return Action::AddAction(e, ACT_TURN_BY, nullptr, p, y, r, rate);
}
Action* Vector(Entity* e, float x, float y, float z) {
  return Action::AddAction(e, ACT_VECTOR, nullptr, x, y, z, 0);
}

// Every test ends with no entity and no action: the entities are freed, and the update that
// follows drops every action naming them.
struct ActionTest : ::testing::Test {
  void TearDown() override {
    while (!Global::root_ent->child_list.empty())
      Global::root_ent->child_list.front()->FreeEntity();
    Action::Update();
    EXPECT_TRUE(Action::action_list.empty());
  }
};

std::vector<Action*> Running() {
  std::vector<Action*> out;
  for (Action* a : Action::action_list) out.push_back(a);
  return out;
}

// Updates until the action has finished; the number of updates in which it took a step.
int StepsUntilFinished(Action* a, int limit = 100) {
  int steps = 0;
  while (steps < limit) {
    Action::Update();
    if (a->act == ACT_FINISHED) return steps;
    ++steps;
  }
  return steps;
}

TEST_F(ActionTest, MoveByStepsTheRateAlongItsOwnAxesAndLeavesTheLastPartUnmoved) {
  Pivot* e = Pivot::CreatePivot();
  e->RotateEntity(0, 90, 0);  // own z is world -x
  Action* a = MoveBy(e, 0, 0, 10, 3);
  for (float moved : {3.0f, 6.0f, 9.0f}) {
    Action::Update();
    ExpectNear(Pos(e), {-moved, 0, 0});
    EXPECT_EQ(a->act, ACT_MOVE_BY);
  }
  Action::Update();  // 1 left, less than the rate: it ends without a step
  EXPECT_EQ(a->act, ACT_FINISHED);
  ExpectNear(Pos(e), {-9, 0, 0});
  EXPECT_NEAR(a->z, 1, 1e-5);
  Action::Update();  // and leaves the list
  EXPECT_TRUE(Action::action_list.empty());
}

struct GoalCase {
  std::string name;
  int act;
  V3 goal;
  float rate;
  int steps;
};

// Each case starts from an unmoved pivot at the origin with scale 1, alpha 1 and white.
TEST_F(ActionTest, GoalKindsTakeEqualStepsAndEndWhenLessThanTheRateIsLeft) {
  const std::vector<GoalCase> cases = {
      {"move by", ACT_MOVE_BY, {0, 0, 10}, 3, 3},
      {"turn by", ACT_TURN_BY, {90, 0, 0}, 30, 3},
      {"turn by, remainder equal to the rate", ACT_TURN_BY, {0, 30, 0}, 30, 1},
      {"move to", ACT_MOVE_TO, {0, 0, 10}, 3, 3},
      {"turn to", ACT_TURN_TO, {0, 90, 0}, 30, 3},
      {"scale to", ACT_SCALE_TO, {2, 2, 2}, 0.5f, 6},
      {"fade to", ACT_FADE_TO, {0, 0, 0}, 0.1f, 10},
      {"tint to", ACT_TINT_TO, {0, 0, 0}, 85, 9},
      {"rate 0", ACT_MOVE_BY, {0, 0, 10}, 0, 0},
      {"negative rate", ACT_MOVE_TO, {0, 0, 10}, -1, 0},
      {"nothing to do", ACT_TURN_BY, {0, 0, 0}, 1, 0},
      {"at the goal", ACT_SCALE_TO, {1, 1, 1}, 0.5f, 0},
  };
  for (const GoalCase& c : cases) {
    SCOPED_TRACE(c.name);
    Pivot* e = Pivot::CreatePivot();
    Action* a = Action::AddAction(e, c.act, nullptr, c.goal.x, c.goal.y, c.goal.z, c.rate);
    EXPECT_EQ(StepsUntilFinished(a), c.steps);
    Action::Update();
    EXPECT_TRUE(Action::action_list.empty());
    e->FreeEntity();
  }
}

TEST_F(ActionTest, GoalKindsArriveWithinOneRateOfTheGoal) {
  Pivot* e = Pivot::CreatePivot();
  Action::AddAction(e, ACT_FADE_TO, nullptr, 0, 0, 0, 0.1f);
  Action::AddAction(e, ACT_TINT_TO, nullptr, 255, 0, 51, 5);
  Action::AddAction(e, ACT_SCALE_TO, nullptr, 3, 1, 0.5f, 0.25f);
  Action::AddAction(e, ACT_MOVE_TO, nullptr, 4, -3, 0, 1);
  for (int i = 0; i < 200; ++i) Action::Update();
  EXPECT_TRUE(Action::action_list.empty());
  EXPECT_NEAR(e->brush.alpha, 0, 1e-5);
  EXPECT_NEAR(e->brush.red, 1, 1e-5);
  EXPECT_NEAR(e->brush.green * 255, 0, 5);
  EXPECT_NEAR(e->brush.blue * 255, 51, 5);
  EXPECT_NEAR(e->sx, 3, 0.25);
  EXPECT_NEAR(e->sz, 0.5, 0.25);
  ExpectNear(Pos(e), {4, -3, 0}, 1);
}

TEST_F(ActionTest, TurnToTakesTheAngleDifferenceUnwrapped) {
  Pivot* e = Pivot::CreatePivot();
  e->RotateEntity(0, 170, 0);
  Action* a = Action::AddAction(e, ACT_TURN_TO, nullptr, 0, -170, 0, 10);
  std::vector<float> yaws;
  while (a->act != ACT_FINISHED && yaws.size() < 100) {
    Action::Update();
    yaws.push_back(e->EntityYaw(1));
  }
  ASSERT_EQ(yaws.size(), 35u);  // 34 steps of 10 degrees, then the end
  for (size_t i = 1; i + 1 < yaws.size(); ++i) EXPECT_NEAR(yaws[i - 1] - yaws[i], 10, 1e-2) << i;
  EXPECT_NEAR(yaws[16], 0, 1e-2);  // the long way, through 0
  EXPECT_NEAR(yaws.back(), -170, 1e-2);
}

TEST_F(ActionTest, AppendedActionWaitsAndStepsInTheUpdateThatRemovesItsPredecessor) {
  Pivot* e = Pivot::CreatePivot();
  Action* a = MoveBy(e, 0, 0, 2, 1);  // two steps, ends on update 3
  Action* b = TurnBy(e, 0, 40, 0, 10);
  Action* other = Vector(e, 0, 1, 0);
  a->AppendAction(b);
  EXPECT_EQ(Running(), (std::vector<Action*>{a, other}));
  for (int update = 1; update <= 3; ++update) {
    Action::Update();
    EXPECT_NEAR(e->EntityYaw(1), 0, 1e-4) << update;
  }
  EXPECT_EQ(a->act, ACT_FINISHED);
  Action::Update();  // a leaves, b rejoins at the end and steps at once
  EXPECT_EQ(Running(), (std::vector<Action*>{other, b}));
  EXPECT_NEAR(e->EntityYaw(1), 10, 1e-3);
  EXPECT_NEAR(e->EntityY(1), 4, 1e-4);  // the other action stepped every update
}

TEST_F(ActionTest, FreedRunningActionStopsAtTheNextUpdateAndStartsItsChainInOrder) {
  Pivot* e = Pivot::CreatePivot();
  Action* drift = Vector(e, 1, 0, 0);
  Action* b = Vector(e, 0, 1, 0);
  Action* c = Vector(e, 0, 0, 1);
  Action* d = Vector(e, 0, 0, -1);
  drift->AppendAction(b);
  drift->AppendAction(c);
  c->AppendAction(d);  // c already waits: d waits behind it
  Action::Update();
  ExpectNear(Pos(e), {1, 0, 0});
  drift->FreeAction();
  Action::Update();  // drift leaves without a step; b and c start in this walk
  ExpectNear(Pos(e), {1, 1, 1});
  EXPECT_EQ(Running(), (std::vector<Action*>{b, c}));
  c->FreeAction();
  Action::Update();  // c leaves, d starts
  ExpectNear(Pos(e), {1, 2, 0});
  EXPECT_EQ(Running(), (std::vector<Action*>{b, d}));
}

TEST_F(ActionTest, AppendsThatWouldWaitForEverAreRefused) {
  Pivot* e = Pivot::CreatePivot();
  Action* a = Vector(e, 1, 0, 0);
  Action* b = Vector(e, 0, 1, 0);
  Action* c = Vector(e, 0, 0, 1);
  a->AppendAction(b);
  b->AppendAction(c);
  a->AppendAction(a);        // itself
  a->AppendAction(nullptr);  // nothing
  c->AppendAction(a);        // c waits behind a
  a->AppendAction(c);        // c is not running
  EXPECT_EQ(Running(), (std::vector<Action*>{a}));
  EXPECT_EQ(a->appended.size(), 1);
  EXPECT_EQ(b->appended.size(), 1);
  EXPECT_TRUE(c->appended.empty());
}

TEST_F(ActionTest, KindsAboveElevenAreKeptButIdle) {
  Pivot* e = Pivot::CreatePivot();
  Action* a = Action::AddAction(e, 12, nullptr, 1, 1, 1, 1);
  for (int i = 0; i < 3; ++i) Action::Update();
  EXPECT_EQ(Running(), (std::vector<Action*>{a}));
  ExpectNear(Pos(e), {0, 0, 0});
  EXPECT_EQ(Action::AddAction(nullptr, ACT_MOVE_BY, nullptr, 1, 1, 1, 1), nullptr);
}

TEST_F(ActionTest, TrackByPointMovesTowardThePointInTheTargetsSpaceAndTurnsWithTheTarget) {
  Pivot* target = Pivot::CreatePivot();
  target->PositionEntity(10, 0, 0);
  target->RotateEntity(0, 90, 0);  // its own +z is world -x
  Pivot* e = Pivot::CreatePivot();
  e->PositionEntity(5, 0, -10);
  Action::AddAction(e, ACT_TRACK_BY_POINT, target, 0, 0, 5, 1);  // the point (5, 0, 0)
  Action::Update();
  ExpectNear(Pos(e), {5, 0, -9});
  EXPECT_NEAR(e->EntityYaw(1), 1, 1e-3);
  for (int i = 0; i < 200; ++i) Action::Update();
  ExpectNear(Pos(e), {5, 0, 0}, 1);  // within a rate of the point, then it stays
  EXPECT_NEAR(e->EntityYaw(1), 90, 1);
  EXPECT_EQ(Action::action_list.size(), 1);  // it never ends
}

TEST_F(ActionTest, TrackByDistanceFacesTheTargetAndClosesOnTheDistance) {
  struct Case {
    float start, expected[4];
  };
  for (const Case& c : {Case{8, {7, 6, 5, 5}}, Case{2, {3, 4, 5, 5}}}) {
    SCOPED_TRACE(c.start);
    Pivot* target = Pivot::CreatePivot();
    Pivot* e = Pivot::CreatePivot();
    e->PositionEntity(c.start, 0, 0);
    Action::AddAction(e, ACT_TRACK_BY_DISTANCE, target, 5, 0, 0, 1);
    for (float want : c.expected) {
      Action::Update();
      EXPECT_NEAR(e->EntityDistance(target), want, 1e-4);
      EXPECT_NEAR(e->EntityY(1), 0, 1e-4);
    }
    Entity::TFormVector(0, 0, 1, e, nullptr);  // facing the target, at the origin
    EXPECT_NEAR(Entity::TFormedX(), -1, 1e-4);
    target->FreeEntity();
    e->FreeEntity();
    Action::Update();
  }
}

TEST_F(ActionTest, InertiaKeepsMovingByTheLastDisplacementTimesTheRate) {
  Pivot* e = Pivot::CreatePivot();
  Action* a =
      Action::AddAction(e, ACT_INERTIA, nullptr, e->EntityX(1), e->EntityY(1), e->EntityZ(1), 0.5f);
  e->PositionEntity(0, 0, 2);  // moved 2 since the action was made
  for (float z : {3.0f, 3.5f, 3.75f}) {
    Action::Update();
    EXPECT_NEAR(e->EntityZ(1), z, 1e-5);
  }
  EXPECT_NEAR(a->z, 3.5f, 1e-5);  // the position before the last step
}

TEST_F(ActionTest, TrackingRateOfZeroOrBelowEnds) {
  Pivot* target = Pivot::CreatePivot();
  Pivot* e = Pivot::CreatePivot();  // on the target: a zero distance with a zero rate
  Action* point = Action::AddAction(e, ACT_TRACK_BY_POINT, target, 0, 0, 0, 0);
  Action* dist = Action::AddAction(e, ACT_TRACK_BY_DISTANCE, target, 0, 0, 0, -1);
  Action::Update();
  EXPECT_EQ(point->act, ACT_FINISHED);
  EXPECT_EQ(dist->act, ACT_FINISHED);
  EXPECT_FALSE(std::isnan(e->EntityX(1)));
  EXPECT_FALSE(std::isnan(e->EntityYaw(1)));
}

// An infinite rate is more than anything left, so the goal counts as reached at once; a
// rate that is not a number ends at once, as one of 0 or below does; so does a goal too far
// to measure. No step is taken, and every value of the entity stays finite.
TEST_F(ActionTest, RatesThatAreNotFiniteEndAtOnceAndLeaveTheEntityAsItWas) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    std::string name;
    int act;
    V3 goal;
    float rate;
    bool ends;
  };
  std::vector<Case> cases;
  for (const float rate : {inf, nan, -inf}) {
    const std::string r = std::isnan(rate) ? "NaN" : rate > 0 ? "+inf" : "-inf";
    cases.push_back({"move by, " + r, ACT_MOVE_BY, {0, 0, 10}, rate, true});
    cases.push_back({"turn by, " + r, ACT_TURN_BY, {90, 0, 0}, rate, true});
    cases.push_back({"move to, " + r, ACT_MOVE_TO, {0, 0, 10}, rate, true});
    cases.push_back({"move to, at the goal, " + r, ACT_MOVE_TO, {1, 2, 3}, rate, true});
    cases.push_back({"turn to, " + r, ACT_TURN_TO, {0, 90, 0}, rate, true});
    cases.push_back({"scale to, " + r, ACT_SCALE_TO, {2, 2, 2}, rate, true});
    cases.push_back({"fade to, " + r, ACT_FADE_TO, {0, 0, 0}, rate, true});
    cases.push_back({"tint to, " + r, ACT_TINT_TO, {0, 0, 0}, rate, true});
    cases.push_back({"inertia, " + r, ACT_INERTIA, {0, 0, 0}, rate, true});
    // Tracking never arrives: an infinite rate keeps it going without a step.
    cases.push_back({"track by point, " + r, ACT_TRACK_BY_POINT, {0, 0, 5}, rate, rate != inf});
    cases.push_back(
        {"track by distance, " + r, ACT_TRACK_BY_DISTANCE, {5, 0, 0}, rate, rate != inf});
  }
  cases.push_back({"move to a goal too far to measure", ACT_MOVE_TO, {3e38f, 3e38f, 0}, 1, true});
  cases.push_back({"scale to a goal too far to measure", ACT_SCALE_TO, {3e38f, 3e38f, 1}, 1, true});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pivot* target = Pivot::CreatePivot();
    target->PositionEntity(0, 0, 20);
    Pivot* e = Pivot::CreatePivot();
    e->PositionEntity(1, 2, 3);
    Action::AddAction(e, c.act, target, c.goal.x, c.goal.y, c.goal.z, c.rate);
    Action::Update();
    Action::Update();  // a finished action leaves the list
    EXPECT_EQ(Action::action_list.empty(), c.ends);
    ExpectNear(Pos(e), {1, 2, 3}, 0);
    // Tracking by distance faces the target whatever its rate.
    EXPECT_TRUE(std::isfinite(e->EntityYaw(1)) && std::isfinite(e->EntityPitch(1)));
    EXPECT_EQ(e->sx, 1);
    EXPECT_EQ(e->brush.alpha, 1);
    EXPECT_EQ(e->brush.red, 1);
    e->FreeEntity();
    target->FreeEntity();
    Action::Update();
  }
}

TEST_F(ActionTest, ActionsNamingAFreedEntityOrTargetAreDroppedAndTheirChainsStart) {
  Pivot* e = Pivot::CreatePivot();
  Pivot* target = Pivot::CreatePivot();
  Pivot* doomed = Pivot::CreatePivot();
  Action* on_doomed = Vector(doomed, 1, 0, 0);
  Action* tracking = Action::AddAction(e, ACT_TRACK_BY_DISTANCE, target, 1, 0, 0, 1);
  Action* waiting = Vector(e, 0, 1, 0);
  Action* kept = Action::AddAction(e, ACT_MOVE_BY, target, 0, 0, 100, 1);  // target unused
  Action* lost = Vector(doomed, 0, 0, 1);
  on_doomed->AppendAction(waiting);
  on_doomed->AppendAction(lost);
  Action* no_target = Action::AddAction(e, ACT_TRACK_BY_POINT, nullptr, 0, 0, 0, 1);
  doomed->FreeEntity();
  target->FreeEntity();
  Action::Update();
  // waiting started and stepped in the same walk; lost names the freed entity too.
  EXPECT_EQ(Running(), (std::vector<Action*>{kept, waiting}));
  ExpectNear(Pos(e), {0, 1, 1});
  (void)tracking;
  (void)no_target;
}

TEST_F(ActionTest, UpdateWorldRunsTheActions) {
  Pivot* e = Pivot::CreatePivot();
  Vector(e, 0, 0, 1);
  Global::UpdateWorld(1);
  EXPECT_NEAR(e->EntityZ(1), 1, 1e-5);
}

}  // namespace
