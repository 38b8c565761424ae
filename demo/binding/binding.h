// The physics binding: kit worlds, bodies, collision shapes, matrices and ray casts as objects.
#pragma once

#include "demo/binding/body.h"
#include "demo/binding/collision.h"
#include "demo/binding/matrix.h"
#include "demo/binding/ray_cast_delegate.h"
#include "demo/binding/world.h"

namespace binding {

// Starts the binding once: the framework runtime first. Returns true on the call that did the
// work, false on every later call.
bool StartBinding();

}  // namespace binding
