// Body operations: creation and end, callbacks, mass, state and its getters.
#include <algorithm>
#include <cmath>

#include "physics/kit_math.h"
#include "physics/kit_objects.h"
#include "physics/newton.h"

namespace {

// Every body gets this friction and zero restitution when it is made; nothing here changes them
// later.
constexpr btScalar kFriction = 0.7f;
// Bodies slower than this for two seconds fall asleep; Bullet's defaults would freeze bodies
// still settling under the light forces applications use.
constexpr btScalar kLinearSleepSpeed = 0.1f;
constexpr btScalar kAngularSleepSpeed = 0.1f;

// Null outputs are skipped, so a getter can be asked for only some of its values.
void Put(float* out, btScalar value) {
  if (out != nullptr) {
    *out = float(value);
  }
}

void PutVector(float* out, const btVector3& value, float w = 0.0f) {
  if (out != nullptr) {
    physics::VectorToKit(value, out, w);
  }
}

// Out-of-range damping is clamped: 1.5 becomes 1 and -0.2 becomes 0.
btScalar Damping(float value) { return std::clamp(value, 0.0f, 1.0f); }

// A vector given to a setter: null, or one with a component that is not a finite number, is
// ignored, as it would spread through every body it touches.
bool Finite(const float* v) {
  // Only x, y and z are checked; the fourth component is never read.
  return v != nullptr && std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

// Setting motion from outside the step wakes a sleeping body, or it would ignore it.
void WakeFor(NewtonBody& body, const btVector3& change) {
  // Only a dynamic body that is asleep wakes, and only for a non-zero value: setting a zero
  // velocity leaves a sleeping body asleep.
  if (body.IsDynamic() && !body.rigid->isActive() && !change.fuzzyZero()) {
    body.rigid->activate(true);
  }
}

// Bullet damps spin alike about all axes; the step damps each axis itself only when they differ.
void UseDamping(NewtonBody& body) {
  const btVector3& spin = body.angular_damping;
  // Example: (0.1, 0.1, 0.1) hands Bullet 0.1; (0.1, 0.2, 0.1) hands Bullet 0 and clears the flag,
  // leaving each axis to the step.
  body.uniform_spin_damping = spin.x() == spin.y() && spin.y() == spin.z();
  body.rigid->setDamping(body.linear_damping, body.uniform_spin_damping ? spin.x() : btScalar(0));
}

bool IsTree(const NewtonCollision& collision) {
  return collision.shape->kind() == physics::ShapeKind::kTree;
}

std::unique_ptr<btRigidBody> MakeRigidBody(NewtonBody& body, const float* matrix) {
  // The body starts with mass 0 and no motion state, using the shape of its own collision copy,
  // which must already be set.
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, body.collision->shape->bullet(),
                                                btVector3(0, 0, 0));
  info.m_startWorldTransform =
      matrix != nullptr ? physics::TransformFromKit(matrix) : btTransform::getIdentity();
  info.m_friction = kFriction;
  info.m_restitution = 0;
  info.m_linearDamping = body.linear_damping;
  // Only x is read here because a new body's angular damping is uniform.
  info.m_angularDamping = body.angular_damping.x();
  info.m_linearSleepingThreshold = kLinearSleepSpeed;
  info.m_angularSleepingThreshold = kAngularSleepSpeed;
  auto rigid = std::make_unique<btRigidBody>(info);
  // The user pointer leads from the Bullet object back to its NewtonBody.
  rigid->setUserPointer(&body);
  return rigid;
}

}  // namespace

// The copy callback may destroy the world; then no body is handed out.
NewtonBody* NewtonCreateDynamicBody(NewtonWorld* world, const NewtonCollision* collision,
                                    const float* matrix) {
  // Worker-thread callers are refused, so the step's callbacks cannot add bodies.
  if (world == nullptr || collision == nullptr || world->worker.OnWorkerThread() ||
      physics::Closing(*world)) {
    return nullptr;  // no bodies are made while their world steps or goes
  }
  // Bracketed because the copy callback may ask for destroys; those wait for LeaveCall.
  physics::EnterCall(*world);
  auto body = std::make_unique<NewtonBody>();
  body->world = world;
  body->collision = physics::CopyCollisionForBody(*world, *collision, *body);
  body->rigid = MakeRigidBody(*body, matrix);
  world->dynamics->addRigidBody(body->rigid.get());
  // The index is taken before push_back, so it equals the body's position in the list.
  body->index = world->bodies.size();
  NewtonBody* made = body.get();
  world->bodies.push_back(std::move(body));
  // A false LeaveCall means the world, and this body with it, are gone.
  return physics::LeaveCall(world) ? made : nullptr;
}

namespace physics {

void DestroyBodyNow(NewtonBody& body) {
  NewtonWorld& world = *body.world;
  // Marking dying first makes destroy requests from the callbacks below return at once.
  body.dying = true;
  if (body.doomed) {
    world.doomed.erase(std::find(world.doomed.begin(), world.doomed.end(), &body));
    body.doomed = false;
  }
  // Touching bodies are woken before removal, because losing a support is not a contact and would
  // not wake them.
  WakeTouching(world, *body.rigid);
  world.dynamics->removeRigidBody(body.rigid.get());
  // The destructor runs after the body left the Bullet world, then the collision copy's destructor
  // callback.
  if (body.destructor != nullptr) {
    body.destructor(&body);
  }
  AnnounceCollisionEnd(*body.collision);
  // The callbacks may have moved the body in the list: its index is read only now.
  const std::size_t index = body.index;
  // Swap-remove: with five bodies and index 1, the last moves to slot 1 and takes index 1. The
  // assignment or pop_back frees this body, so it must not be used afterwards.
  if (index + 1 != world.bodies.size()) {
    world.bodies[index] = std::move(world.bodies.back());
    world.bodies[index]->index = index;
  }
  world.bodies.pop_back();
}

}  // namespace physics

// From a callback of a kit call (the step's, a destructor, a ray cast's filters) the body goes
// once that call is done; a body whose destructor is running is going already.
void NewtonDestroyBody(NewtonBody* body) {
  // Repeated or re-entrant destroys of one body do nothing.
  if (body == nullptr || body->dying || body->doomed) {
    return;
  }
  NewtonWorld* world = body->world;
  // Inside a kit call the body is only queued; the outermost LeaveCall destroys it.
  if (world->call_depth > 0) {
    body->doomed = true;
    world->doomed.push_back(body);
    return;
  }
  // Bracketed so destroys asked for by the destructor callbacks are deferred too.
  physics::EnterCall(*world);
  physics::DestroyBodyNow(*body);
  physics::LeaveCall(world);
}

void NewtonBodySetUserData(NewtonBody* body, void* userData) {
  if (body != nullptr) {
    body->user_data = userData;
  }
}

void* NewtonBodyGetUserData(const NewtonBody* body) {
  return body == nullptr ? nullptr : body->user_data;
}

void NewtonBodySetForceAndTorqueCallback(NewtonBody* body, NewtonApplyForceAndTorque callback) {
  if (body != nullptr) {
    body->force_callback = callback;
  }
}

void NewtonBodySetTransformCallback(NewtonBody* body, NewtonSetTransform callback) {
  if (body != nullptr) {
    body->transform_callback = callback;
  }
}

void NewtonBodySetDestructorCallback(NewtonBody* body, NewtonBodyDestructor callback) {
  if (body != nullptr) {
    body->destructor = callback;
  }
}

void NewtonBodySetMassProperties(NewtonBody* body, float mass, const NewtonCollision* collision) {
  if (body == nullptr || body->dying) {
    return;  // a dying body is out of the Bullet world and stays out
  }
  // A null collision uses the body's own copy; another collision lends only its shape's inertia.
  const NewtonCollision& shape = collision != nullptr ? *collision : *body->collision;
  // !(mass > 0) also catches NaN, so mass -1 or NaN makes the body static, and so does a tree
  // shape whatever the mass.
  const bool isStatic =
      !(mass > 0.0f) || !std::isfinite(mass) || IsTree(*body->collision) || IsTree(shape);
  body->mass = isStatic ? 0.0f : mass;
  body->inertia = isStatic ? btVector3(0, 0, 0) : shape.shape->Inertia(mass);
  btRigidBody& rigid = *body->rigid;
  rigid.setMassProps(body->mass, body->inertia);
  // Recomputes Bullet's world inverse inertia from the new mass properties.
  rigid.updateInertiaTensor();
  if (isStatic) {
    rigid.setLinearVelocity(btVector3(0, 0, 0));
    rigid.setAngularVelocity(btVector3(0, 0, 0));
  }
  // Readded after the velocities are cleared, so the filter group matches the new static or
  // dynamic state.
  physics::ReaddRigidBody(*body);
  if (!isStatic) {
    rigid.activate(true);
  }
}

void NewtonBodySetMatrix(NewtonBody* body, const float* matrix) {
  if (body == nullptr || matrix == nullptr || body->dying) {
    return;
  }
  // Scale and non-finite parts of the matrix are dropped on the way in.
  const btTransform transform = physics::TransformFromKit(matrix);
  body->rigid->setWorldTransform(transform);
  body->rigid->setInterpolationWorldTransform(transform);
  // The bounding box is updated now, so ray casts and the broadphase see the new pose before the
  // next step.
  body->world->dynamics->updateSingleAabb(body->rigid.get());
  if (body->IsDynamic()) {
    // A dynamic body wakes for any matrix set, even an unchanged one.
    body->rigid->activate(true);
  }
}

void NewtonBodyGetMatrix(const NewtonBody* body, float* matrix) {
  if (body != nullptr && matrix != nullptr) {
    physics::TransformToKit(body->rigid->getWorldTransform(), matrix);
  }
}

void NewtonBodySetOmega(NewtonBody* body, const float* omega) {
  if (body == nullptr || !Finite(omega)) {
    return;
  }
  const btVector3 value = physics::VectorFromKit(omega);
  body->rigid->setAngularVelocity(value);
  body->rigid->setInterpolationAngularVelocity(value);
  WakeFor(*body, value);
}

void NewtonBodyGetOmega(const NewtonBody* body, float* omega) {
  if (body != nullptr) {
    PutVector(omega, body->rigid->getAngularVelocity());
  }
}

void NewtonBodySetVelocity(NewtonBody* body, const float* velocity) {
  if (body == nullptr || !Finite(velocity)) {
    return;
  }
  const btVector3 value = physics::VectorFromKit(velocity);
  body->rigid->setLinearVelocity(value);
  body->rigid->setInterpolationLinearVelocity(value);
  WakeFor(*body, value);
}

void NewtonBodyGetVelocity(const NewtonBody* body, float* velocity) {
  if (body != nullptr) {
    PutVector(velocity, body->rigid->getLinearVelocity());
  }
}

void NewtonBodySetForce(NewtonBody* body, const float* force) {
  if (body == nullptr || !Finite(force)) {
    return;
  }
  // Both stores are replaced, not added to: force_acc acts in the coming step and is emptied by
  // it, force_set is what NewtonBodyGetForce reports.
  body->force_acc = body->force_set = physics::VectorFromKit(force);
  WakeFor(*body, body->force_acc);
}

void NewtonBodyGetForce(const NewtonBody* body, float* force) {
  if (body != nullptr) {
    PutVector(force, body->force_set);
  }
}

void NewtonBodySetTorque(NewtonBody* body, const float* torque) {
  if (body == nullptr || !Finite(torque)) {
    return;
  }
  // Same pair as the force: torque_acc for the coming step, torque_set for the getter.
  body->torque_acc = body->torque_set = physics::VectorFromKit(torque);
  WakeFor(*body, body->torque_acc);
}

void NewtonBodyGetTorque(const NewtonBody* body, float* torque) {
  if (body != nullptr) {
    PutVector(torque, body->torque_set);
  }
}

void NewtonBodyGetForceAcc(const NewtonBody* body, float* force) {
  if (body != nullptr) {
    PutVector(force, body->force_acc);
  }
}

void NewtonBodyGetTorqueAcc(const NewtonBody* body, float* torque) {
  if (body != nullptr) {
    PutVector(torque, body->torque_acc);
  }
}

void NewtonBodySetLinearDamping(NewtonBody* body, float linearDamp) {
  if (body == nullptr || !std::isfinite(linearDamp)) {
    return;
  }
  body->linear_damping = float(Damping(linearDamp));
  UseDamping(*body);
}

float NewtonBodyGetLinearDamping(const NewtonBody* body) {
  return body == nullptr ? 0.0f : body->linear_damping;
}

void NewtonBodySetAngularDamping(NewtonBody* body, const float* angularDamp) {
  if (body == nullptr || !Finite(angularDamp)) {
    return;
  }
  body->angular_damping.setValue(Damping(angularDamp[0]), Damping(angularDamp[1]),
                                 Damping(angularDamp[2]));
  UseDamping(*body);
}

void NewtonBodyGetAngularDamping(const NewtonBody* body, float* angularDamp) {
  if (body != nullptr) {
    PutVector(angularDamp, body->angular_damping);
  }
}

void NewtonBodyGetMassMatrix(const NewtonBody* body, float* mass, float* Ixx, float* Iyy,
                             float* Izz) {
  if (body == nullptr) {
    return;
  }
  Put(mass, body->mass);
  Put(Ixx, body->inertia.x());
  Put(Iyy, body->inertia.y());
  Put(Izz, body->inertia.z());
}

void NewtonBodyGetInvMass(const NewtonBody* body, float* invMass, float* invIxx, float* invIyy,
                          float* invIzz) {
  if (body == nullptr) {
    return;
  }
  // Zero moments give zero inverses, so a static body reports all four as 0.
  auto inverse = [](btScalar value) { return value > 0 ? btScalar(1) / value : btScalar(0); };
  Put(invMass, inverse(body->mass));
  Put(invIxx, inverse(body->inertia.x()));
  Put(invIyy, inverse(body->inertia.y()));
  Put(invIzz, inverse(body->inertia.z()));
}

void NewtonBodyGetInertiaMatrix(const NewtonBody* body, float* inertiaMatrix) {
  if (body == nullptr || inertiaMatrix == nullptr) {
    return;
  }
  const btMatrix3x3& basis = body->rigid->getWorldTransform().getBasis();
  // Symmetric, so the kit's row order and Bullet's agree.
  physics::BasisToKit(basis.scaled(body->inertia) * basis.transpose(), inertiaMatrix);
}

void NewtonBodyGetInvInertiaMatrix(const NewtonBody* body, float* invInertiaMatrix) {
  if (body != nullptr && invInertiaMatrix != nullptr) {
    physics::BasisToKit(body->rigid->getInvInertiaTensorWorld(), invInertiaMatrix);
  }
}

void NewtonBodyGetRotation(const NewtonBody* body, float* rotation) {
  if (body == nullptr || rotation == nullptr) {
    return;
  }
  // For the identity rotation the output is (1, 0, 0, 0).
  const btQuaternion q = body->rigid->getWorldTransform().getRotation();
  rotation[0] = float(q.w());
  rotation[1] = float(q.x());
  rotation[2] = float(q.y());
  rotation[3] = float(q.z());
}

void NewtonBodyGetCentreOfMass(const NewtonBody* body, float* com) {
  if (body != nullptr) {
    // Always zero: mass acts at the body's origin.
    PutVector(com, btVector3(0, 0, 0));
  }
}

void NewtonBodyGetAABB(const NewtonBody* body, float* p0, float* p1) {
  if (body == nullptr) {
    return;
  }
  btVector3 low;
  btVector3 high;
  body->rigid->getAabb(low, high);
  PutVector(p0, low);
  PutVector(p1, high);
}

void NewtonGetEulerAngle(const float* matrix, float* eulersAngles0, float* eulersAngles1) {
  // All three pointers are needed; with any null, nothing is written.
  if (matrix == nullptr || eulersAngles0 == nullptr || eulersAngles1 == nullptr) {
    return;
  }
  physics::EulerAngles(matrix, eulersAngles0, eulersAngles1);
}
