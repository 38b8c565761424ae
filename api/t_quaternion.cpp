/*
 * Does quaternion math without the engine. A matrix writer, shared by QuatToMat and QuatToEuler,
 * fills the rotation elements and then snaps near-zero entries to 0; Euler angles are read back
 * from that matrix. Slerp takes the short arc between two quaternions. All angle helpers compute
 * in double precision and work in degrees.
 */
#include "api/t_quaternion.h"

#include <array>
#include <cmath>
#include <numbers>
#include <span>

#include "api/t_matrix.h"
#include "framework/runtime.h"

namespace api {

namespace {

constexpr double kToDegrees = 180.0 / std::numbers::pi;
constexpr double kToRadians = std::numbers::pi / 180.0;

float DegATan2(float y, float x) {
  return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)) *
                            kToDegrees);
}
float DegSin(float degrees) { return static_cast<float>(std::sin(degrees * kToRadians)); }
float DegACos(float c) {
  return static_cast<float>(std::acos(static_cast<double>(c)) * kToDegrees);
}
float Sqrt(float value) { return static_cast<float>(std::sqrt(static_cast<double>(value))); }

// The rotation elements of the quaternion, and 15; the others are left alone.
void WriteRotation(float w, float x, float y, float z, std::span<float, 16> m) {
  // The usual rotation matrix of a unit quaternion, in elements 0-2, 4-6 and 8-10. The identity
  // (1, 0, 0, 0) gives 1 on the diagonal and 0 elsewhere. A quaternion that is not unit length
  // also scales the matrix.
  m[0] = 1 - 2 * (y * y + z * z);
  m[1] = 2 * (x * y - w * z);
  m[2] = 2 * (x * z + w * y);
  m[4] = 2 * (x * y + w * z);
  m[5] = 1 - 2 * (x * x + z * z);
  m[6] = 2 * (y * z - w * x);
  m[8] = 2 * (x * z - w * y);
  m[9] = 2 * (w * x + y * z);
  m[10] = 1 - 2 * (x * x + y * y);
  m[15] = 1;
}

void Snap(std::span<float, 16> m) {
  for (float& v : m) {
    // For example, 0.00005 becomes 0, while -0.0002 is kept.
    if (v > -0.0001f && v < 0.0001f) v = 0;
  }
}

}  // namespace

int TQuaternion::QuatToMat(float w, float x, float y, float z,
                           const std::shared_ptr<TMatrix>& matrix) {
  const std::span<float, 16> m = framework::Checked(matrix).grid();
  WriteRotation(w, x, y, z, m);
  Snap(m);
  return 0;
}

int TQuaternion::QuatToEuler(float w, float x, float y, float z, float& pitch, float& yaw,
                             float& roll) {
  std::array<float, 16> m{};
  WriteRotation(w, x, y, z, m);
  Snap(m);
  // For the identity, m[9] = 0 against a length of 1, and atan2(0, 1) gives 0; yaw and roll come
  // out as 0 too.
  pitch = DegATan2(m[9], Sqrt(m[8] * m[8] + m[10] * m[10]));
  yaw = DegATan2(m[8], m[10]);
  roll = DegATan2(m[1], m[5]);
  return 0;
}

int TQuaternion::Slerp(float w1, float x1, float y1, float z1, float w2, float x2, float y2,
                       float z2, float& w_out, float& x_out, float& y_out, float& z_out, float t) {
  const auto near = [](float a, float b) { return std::fabs(a - b) < 0.001f; };
  // When every component is within 0.001 of its partner, the first quaternion is returned
  // unchanged, with 1 as the result.
  if (near(w1, w2) && near(x1, x2) && near(y1, y2) && near(z1, z2)) {
    w_out = w1, x_out = x1, y_out = y1, z_out = z1;
    return 1;
  }
  float c = w1 * w2 + x1 * x2 + y1 * y2 + z1 * z2;
  // The short arc; at a dot product of exactly 0 both arcs are as long, and the second is
  // negated too.
  if (c <= 0) {
    w2 = -w2, x2 = -x2, y2 = -y2, z2 = -z2;
    c = -c;
  }
  float first = 1 - t, second = t;
  // Near c = 1, sin(theta) nears 0, so plain weights 1 - t and t take over to avoid dividing by
  // it. At c = 0 and t = 0.5: theta = 90, s = 1, and each weight is sin 45 ≈ 0.7071.
  if (c < 0.9999f) {
    const float theta = DegACos(c);
    const float s = DegSin(theta);
    first = DegSin((1 - t) * theta) / s;
    second = DegSin(t * theta) / s;
  }
  // The output is not renormalized.
  w_out = w1 * first + w2 * second;
  x_out = x1 * first + x2 * second;
  y_out = y1 * first + y2 * second;
  z_out = z1 * first + z2 * second;
  return 0;
}

}  // namespace api
