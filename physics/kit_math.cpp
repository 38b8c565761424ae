#include "physics/kit_math.h"

#include <cmath>

namespace physics {

btTransform TransformFromKit(const float* m) {
  const btMatrix3x3 basis(m[0], m[4], m[8], m[1], m[5], m[9], m[2], m[6], m[10]);
  btQuaternion rotation;
  basis.getRotation(rotation);
  const btScalar length = rotation.length();
  if (!(length > btScalar(1e-6)) || !std::isfinite(length)) {
    rotation = btQuaternion::getIdentity();
  } else {
    rotation /= length;
  }
  btVector3 origin(m[12], m[13], m[14]);
  if (!std::isfinite(origin.x()) || !std::isfinite(origin.y()) || !std::isfinite(origin.z())) {
    origin.setZero();
  }
  return btTransform(rotation, origin);
}

void BasisToKit(const btMatrix3x3& basis, float* m) {
  for (int axis = 0; axis < 3; ++axis) {
    for (int i = 0; i < 3; ++i) {
      m[4 * axis + i] = float(basis[i][axis]);
    }
    m[4 * axis + 3] = 0.0f;
  }
  m[12] = m[13] = m[14] = 0.0f;
  m[15] = 1.0f;
}

void TransformToKit(const btTransform& transform, float* m) {
  BasisToKit(transform.getBasis(), m);
  const btVector3& origin = transform.getOrigin();
  m[12] = float(origin.x());
  m[13] = float(origin.y());
  m[14] = float(origin.z());
}

btVector3 VectorFromKit(const float* v) { return btVector3(v[0], v[1], v[2]); }

void VectorToKit(const btVector3& vector, float* out, float w) {
  out[0] = float(vector.x());
  out[1] = float(vector.y());
  out[2] = float(vector.z());
  out[3] = w;
}

namespace {

// M = Rx(a) Ry(b) Rz(c) with row vectors has M02 = -sin b, M12 = sin a cos b, M22 = cos a cos b,
// M01 = cos b sin c, M00 = cos b cos c; at cos b = 0 only a - c (or a + c) is fixed, and roll is 0.
void SolutionForYaw(const float* m, double yaw, float* out) {
  const double cb = std::cos(yaw);
  out[1] = float(yaw);
  if (std::fabs(cb) < 1e-6) {
    out[0] = float(std::atan2(-double(m[9]), double(m[5])));
    out[2] = 0.0f;
    return;
  }
  out[0] = float(std::atan2(m[6] / cb, m[10] / cb));
  out[2] = float(std::atan2(m[1] / cb, m[0] / cb));
}

}  // namespace

void EulerAngles(const float* m, float* angles0, float* angles1) {
  const double sinYaw = std::fmax(-1.0, std::fmin(1.0, -double(m[2])));
  const double yaw0 = std::asin(sinYaw);
  if (std::fabs(sinYaw) > 0.99999) {
    SolutionForYaw(m, yaw0 > 0 ? M_PI / 2 : -M_PI / 2, angles0);
    SolutionForYaw(m, yaw0 > 0 ? M_PI / 2 : -M_PI / 2, angles1);
    return;
  }
  const double yaw1 = (yaw0 >= 0 ? M_PI : -M_PI) - yaw0;
  SolutionForYaw(m, yaw0, angles0);
  SolutionForYaw(m, yaw1, angles1);
}

}  // namespace physics
