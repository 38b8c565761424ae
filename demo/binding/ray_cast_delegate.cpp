/*
 * Provides the default ray-cast delegate hooks and the static callbacks the kit calls during a
 * cast. Each callback turns the user data back into the delegate. It wraps the kit's body and
 * collision as the binding objects their user data names, then calls the virtual hook inside
 * Shielded. Shielded is given 0 as the answer for a failed call. Failures are tied to the world
 * from glue_RayCastWorld, so the glue can raise the error once the kit has returned.
 */
#include "demo/binding/ray_cast_delegate.h"

#include "demo/binding/body.h"
#include "demo/binding/callback_errors.h"
#include "demo/binding/collision.h"
#include "demo/binding/glue.h"
#include "framework/runtime.h"

namespace binding {

namespace {

// Null user data throws instead of being dereferenced. Inside Shielded, this becomes a kept error
// rather than a crash in the kit.
TNRayCastDelegate& DelegateOf(void* userData) {
  auto* delegate = glue_UserDataObject<TNRayCastDelegate>(userData);
  if (!delegate) throw framework::NullObjectError();
  return *delegate;
}

// The glue stores each binding object in its kit object's user data, and Pinned turns that back
// into a shared pointer.
std::shared_ptr<TNBody> BodyObject(const NewtonBody* body) {
  return framework::Pinned<TNBody>(NewtonBodyGetUserData(body));
}

std::shared_ptr<TNCollision> CollisionObject(const NewtonCollision* collision) {
  return framework::Pinned<TNCollision>(NewtonCollisionGetUserData(collision));
}

}  // namespace

int TNRayCastDelegate::OnPreFilter(const std::shared_ptr<TNBody>& /*body*/,
                                   const std::shared_ptr<TNCollision>& /*collision*/) {
  // Answering 0 leaves every body out. A base delegate with prefilter set therefore gets no hits.
  return 0;
}

float TNRayCastDelegate::OnFilter(const std::shared_ptr<TNBody>& /*body*/,
                                  const std::shared_ptr<TNCollision>& /*collision*/,
                                  const float* /*contact*/, const float* /*normal*/,
                                  float /*hitParameter*/) {
  // 0 clips the ray at once, so the base delegate stops at its first hit.
  return 0.0f;
}

// After a failed callback the cast skips every remaining body: no more user code runs in it.
unsigned TNRayCastDelegate::_prefilterCallback(NewtonBody* body, const NewtonCollision* collision,
                                               void* userData) {
  // Looked up on each call from the cast running on this thread.
  const NewtonWorld* world = glue_RayCastWorld();
  if (CallbackErrorPending(world)) return 0;
  return Shielded(world, 0u, [&] {
    TNRayCastDelegate& delegate = DelegateOf(userData);
    // The int becomes unsigned, so any non-zero answer keeps the body, including a negative one.
    return unsigned(delegate.OnPreFilter(BodyObject(body), CollisionObject(collision)));
  });
}

float TNRayCastDelegate::_filterCallback(NewtonBody* body, const NewtonCollision* collision,
                                         const float* contact, const float* normal, void* userData,
                                         float hitParameter) {
  // A failed filter answers 0, which stops the ray by itself.
  return Shielded(glue_RayCastWorld(), 0.0f, [&] {
    TNRayCastDelegate& delegate = DelegateOf(userData);
    return delegate.OnFilter(BodyObject(body), CollisionObject(collision), contact, normal,
                             hitParameter);
  });
}

}  // namespace binding
