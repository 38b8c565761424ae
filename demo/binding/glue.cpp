/*
 * Glue between the binding's objects and the kit. Creating a body or shape stores a pinned
 * reference to its object in the kit handle's user data. The kit's destructor callbacks clear the
 * object's handle and drop that pin, and each collision copy the kit makes adds one pin of its
 * own. Vector getters and setters go through four-float buffers. A ray cast records its world per
 * thread, then rethrows any error its callbacks kept.
 */
#include "demo/binding/glue.h"

#include "demo/binding/body.h"
#include "demo/binding/callback_errors.h"
#include "demo/binding/collision.h"
#include "demo/binding/world.h"
#include "framework/runtime.h"

namespace binding {

namespace {

// The world of the ray cast running on this thread, or null outside any cast. glue_RayCastWorld
// reads it so ray callbacks know which world to keep errors for.
thread_local const NewtonWorld* t_ray_cast_world = nullptr;

// Names the object in a new kit collision and pins it; nothing when the kit made none.
NewtonCollision* Bind(const std::shared_ptr<TNCollision>& collision, NewtonCollision* handle) {
  // Each pin is dropped once, by glue_CollisionDestructor for this handle.
  if (handle) NewtonCollisionSetUserData(handle, framework::Pin(collision));
  return handle;
}

// Restores the ray-cast world when a cast ends, also when the cast is nested in a callback.
class RayCastScope {
 public:
  // Saves the enclosing cast's world so that a cast started from inside a ray callback hands it
  // back when it ends.
  explicit RayCastScope(const NewtonWorld* world) : outer_(t_ray_cast_world) {
    t_ray_cast_world = world;
  }
  ~RayCastScope() { t_ray_cast_world = outer_; }
  RayCastScope(const RayCastScope&) = delete;
  RayCastScope& operator=(const RayCastScope&) = delete;

 private:
  const NewtonWorld* outer_;
};

void CopyOut(const float* v, float& x, float& y, float& z) {
  x = v[0];
  y = v[1];
  z = v[2];
}

// The kit writes four floats; only the first three reach the caller. The buffer is zeroed so that
// values the kit leaves unwritten are defined.
template <void (*Get)(const NewtonBody*, float*)>
void GetVector(const NewtonBody* body, float& x, float& y, float& z) {
  float v[4] = {0, 0, 0, 0};
  Get(body, v);
  CopyOut(v, x, y, z);
}

template <void (*Set)(NewtonBody*, const float*)>
void SetVector(NewtonBody* body, float x, float y, float z, float w) {
  // The fourth component, w, is passed through to the kit as given.
  const float v[4] = {x, y, z, w};
  Set(body, v);
}

}  // namespace

NewtonWorld* glue_TNWorld_Create(TNWorld& world) {
  NewtonWorld* handle = NewtonCreate();
  NewtonWorldSetCollisionConstructorDestructorCallback(handle, glue_CollisionCopyConstructor,
                                                       glue_CollisionDestructor);
  // Not pinned: the application holds its world, which lets go of the kit's when it ends first.
  NewtonWorldSetUserData(handle, &world);
  // glue_WorldDestructor clears the TNWorld's handle when the kit world ends.
  NewtonWorldSetDestructorCallback(handle, glue_WorldDestructor);
  return handle;
}

NewtonBody* glue_TNWorld_CreateDynamicBody(const std::shared_ptr<TNBody>& body, NewtonWorld* world,
                                           const NewtonCollision* collision, const float* matrix) {
  // The object is taken before any kit body exists, so a throw here leaves no kit body behind.
  TNBody& object = framework::Checked(body);
  NewtonBody* handle = NewtonCreateDynamicBody(world, collision, matrix);
  // When the kit makes no body, the object's world is left unset and nothing is pinned.
  if (!handle) return nullptr;
  // Recorded so that errors from this body's callbacks are kept for this world.
  object.world_ = world;
  NewtonBodySetUserData(handle, framework::Pin(body));
  // The destructor callback is set after the user data, so it always finds the pin to drop.
  NewtonBodySetDestructorCallback(handle, glue_BodyDestructor);
  return handle;
}

NewtonCollision* glue_TNWorld_CreateBox(const std::shared_ptr<TNCollision>& collision,
                                        NewtonWorld* world, float dx, float dy, float dz,
                                        int shapeID, const float* offset) {
  framework::Checked(collision);
  return Bind(collision, NewtonCreateBox(world, dx, dy, dz, shapeID, offset));
}

NewtonCollision* glue_TNWorld_CreateSphere(const std::shared_ptr<TNCollision>& collision,
                                           NewtonWorld* world, float radius, int shapeID,
                                           const float* offset) {
  framework::Checked(collision);
  return Bind(collision, NewtonCreateSphere(world, radius, shapeID, offset));
}

NewtonCollision* glue_TNWorld_CreateCylinder(const std::shared_ptr<TNCollision>& collision,
                                             NewtonWorld* world, float radius, float height,
                                             int shapeID, const float* offset) {
  framework::Checked(collision);
  return Bind(collision, NewtonCreateCylinder(world, radius, height, shapeID, offset));
}

NewtonCollision* glue_TNWorld_CreateTreeCollision(const std::shared_ptr<TNCollision>& collision,
                                                  NewtonWorld* world, int shapeID) {
  framework::Checked(collision);
  return Bind(collision, NewtonCreateTreeCollision(world, shapeID));
}

void glue_WorldDestructor(NewtonWorld* world) {
  auto* object = glue_UserDataObject<TNWorld>(NewtonWorldGetUserData(world));
  // Cleared only when the object still names this kit world, so a TNWorld now holding another
  // world keeps it.
  if (object && object->worldPtr == world) object->worldPtr = nullptr;
}

void glue_BodyDestructor(NewtonBody* body) {
  void* data = NewtonBodyGetUserData(body);
  auto* object = glue_UserDataObject<TNBody>(data);
  if (!object) return;
  // The handle is compared so an object already given a newer body keeps it. The pin is dropped
  // either way.
  if (object->bodyPtr == body) object->bodyPtr = nullptr;
  framework::Unpin(data);  // may end the object
}

void glue_CollisionDestructor(NewtonWorld* /*world*/, const NewtonCollision* collision) {
  void* data = NewtonCollisionGetUserData(collision);
  auto* object = glue_UserDataObject<TNCollision>(data);
  if (!object) return;
  // A copy's handle differs from collisionPtr, so ending a copy leaves the creator's handle alone
  // but still drops the copy's own pin.
  if (object->collisionPtr == collision) object->collisionPtr = nullptr;
  framework::Unpin(data);  // may end the object
}

void glue_CollisionCopyConstructor(NewtonWorld* /*world*/, NewtonCollision* newCollision,
                                   const NewtonCollision* sourceCollision) {
  void* data = NewtonCollisionGetUserData(sourceCollision);
  NewtonCollisionSetUserData(newCollision, data);
  // The copy shares the source's object and takes its own pin, so one pin exists per kit handle,
  // matching one destructor call each.
  if (data) framework::PinObject(framework::PinnedObject(data));
}

void glue_TNBody_SetOmega(NewtonBody* body, float x, float y, float z, float w) {
  SetVector<NewtonBodySetOmega>(body, x, y, z, w);
}

void glue_TNBody_SetVelocity(NewtonBody* body, float x, float y, float z, float w) {
  SetVector<NewtonBodySetVelocity>(body, x, y, z, w);
}

void glue_TNBody_SetForce(NewtonBody* body, float x, float y, float z, float w) {
  SetVector<NewtonBodySetForce>(body, x, y, z, w);
}

void glue_TNBody_SetTorque(NewtonBody* body, float x, float y, float z, float w) {
  SetVector<NewtonBodySetTorque>(body, x, y, z, w);
}

void glue_TNBody_SetAngularDampling(NewtonBody* body, float x, float y, float z) {
  // Angular damping has three components; 0 fills the fourth slot of the kit's buffer.
  SetVector<NewtonBodySetAngularDamping>(body, x, y, z, 0);
}

void glue_TNBody_GetOmega(const NewtonBody* body, float& x, float& y, float& z) {
  GetVector<NewtonBodyGetOmega>(body, x, y, z);
}

void glue_TNBody_GetVelocity(const NewtonBody* body, float& x, float& y, float& z) {
  GetVector<NewtonBodyGetVelocity>(body, x, y, z);
}

void glue_TNBody_GetForce(const NewtonBody* body, float& x, float& y, float& z) {
  GetVector<NewtonBodyGetForce>(body, x, y, z);
}

void glue_TNBody_GetTorque(const NewtonBody* body, float& x, float& y, float& z) {
  GetVector<NewtonBodyGetTorque>(body, x, y, z);
}

void glue_TNBody_GetForceAcc(const NewtonBody* body, float& x, float& y, float& z) {
  GetVector<NewtonBodyGetForceAcc>(body, x, y, z);
}

void glue_TNBody_GetTorqueAcc(const NewtonBody* body, float& x, float& y, float& z) {
  GetVector<NewtonBodyGetTorqueAcc>(body, x, y, z);
}

void glue_TNBody_GetCentreOfMass(const NewtonBody* body, float& x, float& y, float& z) {
  GetVector<NewtonBodyGetCentreOfMass>(body, x, y, z);
}

void glue_TNBody_GetAngularDampling(const NewtonBody* body, float& x, float& y, float& z) {
  GetVector<NewtonBodyGetAngularDamping>(body, x, y, z);
}

void glue_TNBody_GetRotation(const NewtonBody* body, float& q0, float& q1, float& q2, float& q3) {
  // All four quaternion values the kit writes are copied out.
  float q[4] = {0, 0, 0, 0};
  NewtonBodyGetRotation(body, q);
  q0 = q[0];
  q1 = q[1];
  q2 = q[2];
  q3 = q[3];
}

void glue_TNBody_NewtonBodyGetAABB(const NewtonBody* body, float& minX, float& minY, float& minZ,
                                   float& maxX, float& maxY, float& maxZ) {
  float p0[4] = {0, 0, 0, 0};
  float p1[4] = {0, 0, 0, 0};
  // The kit writes the box's lower corner into p0 and its upper corner into p1. Each gives the x,
  // y and z of that corner.
  NewtonBodyGetAABB(body, p0, p1);
  CopyOut(p0, minX, minY, minZ);
  CopyOut(p1, maxX, maxY, maxZ);
}

void glue_TNWorld_RayCast(NewtonWorld* world, float x0, float y0, float z0, float x1, float y1,
                          float z1, NewtonWorldRayFilterCallback filter, void* userData,
                          NewtonWorldRayPrefilterCallback prefilter, int threadIndex) {
  // The kit takes four-float points; the fourth is 0 and unused by the caller.
  const float p0[4] = {x0, y0, z0, 0};
  const float p1[4] = {x1, y1, z1, 0};
  {
    // The scope ends before the raise below, so this thread's ray-cast world is restored even when
    // an error is then rethrown.
    RayCastScope scope(world);
    NewtonWorldRayCast(world, p0, p1, filter, userData, prefilter, threadIndex);
  }
  // Errors that the cast's filter or prefilter callbacks kept for this world surface here, on the
  // calling thread.
  RaiseCallbackError(world);
}

const NewtonWorld* glue_RayCastWorld() { return t_ray_cast_world; }

void glue_TNMatrix_GetEulerAngles(const float* matrix, float& pitch0, float& yaw0, float& roll0,
                                  float& pitch1, float& yaw1, float& roll1) {
  float copy[16];
  for (int i = 0; i < 16; ++i) copy[i] = matrix[i];
  float first[4] = {0, 0, 0, 0};
  float second[4] = {0, 0, 0, 0};
  // The kit yields two sets of angles. Each is written out as pitch, yaw and roll from its first
  // three entries.
  NewtonGetEulerAngle(copy, first, second);
  CopyOut(first, pitch0, yaw0, roll0);
  CopyOut(second, pitch1, yaw1, roll1);
}

}  // namespace binding
