// TQuaternion: type functions on loose quaternions in (w, x, y, z) order, done here without the
// engine. TUtility: the interpolation of a value towards a target.
#pragma once

#include <memory>

#include "api/wrapper.h"

namespace api {

class TMatrix;

class TQuaternion : public TObject {
 public:
  float w = 0, x = 0, y = 0, z = 0;

  TQuaternion() = default;

  // Writes the rotation into the matrix's rotation elements and element 15 (the translation
  // elements keep their values), then turns every element within 0.0001 of 0 into 0. 0.
  static int QuatToMat(float w, float x, float y, float z, const std::shared_ptr<TMatrix>& matrix);
  // The Euler angles of the quaternion's rotation, in degrees. 0.
  static int QuatToEuler(float w, float x, float y, float z, float& pitch, float& yaw, float& roll);
  // The spherical interpolation from the first quaternion to the second at t, along the short
  // arc; 1 (and the first quaternion) when the two are nearly equal, else 0.
  static int Slerp(float w1, float x1, float y1, float z1, float w2, float x2, float y2, float z2,
                   float& w_out, float& x_out, float& y_out, float& z_out, float t);
};

class TUtility : public TObject {
 public:
  TUtility() = default;

  // current + rate x (target - current).
  static float UpdateValue(float current, float target, float rate) {
    return current + rate * (target - current);
  }
};

}  // namespace api
