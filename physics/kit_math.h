// Conversions between the kit's 16-float matrices and 4-float vectors and Bullet's types.
#pragma once

#include <LinearMath/btTransform.h>

namespace physics {

// Rows of the kit matrix are the images of the axes, so they are the columns of Bullet's basis.
// The rotation is made orthonormal on the way in: Bullet cannot integrate a scaled basis.
btTransform TransformFromKit(const float* matrix);
void TransformToKit(const btTransform& transform, float* matrix);

btVector3 VectorFromKit(const float* vector);
void VectorToKit(const btVector3& vector, float* out, float w = 0.0f);

void BasisToKit(const btMatrix3x3& basis, float* matrix);  // translation row zero, element 15 one

// Both pitch, yaw, roll solutions of the rotation Rx(pitch) Ry(yaw) Rz(roll) in row-vector form.
void EulerAngles(const float* matrix, float* angles0, float* angles1);

}  // namespace physics
