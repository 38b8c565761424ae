// The world operations and the step.
#include <algorithm>
#include <cmath>
#include <mutex>
#include <new>
#include <system_error>

#include "physics/kit_math.h"
#include "physics/kit_objects.h"
#include "physics/newton.h"

namespace {

constexpr float kShortestStep = 0.001f;
constexpr float kLongestStep = 1.0f / 30.0f;
constexpr float kLowestFrameRate = 30.0f;
constexpr float kHighestFrameRate = 1000.0f;
constexpr float kSmallestMergeTolerance = 0.001f;

// Worlds left alive at exit stay reachable from here, so that a leak check does not flag them.
std::mutex g_live_mutex;
NewtonWorld* g_live_worlds = nullptr;

void LinkLive(NewtonWorld* world) {
  std::lock_guard<std::mutex> lock(g_live_mutex);
  world->live_next = g_live_worlds;
  if (g_live_worlds != nullptr) {
    g_live_worlds->live_prev = world;
  }
  g_live_worlds = world;
}

void UnlinkLive(NewtonWorld* world) {
  std::lock_guard<std::mutex> lock(g_live_mutex);
  if (world->live_prev != nullptr) {
    world->live_prev->live_next = world->live_next;
  } else {
    g_live_worlds = world->live_next;
  }
  if (world->live_next != nullptr) {
    world->live_next->live_prev = world->live_prev;
  }
}

float ClampStep(float timestep) {
  if (!(timestep >= kShortestStep)) {  // also NaN
    return kShortestStep;
  }
  return std::min(timestep, kLongestStep);
}

void ApplyFrictionModel(NewtonWorld& world) {
  btContactSolverInfo& info = world.dynamics->getSolverInfo();
  if (world.friction_model == 0) {
    info.m_solverMode |= SOLVER_USE_2_FRICTION_DIRECTIONS;
  } else {
    info.m_solverMode &= ~SOLVER_USE_2_FRICTION_DIRECTIONS;
  }
}

}  // namespace

NewtonWorld::NewtonWorld()
    : configuration(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher(std::make_unique<btCollisionDispatcher>(configuration.get())),
      broadphase(std::make_unique<btDbvtBroadphase>()),
      solver(std::make_unique<btSequentialImpulseConstraintSolver>()),
      dynamics(std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(),
                                                         solver.get(), configuration.get())) {
  dynamics->setGravity(btVector3(0, 0, 0));
  dynamics->getSolverInfo().m_numIterations = 10;
  ApplyFrictionModel(*this);
}

NewtonWorld::~NewtonWorld() = default;

namespace physics {

namespace {

bool Moving(const NewtonBody& body) { return body.IsDynamic() && body.rigid->isActive(); }

// A body whose destroy a callback asked for, or whose world is to go, hears no more of the step.
bool Hears(const NewtonBody& body) { return !body.doomed && !body.world->destroy_requested; }

void ApplyAccumulators(NewtonBody& body) {
  body.rigid->clearForces();
  body.rigid->applyCentralForce(body.force_acc);
  body.rigid->applyTorque(body.torque_acc);
}

// Damps each body axis on its own, for bodies whose axes are damped unlike.
void DampSpin(NewtonBody& body, float timestep) {
  const btMatrix3x3& basis = body.rigid->getWorldTransform().getBasis();
  btVector3 local = basis.transpose() * body.rigid->getAngularVelocity();
  for (int axis = 0; axis < 3; ++axis) {
    local[axis] *= std::pow(btScalar(1) - body.angular_damping[axis], btScalar(timestep));
  }
  body.rigid->setAngularVelocity(basis * local);
}

void RunSubstep(NewtonWorld& world, float timestep) {
  for (auto& body : world.bodies) {
    if (Moving(*body)) {
      body->moved = true;
      if (body->force_callback != nullptr && Hears(*body)) {
        body->force_callback(body.get(), timestep, 0);
      }
    }
  }
  for (auto& body : world.bodies) {
    if (body->IsDynamic()) {
      ApplyAccumulators(*body);
    }
  }
  world.dynamics->stepSimulation(timestep, 0, timestep);
  for (auto& body : world.bodies) {
    if (Moving(*body)) {
      body->moved = true;
      if (!body->uniform_spin_damping) {
        DampSpin(*body, timestep);
      }
    }
  }
}

}  // namespace

void StepWorld(NewtonWorld& world, float timestep) {
  const int substeps = std::max(1, int(std::ceil(timestep * world.min_frame_rate - 1e-3f)));
  const float substep = timestep / float(substeps);
  for (auto& body : world.bodies) {
    body->moved = false;
  }
  for (int i = 0; i < substeps && !world.destroy_requested; ++i) {
    RunSubstep(world, substep);
  }
  // A force set before the update acts through all its parts; callbacks replace it in each.
  for (auto& body : world.bodies) {
    body->force_acc.setZero();
    body->torque_acc.setZero();
  }
  float matrix[16];
  for (auto& body : world.bodies) {
    if (body->moved && body->transform_callback != nullptr && Hears(*body)) {
      physics::TransformToKit(body->rigid->getWorldTransform(), matrix);
      body->transform_callback(body.get(), matrix, 0);
    }
  }
}

void ReaddRigidBody(NewtonBody& body) {
  btDiscreteDynamicsWorld& dynamics = *body.world->dynamics;
  dynamics.removeRigidBody(body.rigid.get());
  dynamics.addRigidBody(body.rigid.get());
}

void WakeTouching(NewtonWorld& world, const btCollisionObject& object) {
  btDispatcher& dispatcher = *world.dispatcher;
  for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
    btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
    const btCollisionObject* other = nullptr;
    if (manifold->getBody0() == &object) {
      other = manifold->getBody1();
    } else if (manifold->getBody1() == &object) {
      other = manifold->getBody0();
    }
    if (other != nullptr && !other->isStaticOrKinematicObject()) {
      const_cast<btCollisionObject*>(other)->activate(true);
    }
  }
}

}  // namespace physics

NewtonWorld* NewtonCreate(void) {
  NewtonWorld* world = nullptr;
  try {
    world = new NewtonWorld();
  } catch (const std::system_error&) {
    return nullptr;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  LinkLive(world);
  return world;
}

namespace {

// Destructor callbacks run from here may ask for more destroys: of the world (ignored, it is
// going), of bodies (which the loop takes anyway) and of collisions.
void DestroyWorldNow(NewtonWorld* world) {
  world->destroying = true;
  ++world->call_depth;
  // Dropping every pair first spares Bullet a search of all pairs for each body taken out.
  btOverlappingPairCache& cache = *world->broadphase->getOverlappingPairCache();
  btBroadphasePairArray& pairs = cache.getOverlappingPairArray();
  while (pairs.size() > 0) {
    const btBroadphasePair& last = pairs[pairs.size() - 1];
    cache.removeOverlappingPair(last.m_pProxy0, last.m_pProxy1, world->dispatcher.get());
  }
  while (!world->bodies.empty()) {
    physics::DestroyBodyNow(*world->bodies.back());
  }
  while (!world->collisions.empty()) {
    physics::DestroyCollisionNow(*world->collisions.back());
  }
  if (world->destructor != nullptr) {
    world->destructor(world);
  }
  UnlinkLive(world);
  delete world;
}

}  // namespace

namespace physics {

void EnterCall(NewtonWorld& world) { ++world.call_depth; }

bool LeaveCall(NewtonWorld* world) {
  if (world->call_depth > 1) {
    --world->call_depth;
    return true;
  }
  // Still inside the call: destroys asked for by the destructors run here wait their turn.
  while (!world->doomed.empty() && !world->destroy_requested) {
    DestroyBodyNow(*world->doomed.back());
  }
  --world->call_depth;
  if (world->destroy_requested) {
    DestroyWorldNow(world);
    return false;
  }
  return true;
}

bool Closing(const NewtonWorld& world) { return world.destroying || world.destroy_requested; }

}  // namespace physics

void NewtonDestroy(NewtonWorld* world) {
  if (world == nullptr || world->destroying) {
    return;
  }
  if (world->call_depth > 0) {
    // From a callback, also one of the step's: once the call that runs it is done.
    world->destroy_requested = true;
    return;
  }
  DestroyWorldNow(world);
}

void NewtonUpdate(NewtonWorld* world, float timestep) {
  // A callback that steps its own world would wait for itself, or step it while a body goes.
  if (world == nullptr || world->worker.OnWorkerThread() || world->call_depth > 0) {
    return;
  }
  const float step = ClampStep(timestep);
  physics::EnterCall(*world);
  world->worker.Run([world, step] { physics::StepWorld(*world, step); });
  physics::LeaveCall(world);  // back on the caller's thread, where destructor callbacks run
}

void NewtonSetMinimumFrameRate(NewtonWorld* world, float frameRate) {
  if (world == nullptr) {
    return;
  }
  if (!(frameRate >= kLowestFrameRate)) {
    frameRate = kLowestFrameRate;
  }
  world->min_frame_rate = std::min(frameRate, kHighestFrameRate);
}

void NewtonSetFrictionModel(NewtonWorld* world, int model) {
  if (world == nullptr) {
    return;
  }
  world->friction_model = model == 0 ? 0 : 1;
  ApplyFrictionModel(*world);
}

void NewtonSetContactMergeTolerance(NewtonWorld* world, float tolerance) {
  if (world == nullptr) {
    return;
  }
  world->contact_merge_tolerance =
      tolerance >= kSmallestMergeTolerance ? tolerance : kSmallestMergeTolerance;
}

void NewtonInvalidateCache(NewtonWorld* world) {
  if (world == nullptr) {
    return;
  }
  // Contacts and warm starts go; the pairs stay and get new contacts in the next step.
  btOverlappingPairCache& cache = *world->broadphase->getOverlappingPairCache();
  btBroadphasePairArray& pairs = cache.getOverlappingPairArray();
  for (int i = 0; i < pairs.size(); ++i) {
    cache.cleanOverlappingPair(pairs[i], world->dispatcher.get());
  }
  for (auto& body : world->bodies) {
    if (body->IsDynamic()) {
      body->rigid->activate(true);
    }
  }
  world->solver->reset();
}

int NewtonWorldGetBodyCount(const NewtonWorld* world) {
  return world == nullptr ? 0 : int(world->bodies.size());
}

int NewtonWorldGetConstraintCount(const NewtonWorld* world) {
  if (world == nullptr) {
    return 0;
  }
  int touching = 0;
  btDispatcher& dispatcher = *world->dispatcher;
  for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
    if (dispatcher.getManifoldByIndexInternal(i)->getNumContacts() > 0) {
      ++touching;
    }
  }
  return touching;
}

void NewtonWorldSetUserData(NewtonWorld* world, void* userData) {
  if (world != nullptr) {
    world->user_data = userData;
  }
}

void* NewtonWorldGetUserData(const NewtonWorld* world) {
  return world == nullptr ? nullptr : world->user_data;
}

void NewtonWorldSetDestructorCallback(NewtonWorld* world, NewtonWorldDestructorCallback callback) {
  if (world != nullptr) {
    world->destructor = callback;
  }
}

void NewtonWorldSetCollisionConstructorDestructorCallback(
    NewtonWorld* world, NewtonCollisionCopyConstructionCallback copy,
    NewtonCollisionDestructorCallback destructor) {
  if (world == nullptr) {
    return;
  }
  world->copy_callback = copy;
  world->destructor_callback = destructor;
}
