/*
 * Implements TVector's arithmetic, comparison and direction angles. Each vector result is a new
 * shared vector built by Create, so only Normalize and SetLength change the vector they are called
 * on. Vector operands pass through framework::Checked before any component is read. Length is
 * built on SquaredLength, and SetLength is built on Normalize.
 */
#include "api/t_vector.h"

#include <cmath>
#include <numbers>

#include "framework/runtime.h"

namespace api {

namespace {

float Sqrt(float value) { return static_cast<float>(std::sqrt(static_cast<double>(value))); }

float DegATan2(float y, float x) {
  // Radians times 180 / pi give degrees: atan2(1, 1) is pi / 4, so the result is 45.
  return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)) * 180.0 /
                            std::numbers::pi);
}

int CompareComponent(float mine, float theirs) {
  // The tolerance is strict on both sides: 1.00005 against 1.0 differs by 0.00005, which is not
  // more than 0.0001, so the result is 0.
  if (mine - theirs > TVector::EPSILON) return 1;
  if (theirs - mine > TVector::EPSILON) return -1;
  return 0;
}

}  // namespace

std::shared_ptr<TVector> TVector::Create(float x, float y, float z) {
  auto v = std::make_shared<TVector>();
  v->x = x;
  v->y = y;
  v->z = z;
  return v;
}

std::shared_ptr<TVector> TVector::Copy() const { return Create(x, y, z); }

std::shared_ptr<TVector> TVector::Add(const std::shared_ptr<TVector>& other) const {
  const TVector& v = framework::Checked(other);
  return Create(x + v.x, y + v.y, z + v.z);
}

std::shared_ptr<TVector> TVector::Subtract(const std::shared_ptr<TVector>& other) const {
  const TVector& v = framework::Checked(other);
  return Create(x - v.x, y - v.y, z - v.z);
}

std::shared_ptr<TVector> TVector::Multiply(float s) const { return Create(x * s, y * s, z * s); }

std::shared_ptr<TVector> TVector::Divide(float s) const {
  const float r = 1.0f / s;
  return Create(x * r, y * r, z * r);
}

float TVector::Dot(const std::shared_ptr<TVector>& other) const {
  const TVector& v = framework::Checked(other);
  return x * v.x + y * v.y + z * v.z;
}

std::shared_ptr<TVector> TVector::Cross(const std::shared_ptr<TVector>& other) const {
  const TVector& v = framework::Checked(other);
  // (1, 0, 0) cross (0, 1, 0) gives (0 - 0, 0 - 0, 1 - 0) = (0, 0, 1).
  return Create(y * v.z - v.y * z, z * v.x - v.z * x, x * v.y - v.x * y);
}

int TVector::Normalize() {
  // (3, 0, 4) has length 5, so r is 0.2 and the vector becomes (0.6, 0, 0.8).
  const float r = 1.0f / Length();
  x *= r;
  y *= r;
  z *= r;
  return 0;
}

float TVector::Length() const { return Sqrt(SquaredLength()); }

float TVector::SquaredLength() const { return x * x + y * y + z * z; }

int TVector::SetLength(float length) {
  // (3, 0, 4) with length 10 is first normalised to (0.6, 0, 0.8) and then scaled to (6, 0, 8).
  Normalize();
  x *= length;
  y *= length;
  z *= length;
  return 0;
}

int TVector::Compare(const std::shared_ptr<TObject>& other) const {
  const TVector& v = framework::Checked(framework::Cast<TVector>(other));
  if (int c = CompareComponent(x, v.x)) return c;
  if (int c = CompareComponent(y, v.y)) return c;
  return CompareComponent(z, v.z);
}

// y plays no part: (0, 0, 1) gives 0, (-1, 0, 0) gives atan2(1, 0) = 90, and (1, 0, 0) gives -90.
float TVector::VectorYaw(float x, float /*y*/, float z) { return DegATan2(-x, z); }

float TVector::VectorPitch(float x, float y, float z) {
  const float pitch = DegATan2(Sqrt(x * x + z * z), y) - 90.0f;
  // (0, 0, 1) gives atan2(1, 0) - 90 = 0, and (0, 1, 0) gives 0 - 90 = -90. The snap clears
  // rounding that the subtraction leaves near 0.
  return pitch >= -EPSILON && pitch <= EPSILON ? 0.0f : pitch;
}

}  // namespace api
