// The engine: scene graph, rendering core, loading, spatial queries and effects.
#pragma once

#include "engine/core/string_helpers.h"
#include "engine/loading/data_file.h"
#include "engine/core/texture.h"
