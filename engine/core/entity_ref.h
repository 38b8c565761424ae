// A weak reference to an entity: it knows when its entity has been freed.
//
// Objects that name an entity they do not own (shadows, actions, constraints, collision and
// pick results, ...) keep an EntityRef and call get(), which gives null once it is gone.
#pragma once

#include "engine/core/weak_ref.h"

class Entity;

using EntityRef = WeakRef<Entity>;
