/*
 * Wraps one kit body as an object. Its getters and setters pass bodyPtr to the kit, directly or
 * through the glue helpers that move vectors in and out of float buffers. The static callbacks
 * given to the kit find the TNBody through the body's user data. They run either its stored
 * function or its virtual method inside Shielded, so a throw is kept for the body's world instead
 * of unwinding through the kit. Destroy leaves clearing bodyPtr and unpinning the object to the
 * kit's destructor callback.
 */
#include "demo/binding/body.h"

#include <utility>

#include "demo/binding/callback_errors.h"
#include "demo/binding/collision.h"
#include "demo/binding/glue.h"
#include "framework/runtime.h"

namespace binding {

namespace {

// A body whose user data names no object ends here in the framework's null-object error. Inside
// Shielded that error is kept, not thrown into the kit.
TNBody& ObjectOf(TNBody* object) {
  if (!object) throw framework::NullObjectError();
  return *object;
}

// The body's object, and the world its errors go to; the work runs shielded.
template <class Work>
void WithObject(NewtonBody* body, Work&& work) {
  // The world is read before ObjectOf can throw. With no object the world is null, and the error
  // is kept under null, which RaiseCallbackError also checks for any world.
  TNBody* object = glue_UserDataObject<TNBody>(NewtonBodyGetUserData(body));
  const NewtonWorld* world = object ? object->KitWorld() : nullptr;
  Shielded(world, [&] { work(ObjectOf(object)); });
}

}  // namespace

// Empty defaults, reached only through the _default callbacks. A subclass overrides them to act on
// each step.
void TNBody::OnForceAndTorque(float /*timestep*/, int /*threadIndex*/) {}

void TNBody::OnTransform(const float* /*matrix*/, int /*threadIndex*/) {}

void TNBody::SetMatrix(const TNMatrix& m) {
  // The kit takes the matrix only as its flat float layout, so the TNMatrix is converted first.
  const TNMatrix::Floats floats = m.ToFloats();
  NewtonBodySetMatrix(bodyPtr, floats.data());
}

void TNBody::GetMatrix(TNMatrix& m) const {
  // The buffer is value-initialised before the kit fills it, and then rebuilt into the caller's
  // TNMatrix.
  TNMatrix::Floats floats{};
  NewtonBodyGetMatrix(bodyPtr, floats.data());
  m = TNMatrix::FromFloats(floats.data());
}

void TNBody::GetMassMatrix(float& mass, float& ixx, float& iyy, float& izz) const {
  NewtonBodyGetMassMatrix(bodyPtr, &mass, &ixx, &iyy, &izz);
}

void TNBody::GetRotation(float& q0, float& q1, float& q2, float& q3) const {
  glue_TNBody_GetRotation(bodyPtr, q0, q1, q2, q3);
}

void TNBody::GetInvMass(float& mass, float& ixx, float& iyy, float& izz) const {
  NewtonBodyGetInvMass(bodyPtr, &mass, &ixx, &iyy, &izz);
}

void TNBody::GetInertiaMatrix(TNMatrix& m) const {
  TNMatrix::Floats floats{};
  NewtonBodyGetInertiaMatrix(bodyPtr, floats.data());
  m = TNMatrix::FromFloats(floats.data());
}

void TNBody::GetInvInertiaMatrix(TNMatrix& m) const {
  TNMatrix::Floats floats{};
  NewtonBodyGetInvInertiaMatrix(bodyPtr, floats.data());
  m = TNMatrix::FromFloats(floats.data());
}

void TNBody::GetOmega(float& x, float& y, float& z) const {
  glue_TNBody_GetOmega(bodyPtr, x, y, z);
}

void TNBody::GetVelocity(float& x, float& y, float& z) const {
  glue_TNBody_GetVelocity(bodyPtr, x, y, z);
}

void TNBody::GetForce(float& x, float& y, float& z) const {
  glue_TNBody_GetForce(bodyPtr, x, y, z);
}

void TNBody::GetTorque(float& x, float& y, float& z) const {
  glue_TNBody_GetTorque(bodyPtr, x, y, z);
}

void TNBody::GetForceAcc(float& x, float& y, float& z) const {
  glue_TNBody_GetForceAcc(bodyPtr, x, y, z);
}

void TNBody::GetTorqueAcc(float& x, float& y, float& z) const {
  glue_TNBody_GetTorqueAcc(bodyPtr, x, y, z);
}

void TNBody::GetCentreOfMass(float& x, float& y, float& z) const {
  glue_TNBody_GetCentreOfMass(bodyPtr, x, y, z);
}

void TNBody::GetAngularDampling(float& x, float& y, float& z) const {
  glue_TNBody_GetAngularDampling(bodyPtr, x, y, z);
}

void TNBody::NewtonBodyGetAABB(float& minX, float& minY, float& minZ, float& maxX, float& maxY,
                               float& maxZ) const {
  glue_TNBody_NewtonBodyGetAABB(bodyPtr, minX, minY, minZ, maxX, maxY, maxZ);
}

void TNBody::SetAngularDampling(float x, float y, float z) {
  glue_TNBody_SetAngularDampling(bodyPtr, x, y, z);
}

// The kit is only ever given the static trampoline. That trampoline reads _fatCallback on each
// call, so a later call here replaces the function the next step uses.
void TNBody::SetForceAndTorqueCallback(ForceAndTorqueFunction callback) {
  _fatCallback = std::move(callback);
  NewtonBodySetForceAndTorqueCallback(bodyPtr, _forceAndTorqueCallback);
}

// Same pattern as the force-and-torque setter: the stored function is read by _transformCallback
// on every kit call.
void TNBody::SetTransformCallback(TransformFunction callback) {
  _transCallback = std::move(callback);
  NewtonBodySetTransformCallback(bodyPtr, _transformCallback);
}

void TNBody::SetOmega(float x, float y, float z, float w) {
  glue_TNBody_SetOmega(bodyPtr, x, y, z, w);
}

void TNBody::SetForce(float x, float y, float z, float w) {
  glue_TNBody_SetForce(bodyPtr, x, y, z, w);
}

void TNBody::SetVelocity(float x, float y, float z, float w) {
  glue_TNBody_SetVelocity(bodyPtr, x, y, z, w);
}

void TNBody::SetTorque(float x, float y, float z, float w) {
  glue_TNBody_SetTorque(bodyPtr, x, y, z, w);
}

// The collision's current handle is passed as it stands. After that collision's Destroy the handle
// is null.
void TNBody::SetMassProperties(float mass, const std::shared_ptr<TNCollision>& collision) {
  NewtonBodySetMassProperties(bodyPtr, mass, framework::Checked(collision).collisionPtr);
}

void TNBody::SetLinearDamping(float damping) { NewtonBodySetLinearDamping(bodyPtr, damping); }

// An empty _fatCallback reaches CallChecked and raises the null-function error. Like any other
// throw, it is kept for the world and raised once Update returns.
void TNBody::_forceAndTorqueCallback(NewtonBody* body, float timestep, int threadIndex) {
  WithObject(body, [&](TNBody& object) {
    framework::CallChecked(object._fatCallback, object, timestep, threadIndex);
  });
}

// Dispatches virtually, so a subclass's OnForceAndTorque runs without any function being assigned.
void TNBody::_defaultForceAndTorqueCallback(NewtonBody* body, float timestep, int threadIndex) {
  WithObject(body, [&](TNBody& object) { object.OnForceAndTorque(timestep, threadIndex); });
}

void TNBody::_transformCallback(NewtonBody* body, const float* matrix, int threadIndex) {
  WithObject(body, [&](TNBody& object) {
    framework::CallChecked(object._transCallback, object, matrix, threadIndex);
  });
}

void TNBody::_defaultTransformCallback(NewtonBody* body, const float* matrix, int threadIndex) {
  WithObject(body, [&](TNBody& object) { object.OnTransform(matrix, threadIndex); });
}

// If no shared_ptr owns this object, weak_from_this yields an empty pointer and keep extends
// nothing. bodyPtr is not cleared here; glue_BodyDestructor clears it.
void TNBody::Destroy() {
  if (!bodyPtr) return;
  // The kit's destructor callback may drop the last pin; the object lives until we return.
  std::shared_ptr<TNBody> keep = weak_from_this().lock();
  // bodyPtr ends with the kit body, in its destructor callback: at once, or, when asked from a
  // callback of the world's step or ray cast, once that call is done.
  NewtonDestroyBody(bodyPtr);
}

}  // namespace binding
