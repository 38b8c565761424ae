// The physics kit layer: worlds, bodies, collisions and ray casts.
#pragma once

#include "physics/newton.h"
