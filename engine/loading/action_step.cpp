// The step of each action kind.
#include <cmath>

#include "engine/core/codes.h"
#include "engine/core/entity.h"
#include "engine/core/matrix.h"
#include "engine/loading/action.h"

namespace {

struct V3 {
  float x, y, z;
};

V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
// v * r / len, the step of length r (or of angle sum r) along v; r / len is below 1 here,
// so a large v and r do not overflow.
V3 StepAlong(V3 v, float r, float len) {
  const float k = r / len;
  return {v.x * k, v.y * k, v.z * k};
}
float Length(V3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
float SumAbs(V3 v) { return std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z); }

V3 Goal(const Action& a) { return {a.x, a.y, a.z}; }
void SetGoal(Action& a, V3 v) {
  a.x = v.x;
  a.y = v.y;
  a.z = v.z;
}
V3 WorldPosition(const Entity& e) { return {e.EntityX(1), e.EntityY(1), e.EntityZ(1)}; }
V3 WorldAngles(const Entity& e) { return {e.EntityPitch(1), e.EntityYaw(1), e.EntityRoll(1)}; }

// The goal is reached once the rate is more than what is left. What is left after equal
// steps carries float rounding (ten steps of 0.1 from 1 leave 0.0999999), so a remainder
// that equals the rate up to that rounding still takes its step. A rate of 0 or below, or
// one that is not a number, would never arrive (and 0 would divide 0 by 0 at the goal), so
// it ends at once; an infinite rate is more than anything left. So does a remainder too
// large to measure, which no step could approach.
constexpr float kRoundingSlack = 1e-5f;
bool Reached(float rate, float left) {
  if (!(rate > 0) || std::isinf(rate) || !std::isfinite(left)) return true;
  return rate - left > rate * kRoundingSlack;
}

bool MoveBy(Action& a, Entity& e) {
  const V3 left = Goal(a);
  const float len = Length(left);
  if (Reached(a.rate, len)) return true;
  const V3 s = StepAlong(left, a.rate, len);
  SetGoal(a, left - s);
  e.MoveEntity(s.x, s.y, s.z);
  return false;
}

bool TurnBy(Action& a, Entity& e) {
  const V3 left = Goal(a);
  const float len = SumAbs(left);
  if (Reached(a.rate, len)) return true;
  const V3 s = StepAlong(left, a.rate, len);
  SetGoal(a, left - s);
  e.TurnEntity(s.x, s.y, s.z, 0);
  return false;
}

void Drift(const Action& a, Entity& e) {
  const V3 p = WorldPosition(e) + Goal(a);
  e.PositionEntity(p.x, p.y, p.z, 1);
}

bool MoveTo(const Action& a, Entity& e) {
  const V3 d = Goal(a) - WorldPosition(e);
  const float len = Length(d);
  if (Reached(a.rate, len)) return true;
  const V3 s = StepAlong(d, a.rate, len);
  e.TranslateEntity(s.x, s.y, s.z);
  return false;
}

// Angle differences are taken as they are, not wrapped into -180..180.
bool TurnTo(const Action& a, Entity& e) {
  const V3 now = WorldAngles(e);
  const V3 d = Goal(a) - now;
  const float len = SumAbs(d);
  if (Reached(a.rate, len)) return true;
  const V3 to = now + StepAlong(d, a.rate, len);
  e.RotateEntity(to.x, to.y, to.z, 1);
  return false;
}

bool ScaleTo(const Action& a, Entity& e) {
  const V3 now{e.sx, e.sy, e.sz};
  const V3 d = Goal(a) - now;
  const float len = SumAbs(d);
  if (Reached(a.rate, len)) return true;
  const V3 to = now + StepAlong(d, a.rate, len);
  e.ScaleEntity(to.x, to.y, to.z, 0);
  return false;
}

bool FadeTo(const Action& a, Entity& e) {
  const float now = e.brush.alpha;
  const float d = a.x - now;
  if (Reached(a.rate, std::fabs(d))) return true;
  e.EntityAlpha(now + (d > 0 ? a.rate : -a.rate), 0);
  return false;
}

bool TintTo(const Action& a, Entity& e) {
  const V3 now{e.brush.red * 255, e.brush.green * 255, e.brush.blue * 255};
  const V3 d = Goal(a) - now;
  const float len = SumAbs(d);
  if (Reached(a.rate, len)) return true;
  const V3 to = now + StepAlong(d, a.rate, len);
  e.EntityColor(to.x, to.y, to.z, 0);
  return false;
}

// The angles of a world matrix, as the entity angle reads take them from a rotation.
V3 MatrixAngles(const Matrix& m) {
  const auto& g = m.grid;
  const double pitch =
      -DegATan2(g[2][1], std::sqrt(double(g[2][0]) * g[2][0] + double(g[2][2]) * g[2][2]));
  return {static_cast<float>(pitch), static_cast<float>(DegATan2(g[2][0], g[2][2])),
          static_cast<float>(DegATan2(g[0][1], g[1][1]))};
}

// The point (x, y, z) of the target's space in world coordinates.
V3 TargetPoint(const Action& a, const Entity& target) {
  const float in[4] = {a.x, a.y, -a.z, 1};
  float out[4];
  TransformVec4(out, target.mat, in);
  return {out[0], out[1], -out[2]};
}

// Moves toward the point and turns toward the target's orientation, by up to the rate each.
bool TrackByPoint(const Action& a, Entity& e, const Entity& target) {
  if (!(a.rate > 0)) return true;
  const V3 d = TargetPoint(a, target) - WorldPosition(e);
  const float dist = Length(d);
  if (dist >= a.rate) {
    const V3 s = StepAlong(d, a.rate, dist);
    e.TranslateEntity(s.x, s.y, s.z);
  }
  const V3 now = WorldAngles(e);
  const V3 turn = MatrixAngles(target.mat) - now;
  const float len = SumAbs(turn);
  if (len >= a.rate) {
    const V3 to = now + StepAlong(turn, a.rate, len);
    e.RotateEntity(to.x, to.y, to.z, 1);
  }
  return false;
}

// Faces the target and moves forward while too far from it, backward while too near.
bool TrackByDistance(const Action& a, Entity& e, const Entity& target) {
  if (!(a.rate > 0)) return true;
  const float dist = e.EntityDistance(&target);
  e.PointEntity(&target, 0);
  const float off = std::fabs(dist - a.x);
  if (a.rate <= off) e.MoveEntity(0, 0, a.rate * (dist - a.x) / off);
  return false;
}

// The position is stored before the move, so the next displacement includes this one. A
// rate that is not finite would make even a standing entity's position 0 x infinity: it
// ends at once.
bool Glide(Action& a, Entity& e) {
  if (!std::isfinite(a.rate)) return true;
  const V3 now = WorldPosition(e);
  const V3 moved = now - Goal(a);
  SetGoal(a, now);
  e.TranslateEntity(moved.x * a.rate, moved.y * a.rate, moved.z * a.rate);
  return false;
}

}  // namespace

void Action::StepKind(Entity& e) {
  bool reached = false;
  switch (act) {
    case ACT_MOVE_BY: reached = MoveBy(*this, e); break;
    case ACT_TURN_BY: reached = TurnBy(*this, e); break;
    case ACT_VECTOR: Drift(*this, e); break;
    case ACT_MOVE_TO: reached = MoveTo(*this, e); break;
    case ACT_TURN_TO: reached = TurnTo(*this, e); break;
    case ACT_SCALE_TO: reached = ScaleTo(*this, e); break;
    case ACT_FADE_TO: reached = FadeTo(*this, e); break;
    case ACT_TINT_TO: reached = TintTo(*this, e); break;
    case ACT_TRACK_BY_POINT: reached = TrackByPoint(*this, e, *target.get()); break;
    case ACT_TRACK_BY_DISTANCE: reached = TrackByDistance(*this, e, *target.get()); break;
    case ACT_INERTIA: reached = Glide(*this, e); break;
    default: break;  // kept, but does nothing
  }
  if (reached) act = ACT_FINISHED;
}
