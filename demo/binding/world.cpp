#include "demo/binding/world.h"

#include <utility>

#include "demo/binding/body.h"
#include "demo/binding/callback_errors.h"
#include "demo/binding/collision.h"
#include "demo/binding/glue.h"
#include "demo/binding/ray_cast_delegate.h"
#include "framework/runtime.h"

namespace binding {

namespace {

template <class T>
std::shared_ptr<T> OrNew(std::shared_ptr<T> object) {
  return object ? std::move(object) : std::make_shared<T>();
}

// The offset's floats stay in the caller's frame while the kit reads them.
struct OffsetFloats {
  explicit OffsetFloats(const TNMatrix* offset) : given(offset != nullptr) {
    if (given) floats = offset->ToFloats();
  }
  const float* data() const { return given ? floats.data() : nullptr; }
  bool given;
  TNMatrix::Floats floats{};
};

}  // namespace

TNWorld::~TNWorld() {
  // A kit world asked to go by a callback may outlive its object until the kit call is done.
  if (NewtonWorldGetUserData(worldPtr) == this) NewtonWorldSetUserData(worldPtr, nullptr);
}

std::shared_ptr<TNWorld> TNWorld::Create() {
  auto world = std::make_shared<TNWorld>();
  world->worldPtr = glue_TNWorld_Create(*world);
  return world;
}

std::shared_ptr<TNBody> TNWorld::CreateDynamicBody(const std::shared_ptr<TNCollision>& collision,
                                                   const TNMatrix& matrix,
                                                   std::shared_ptr<TNBody> body) {
  const NewtonCollision* shape = framework::Checked(collision).collisionPtr;
  body = OrNew(std::move(body));
  const TNMatrix::Floats floats = matrix.ToFloats();
  body->bodyPtr = glue_TNWorld_CreateDynamicBody(body, worldPtr, shape, floats.data());
  NewtonBodySetForceAndTorqueCallback(body->bodyPtr, TNBody::_defaultForceAndTorqueCallback);
  NewtonBodySetTransformCallback(body->bodyPtr, TNBody::_defaultTransformCallback);
  return body;
}

std::shared_ptr<TNTreeCollision> TNWorld::CreateTreeCollision(
    int shapeID, std::shared_ptr<TNTreeCollision> tree) {
  tree = OrNew(std::move(tree));
  tree->collisionPtr = glue_TNWorld_CreateTreeCollision(tree, worldPtr, shapeID);
  return tree;
}

std::shared_ptr<TNCollision> TNWorld::CreateSphere(float radius, int shapeID,
                                                   const TNMatrix* offset,
                                                   std::shared_ptr<TNCollision> collision) {
  collision = OrNew(std::move(collision));
  const OffsetFloats floats(offset);
  collision->collisionPtr =
      glue_TNWorld_CreateSphere(collision, worldPtr, radius, shapeID, floats.data());
  return collision;
}

std::shared_ptr<TNCollision> TNWorld::CreateBox(float dx, float dy, float dz, int shapeID,
                                                const TNMatrix* offset,
                                                std::shared_ptr<TNCollision> collision) {
  collision = OrNew(std::move(collision));
  const OffsetFloats floats(offset);
  collision->collisionPtr =
      glue_TNWorld_CreateBox(collision, worldPtr, dx, dy, dz, shapeID, floats.data());
  return collision;
}

std::shared_ptr<TNCollision> TNWorld::CreateCylinder(float radius, float height, int shapeID,
                                                     const TNMatrix* offset,
                                                     std::shared_ptr<TNCollision> collision) {
  collision = OrNew(std::move(collision));
  const OffsetFloats floats(offset);
  collision->collisionPtr =
      glue_TNWorld_CreateCylinder(collision, worldPtr, radius, height, shapeID, floats.data());
  return collision;
}

void TNWorld::SetFrictionModel(int model) { NewtonSetFrictionModel(worldPtr, model); }

void TNWorld::SetMinimumFrameRate(float rate) { NewtonSetMinimumFrameRate(worldPtr, rate); }

void TNWorld::SetContactMergeTolerance(float tolerance) {
  NewtonSetContactMergeTolerance(worldPtr, tolerance);
}

void TNWorld::InvalidateCache() { NewtonInvalidateCache(worldPtr); }

void TNWorld::Update(float timestep) {
  // A callback may have had the world destroyed: the kit ends it as the step returns, and with
  // it worldPtr, while the errors kept for it are still to be raised.
  NewtonWorld* world = worldPtr;
  NewtonUpdate(world, timestep);
  RaiseCallbackError(world);
}

int TNWorld::GetBodyCount() const { return NewtonWorldGetBodyCount(worldPtr); }

int TNWorld::GetConstraintCount() const { return NewtonWorldGetConstraintCount(worldPtr); }

void TNWorld::RayCast(float x0, float y0, float z0, float x1, float y1, float z1,
                      const std::shared_ptr<TNRayCastDelegate>& delegate, int threadIndex) {
  const bool prefiltered = framework::Checked(delegate).prefilter != 0;
  glue_TNWorld_RayCast(worldPtr, x0, y0, z0, x1, y1, z1, TNRayCastDelegate::_filterCallback,
                       delegate.get(),
                       prefiltered ? TNRayCastDelegate::_prefilterCallback : nullptr, threadIndex);
}

void TNWorld::Destroy() {
  if (!worldPtr) return;
  // Ending the bodies and collisions may drop the last reference to this world.
  std::shared_ptr<TNWorld> keep = weak_from_this().lock();
  // worldPtr ends with the kit world, in its destructor callback: at once, or, when asked from
  // one of the kit's callbacks, once the kit call that runs it is done.
  NewtonDestroy(worldPtr);
}

}  // namespace binding
