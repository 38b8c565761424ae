// The part of a surface every partial copy takes.
#pragma once

#include <memory>

#include "engine/core/surface.h"

// A new surface with the source's vertex coordinates, counts, vertex range and buffer
// setting, and nothing else.
std::unique_ptr<Surface> CopySurfaceCoordinates(const Surface& s);
