// What the kit's handles stand for: a world owns its bodies and the collision handles made in it;
// a body owns its own copy of the collision it was made from.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "physics/collision_shape.h"
#include "physics/newton.h"
#include "physics/step_worker.h"

struct NewtonCollision {
  NewtonWorld* world = nullptr;
  std::shared_ptr<physics::CollisionShape> shape;
  int shape_id = 0;
  void* user_data = nullptr;
  NewtonBody* owner_body = nullptr;  // set for a body's own copy, which only the body ends
  std::size_t index = 0;             // position in the world's list of handles
  bool dying = false;                // its destructor callback is running or has run
};

struct NewtonBody {
  NewtonWorld* world = nullptr;
  std::size_t index = 0;  // position in the world's list of bodies
  std::unique_ptr<NewtonCollision> collision;
  std::unique_ptr<btRigidBody> rigid;
  void* user_data = nullptr;
  NewtonApplyForceAndTorque force_callback = nullptr;
  NewtonSetTransform transform_callback = nullptr;
  NewtonBodyDestructor destructor = nullptr;

  float mass = 0.0f;
  btVector3 inertia{0, 0, 0};
  btVector3 force_acc{0, 0, 0};
  btVector3 torque_acc{0, 0, 0};
  btVector3 force_set{0, 0, 0};  // the last force set, kept across steps
  btVector3 torque_set{0, 0, 0};
  float linear_damping = 0.1f;
  btVector3 angular_damping{0.1f, 0.1f, 0.1f};
  bool uniform_spin_damping = true;  // then Bullet damps the spin
  bool moved = false;                // moved during the current update
  bool dying = false;                // being destroyed: out of the Bullet world, callbacks running
  bool doomed = false;               // to be destroyed when the current kit call ends

  bool IsDynamic() const { return mass > 0.0f; }
};

struct NewtonWorld {
  NewtonWorld();  // throws when the step thread cannot be started
  ~NewtonWorld();
  NewtonWorld(const NewtonWorld&) = delete;
  NewtonWorld& operator=(const NewtonWorld&) = delete;

  std::unique_ptr<btDefaultCollisionConfiguration> configuration;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btBroadphaseInterface> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> dynamics;

  std::vector<std::unique_ptr<NewtonBody>> bodies;
  std::vector<std::unique_ptr<NewtonCollision>> collisions;  // the handles callers hold

  NewtonCollisionCopyConstructionCallback copy_callback = nullptr;
  NewtonCollisionDestructorCallback destructor_callback = nullptr;
  void* user_data = nullptr;
  NewtonWorldDestructorCallback destructor = nullptr;

  // Callbacks run inside kit calls (the step's, destructors, copies, ray casts) may ask for
  // destroys; those wait until the outermost call has done its own work.
  int call_depth = 0;
  std::vector<NewtonBody*> doomed;
  bool destroy_requested = false;
  bool destroying = false;

  float min_frame_rate = 60.0f;
  int friction_model = 0;
  float contact_merge_tolerance = 0.01f;

  NewtonWorld* live_prev = nullptr;  // worlds not yet destroyed, reachable until exit
  NewtonWorld* live_next = nullptr;

  physics::StepWorker worker;  // last, so that it stops before anything it steps goes
};

namespace physics {

// A copy of the source for the body to own; runs the copy callback.
std::unique_ptr<NewtonCollision> CopyCollisionForBody(NewtonWorld& world,
                                                      const NewtonCollision& source,
                                                      NewtonBody& body);
// Runs the destructor callback for a handle that is about to end.
void AnnounceCollisionEnd(const NewtonCollision& collision);

// Puts a body into the Bullet world again after its mass changed, with the matching filter group.
void ReaddRigidBody(NewtonBody& body);
// Wakes the bodies that touch the given one, e.g. before it goes.
void WakeTouching(NewtonWorld& world, const btCollisionObject& object);

void StepWorld(NewtonWorld& world, float timestep);

// Brackets a kit call that runs callbacks. LeaveCall of the outermost call destroys the bodies
// and the world whose destroys were asked for meanwhile; false when the world is gone.
void EnterCall(NewtonWorld& world);
bool LeaveCall(NewtonWorld* world);
// Whether the world takes no new objects: it is being destroyed, or is to be.
bool Closing(const NewtonWorld& world);
void DestroyBodyNow(NewtonBody& body);
void DestroyCollisionNow(NewtonCollision& collision);

}  // namespace physics
