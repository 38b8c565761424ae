// The commands' own computations over boxes, spheres and directions.
#include <cmath>
#include <numbers>

#include "api/commands.h"

namespace api {

namespace {

// The starting bounds of BoundsOfTriangle: a minimum never ends above 1000000 and a maximum never
// below -1000000, even when every point lies beyond them.
constexpr float kFar = 1000000.0f;

// Equal values give the same pair either way round.
void OrderPair(float first, float second, float& low, float& high) {
  if (second > first) {
    low = first;
    high = second;
  } else {
    low = second;
    high = first;
  }
}

// Only moves the edge that value passes; both can move only while low is above high, as with the
// starting bounds.
void Widen(float value, float& low, float& high) {
  if (value < low) low = value;
  if (value > high) high = value;
}

// What a sphere centred at centre lacks, squared, of reaching [low, high] on one axis.
float GapSquared(float centre, float low, float high) {
  if (low > centre) return (centre - low) * (centre - low);
  if (centre > high) return (centre - high) * (centre - high);
  return 0.0f;
}

}  // namespace

int BoundsOfTwoPoints(float x1, float y1, float z1, float x2, float y2, float z2, float& min_x,
                      float& min_y, float& min_z, float& max_x, float& max_y, float& max_z) {
  OrderPair(x1, x2, min_x, max_x);
  OrderPair(y1, y2, min_y, max_y);
  OrderPair(z1, z2, min_z, max_z);
  return 0;
}

int BoundsOfTriangle(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3,
                     float z3, float& min_x, float& min_y, float& min_z, float& max_x, float& max_y,
                     float& max_z) {
  // With x values 5, -3 and 2, the loop ends with min_x -3 and max_x 5.
  min_x = min_y = min_z = kFar;
  max_x = max_y = max_z = -kFar;
  const float points[3][3] = {{x1, y1, z1}, {x2, y2, z2}, {x3, y3, z3}};
  for (const auto& p : points) {
    Widen(p[0], min_x, max_x);
    Widen(p[1], min_y, max_y);
    Widen(p[2], min_z, max_z);
  }
  return 0;
}

int BoxesIntersect(float min_x1, float min_y1, float min_z1, float max_x1, float max_y1,
                   float max_z1, float min_x2, float min_y2, float min_z2, float max_x2,
                   float max_y2, float max_z2) {
  // The comparisons are strict, so max_x1 = 2 and min_x2 = 2 still meet.
  if (min_x2 > max_x1 || min_x1 > max_x2) return 0;
  if (min_y2 > max_y1 || min_y1 > max_y2) return 0;
  if (min_z2 > max_z1 || min_z1 > max_z2) return 0;
  return 1;
}

int SphereBoxIntersect(float min_x, float min_y, float min_z, float max_x, float max_y, float max_z,
                       float x, float y, float z, float radius) {
  // The squared distance from the centre to the nearest point of the box; 0 when the centre lies
  // inside.
  const float d =
      GapSquared(x, min_x, max_x) + GapSquared(y, min_y, max_y) + GapSquared(z, min_z, max_z);
  // The radius is squared, so its sign does not count; equal distance counts as touching.
  return radius * radius >= d ? 1 : 0;
}

float VectorYaw(float x, float /*y*/, float z) {
  // x = 1, z = 0 gives -90; results lie in -180 .. 180.
  return static_cast<float>(std::atan2(-static_cast<double>(x), static_cast<double>(z)) * 180.0 /
                            std::numbers::pi);
}

}  // namespace api
