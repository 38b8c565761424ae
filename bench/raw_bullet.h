// For the raw Bullet loops the benchmarks compare the kit against: a body set up as the kit
// sets up its own (friction, damping, sleeping thresholds, inertia from the shape).
#pragma once

#include <btBulletDynamicsCommon.h>

namespace benchsupport {

inline btRigidBody::btRigidBodyConstructionInfo KitBodyInfo(btCollisionShape& shape, btScalar mass,
                                                            const btTransform& start) {
  btVector3 inertia(0, 0, 0);
  if (mass > 0) shape.calculateLocalInertia(mass, inertia);
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
  info.m_startWorldTransform = start;
  info.m_friction = 0.7f;
  info.m_restitution = 0;
  info.m_linearDamping = 0.1f;
  info.m_angularDamping = 0.1f;
  info.m_linearSleepingThreshold = 0.1f;
  info.m_angularSleepingThreshold = 0.1f;
  return info;
}

}  // namespace benchsupport
