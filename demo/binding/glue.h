// The thin layer between the binding objects and the kit's flat interface. It makes kit objects
// for binding objects, names each binding object in its kit object's user data and pins it once
// per kit object naming it, and turns separate floats into the kit's 4-float vectors.
//
// Pins change only here and in the kit's destructor and copy callbacks, which run on the thread
// calling the kit; never in the force-and-torque or transform callbacks of the step thread.
#pragma once

#include <memory>

#include "physics/newton.h"

namespace binding {

class TNBody;
class TNCollision;
class TNWorld;

// Creation; each returns the new kit handle.
NewtonWorld* glue_TNWorld_Create(TNWorld& world);
// matrix: 16 floats.
NewtonBody* glue_TNWorld_CreateDynamicBody(const std::shared_ptr<TNBody>& body, NewtonWorld* world,
                                           const NewtonCollision* collision, const float* matrix);
// offset: 16 floats, or null to centre the shape on its body.
NewtonCollision* glue_TNWorld_CreateBox(const std::shared_ptr<TNCollision>& collision,
                                        NewtonWorld* world, float dx, float dy, float dz,
                                        int shapeID, const float* offset);
NewtonCollision* glue_TNWorld_CreateSphere(const std::shared_ptr<TNCollision>& collision,
                                           NewtonWorld* world, float radius, int shapeID,
                                           const float* offset);
NewtonCollision* glue_TNWorld_CreateCylinder(const std::shared_ptr<TNCollision>& collision,
                                             NewtonWorld* world, float radius, float height,
                                             int shapeID, const float* offset);
NewtonCollision* glue_TNWorld_CreateTreeCollision(const std::shared_ptr<TNCollision>& collision,
                                                  NewtonWorld* world, int shapeID);

// Kit callbacks. Each ending kit object unpins its object once, and first takes its handle out
// of the object when it is the one the object holds, so that no later call reaches a freed one.
// A world's object is not pinned; its handle is taken out all the same.
void glue_WorldDestructor(NewtonWorld* world);
void glue_BodyDestructor(NewtonBody* body);
void glue_CollisionDestructor(NewtonWorld* world, const NewtonCollision* collision);
void glue_CollisionCopyConstructor(NewtonWorld* world, NewtonCollision* newCollision,
                                   const NewtonCollision* sourceCollision);

// Vectors (x, y, z, w) for the kit; angular damping gets w = 0.
void glue_TNBody_SetOmega(NewtonBody* body, float x, float y, float z, float w);
void glue_TNBody_SetVelocity(NewtonBody* body, float x, float y, float z, float w);
void glue_TNBody_SetForce(NewtonBody* body, float x, float y, float z, float w);
void glue_TNBody_SetTorque(NewtonBody* body, float x, float y, float z, float w);
void glue_TNBody_SetAngularDampling(NewtonBody* body, float x, float y, float z);

// The x, y, z of the kit's 4-float vectors.
void glue_TNBody_GetOmega(const NewtonBody* body, float& x, float& y, float& z);
void glue_TNBody_GetVelocity(const NewtonBody* body, float& x, float& y, float& z);
void glue_TNBody_GetForce(const NewtonBody* body, float& x, float& y, float& z);
void glue_TNBody_GetTorque(const NewtonBody* body, float& x, float& y, float& z);
void glue_TNBody_GetForceAcc(const NewtonBody* body, float& x, float& y, float& z);
void glue_TNBody_GetTorqueAcc(const NewtonBody* body, float& x, float& y, float& z);
void glue_TNBody_GetCentreOfMass(const NewtonBody* body, float& x, float& y, float& z);
void glue_TNBody_GetAngularDampling(const NewtonBody* body, float& x, float& y, float& z);
// All four components, in the kit's order.
void glue_TNBody_GetRotation(const NewtonBody* body, float& q0, float& q1, float& q2, float& q3);
// The minimum point, then the maximum.
void glue_TNBody_NewtonBodyGetAABB(const NewtonBody* body, float& minX, float& minY, float& minZ,
                                   float& maxX, float& maxY, float& maxZ);

// Casts from (x0, y0, z0) to (x1, y1, z1). An error raised in a callback stops the ray and is
// raised here once the kit has returned.
void glue_TNWorld_RayCast(NewtonWorld* world, float x0, float y0, float z0, float x1, float y1,
                          float z1, NewtonWorldRayFilterCallback filter, void* userData,
                          NewtonWorldRayPrefilterCallback prefilter, int threadIndex);
// The world whose ray cast runs on this thread; null outside one.
const NewtonWorld* glue_RayCastWorld();

// matrix: 16 floats. Both solutions, in radians.
void glue_TNMatrix_GetEulerAngles(const float* matrix, float& pitch0, float& yaw0, float& roll0,
                                  float& pitch1, float& yaw1, float& roll1);

// Kit user data back as the binding object it names.
template <class T>
T* glue_UserDataObject(void* pointer) {
  return static_cast<T*>(pointer);
}

}  // namespace binding
