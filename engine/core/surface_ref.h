// A weak reference to a surface: it knows when its surface has ended, whether freed alone,
// with its mesh or replaced by an edit.
//
// Objects that name a surface they do not own (collision and pick results, shader streams,
// ...) keep a SurfaceRef and call get(), which gives null once it is gone.
#pragma once

#include "engine/core/weak_ref.h"

class Surface;

using SurfaceRef = WeakRef<Surface>;
