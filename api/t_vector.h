// TVector: a 3-float vector of the application API, with degree-based pitch and yaw of a
// direction. The arithmetic is done here, without the engine, in single precision; square
// roots and trigonometry are computed in double precision and rounded to float.
#pragma once

#include <memory>

#include "api/wrapper.h"

namespace api {

class TVector : public TObject {
 public:
  static constexpr float EPSILON = 0.0001f;

  float x = 0, y = 0, z = 0;

  TVector() = default;

  static std::shared_ptr<TVector> Create(float x, float y, float z);

  // New vectors; the operands stay as they are. A null operand raises the null-object error.
  std::shared_ptr<TVector> Copy() const;
  std::shared_ptr<TVector> Add(const std::shared_ptr<TVector>& v) const;
  std::shared_ptr<TVector> Subtract(const std::shared_ptr<TVector>& v) const;
  std::shared_ptr<TVector> Multiply(float s) const;
  // Each component times 1 / s.
  std::shared_ptr<TVector> Divide(float s) const;
  float Dot(const std::shared_ptr<TVector>& v) const;
  std::shared_ptr<TVector> Cross(const std::shared_ptr<TVector>& v) const;
  // In place: each component times 1 / Length. 0.
  int Normalize();
  float Length() const;
  float SquaredLength() const;
  // In place: Normalize, then each component times length. 0.
  int SetLength(float length);
  // x, then y, then z: 1 when this component exceeds the other's by more than EPSILON, -1
  // when it is smaller by more than that; 0 when all three are within it. Anything but a
  // vector raises the null-object error.
  int Compare(const std::shared_ptr<TObject>& other) const;

  // The yaw of a direction, ATan2(-x, z) in degrees.
  static float VectorYaw(float x, float y, float z);
  // The pitch of a direction, ATan2(sqrt(x*x + z*z), y) - 90 in degrees; within EPSILON of 0
  // (inclusive) it is 0.
  static float VectorPitch(float x, float y, float z);
};

}  // namespace api
