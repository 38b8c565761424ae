// A weak reference to a shader: it knows when its shader has been freed, even once a later
// shader has taken its address.
//
// Surfaces, terrains and the world's ambient shader name a shader they do not own through a
// ShaderRef and call get(), which gives null once it is gone; they then draw as without one.
#pragma once

#include "engine/core/weak_ref.h"

class Shader;

using ShaderRef = WeakRef<Shader>;
