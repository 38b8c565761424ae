// The physics kit's flat interface: worlds, collisions, bodies and ray casts behind opaque
// handles, implemented on Bullet.
//
// Conventions:
// - A matrix is 16 floats in four rows front, up, right, position, each x, y, z, w: rows 0..2
//   are the images of the body's x, y and z axes, row 3 its position; points are row vectors
//   multiplied from the left. This is the engine's Matrix layout, so body and entity matrices
//   copy into each other as they are.
// - A vector is 4 floats x, y, z, w.
// - World gravity is zero: applications apply their own forces in the force-and-torque callback.
// - Boxes take full edge lengths; a cylinder's axis is the body's x axis (the front row), its
//   height measured along it.
// - NewtonUpdate runs the step on the world's own thread while the caller waits. Force-and-torque
//   callbacks (for awake dynamic bodies) and transform callbacks (for bodies that moved) run there
//   (thread index 0) and have all returned when NewtonUpdate returns. Bodies cannot be made
//   from them. Destructor and copy callbacks run on the thread that calls the function causing
//   them.
// - Callbacks run by a kit call (the step's callbacks, destructor, copy and ray-cast callbacks)
//   may destroy bodies and the world: those go once the call has done its own work, on the
//   caller's thread, and the step and ray casts skip the bodies so doomed; a step whose world is
//   to go runs no further callbacks. Destroying a body or collision from its own destructor
//   callback, or the world while it is being destroyed, does nothing; nor does NewtonUpdate from
//   a callback. A world that is to go makes no new bodies or collisions.
// - Setters ignore vectors with a component that is not a finite number (the matrix setter
//   takes an identity rotation and a zero position for those parts instead).
// - Bodies at rest fall asleep and get no callbacks until something wakes them: a contact, or a
//   change of their matrix, velocity, omega, force or torque from outside the step.
// - A null handle is ignored: setters do nothing, getters give zeros.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

typedef struct NewtonWorld NewtonWorld;
typedef struct NewtonBody NewtonBody;
typedef struct NewtonCollision NewtonCollision;

typedef void (*NewtonApplyForceAndTorque)(NewtonBody* body, float timestep, int threadIndex);
typedef void (*NewtonSetTransform)(NewtonBody* body, const float* matrix, int threadIndex);
typedef void (*NewtonBodyDestructor)(NewtonBody* body);
typedef void (*NewtonWorldDestructorCallback)(NewtonWorld* world);
typedef void (*NewtonCollisionCopyConstructionCallback)(NewtonWorld* world,
                                                        NewtonCollision* newCollision,
                                                        const NewtonCollision* sourceCollision);
typedef void (*NewtonCollisionDestructorCallback)(NewtonWorld* world,
                                                  const NewtonCollision* collision);
// Returns 0 to leave the body out of the ray cast.
typedef unsigned (*NewtonWorldRayPrefilterCallback)(NewtonBody* body,
                                                    const NewtonCollision* collision,
                                                    void* userData);
// Gets the nearest hit on one body; returns the ray parameter (0..1) beyond which no further hit
// is reported: 0 stops the cast, 1 keeps the whole ray, the hit parameter keeps nearer hits only.
typedef float (*NewtonWorldRayFilterCallback)(NewtonBody* body, const NewtonCollision* collision,
                                              const float* hitContact, const float* hitNormal,
                                              void* userData, float intersectParam);

// World
NewtonWorld* NewtonCreate(void);  // null when the world cannot be made
void NewtonDestroy(NewtonWorld* world);
void NewtonUpdate(NewtonWorld* world, float timestep);  // step clamped to 0.001 .. 1/30 s
// A step longer than 1 / frameRate (default 60) is split into equal parts; force-and-torque
// callbacks run for each part, given its length, transform callbacks once after the last.
void NewtonSetMinimumFrameRate(NewtonWorld* world, float frameRate);  // kept within 30 .. 1000
void NewtonSetFrictionModel(NewtonWorld* world, int model);           // 0 exact, non-zero adaptive
// Kept for callers that tune it; Bullet merges contact points by its own distance.
void NewtonSetContactMergeTolerance(NewtonWorld* world, float tolerance);  // at least 0.001
void NewtonInvalidateCache(NewtonWorld* world);
int NewtonWorldGetBodyCount(const NewtonWorld* world);
int NewtonWorldGetConstraintCount(const NewtonWorld* world);
void NewtonWorldSetCollisionConstructorDestructorCallback(
    NewtonWorld* world, NewtonCollisionCopyConstructionCallback copy,
    NewtonCollisionDestructorCallback destructor);
void NewtonWorldSetUserData(NewtonWorld* world, void* userData);
void* NewtonWorldGetUserData(const NewtonWorld* world);
// Runs as the world ends, after the destructor callbacks of its bodies and collisions.
void NewtonWorldSetDestructorCallback(NewtonWorld* world, NewtonWorldDestructorCallback callback);
void NewtonWorldRayCast(NewtonWorld* world, const float* p0, const float* p1,
                        NewtonWorldRayFilterCallback filter, void* userData,
                        NewtonWorldRayPrefilterCallback prefilter, int threadIndex);

// Collisions. A null offset matrix centres the shape on its body. Sizes that are not positive
// numbers become the smallest extent the kit handles (0.001), and sizes above 100,000 that.
NewtonCollision* NewtonCreateBox(NewtonWorld* world, float dx, float dy, float dz, int shapeID,
                                 const float* offsetMatrix);
NewtonCollision* NewtonCreateSphere(NewtonWorld* world, float radius, int shapeID,
                                    const float* offsetMatrix);
NewtonCollision* NewtonCreateCylinder(NewtonWorld* world, float radius, float height, int shapeID,
                                      const float* offsetMatrix);
// A static triangle mesh built face by face between BeginBuild and EndBuild.
NewtonCollision* NewtonCreateTreeCollision(NewtonWorld* world, int shapeID);
void NewtonTreeCollisionBeginBuild(NewtonCollision* tree);
void NewtonTreeCollisionAddFace(NewtonCollision* tree, int vertexCount, const float* vertexPtr,
                                int strideInBytes, int faceAttribute);
void NewtonTreeCollisionEndBuild(NewtonCollision* tree, int optimize);
void NewtonCollisionSetUserData(NewtonCollision* collision, void* userData);
void* NewtonCollisionGetUserData(const NewtonCollision* collision);
// Ends the caller's handle only: bodies made from it keep their own copies of the shape.
void NewtonDestroyCollision(NewtonCollision* collision);

// Bodies. A new body has mass 0, which makes it static, until NewtonBodySetMassProperties.
NewtonBody* NewtonCreateDynamicBody(NewtonWorld* world, const NewtonCollision* collision,
                                    const float* matrix);
void NewtonDestroyBody(NewtonBody* body);
void NewtonBodySetUserData(NewtonBody* body, void* userData);
void* NewtonBodyGetUserData(const NewtonBody* body);
void NewtonBodySetForceAndTorqueCallback(NewtonBody* body, NewtonApplyForceAndTorque callback);
void NewtonBodySetTransformCallback(NewtonBody* body, NewtonSetTransform callback);
void NewtonBodySetDestructorCallback(NewtonBody* body, NewtonBodyDestructor callback);
// Mass and inertia from the collision's shape (null: the body's own); mass 0 makes the body
// static. Bodies of tree collisions are always static.
void NewtonBodySetMassProperties(NewtonBody* body, float mass, const NewtonCollision* collision);

void NewtonBodySetMatrix(NewtonBody* body, const float* matrix);
void NewtonBodyGetMatrix(const NewtonBody* body, float* matrix);
// Velocity and omega in world space; force and torque in world space, at the centre of mass.
// A force or torque set in the force-and-torque callback acts in that step.
void NewtonBodySetOmega(NewtonBody* body, const float* omega);
void NewtonBodyGetOmega(const NewtonBody* body, float* omega);
void NewtonBodySetVelocity(NewtonBody* body, const float* velocity);
void NewtonBodyGetVelocity(const NewtonBody* body, float* velocity);
void NewtonBodySetForce(NewtonBody* body, const float* force);
void NewtonBodyGetForce(const NewtonBody* body, float* force);  // the last force set
void NewtonBodySetTorque(NewtonBody* body, const float* torque);
void NewtonBodyGetTorque(const NewtonBody* body, float* torque);  // the last torque set
// What acts in the coming step; emptied by each step.
void NewtonBodyGetForceAcc(const NewtonBody* body, float* force);
void NewtonBodyGetTorqueAcc(const NewtonBody* body, float* torque);
// Damping 0..1: the share of velocity lost per second; angular damping per body axis.
void NewtonBodySetLinearDamping(NewtonBody* body, float linearDamp);
float NewtonBodyGetLinearDamping(const NewtonBody* body);
void NewtonBodySetAngularDamping(NewtonBody* body, const float* angularDamp);
void NewtonBodyGetAngularDamping(const NewtonBody* body, float* angularDamp);

void NewtonBodyGetMassMatrix(const NewtonBody* body, float* mass, float* Ixx, float* Iyy,
                             float* Izz);
void NewtonBodyGetInvMass(const NewtonBody* body, float* invMass, float* invIxx, float* invIyy,
                          float* invIzz);
// World-space inertia tensors in the upper 3 x 3 of a 16-float matrix (element 15 is 1).
void NewtonBodyGetInertiaMatrix(const NewtonBody* body, float* inertiaMatrix);
void NewtonBodyGetInvInertiaMatrix(const NewtonBody* body, float* invInertiaMatrix);
// The body's rotation as a unit quaternion in the order w, x, y, z.
void NewtonBodyGetRotation(const NewtonBody* body, float* rotation);
// In body space; the body's origin, where its mass is taken to act.
void NewtonBodyGetCentreOfMass(const NewtonBody* body, float* com);
void NewtonBodyGetAABB(const NewtonBody* body, float* p0, float* p1);

// The two pitch, yaw, roll solutions (radians) of a matrix that equals the rotations about x by
// pitch, then about y by yaw, then about z by roll (row vectors: Rx(pitch) Ry(yaw) Rz(roll)).
void NewtonGetEulerAngle(const float* matrix, float* eulersAngles0, float* eulersAngles1);

#ifdef __cplusplus
}
#endif
