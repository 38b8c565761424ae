// The engine: scene graph, rendering core, loading, spatial queries and effects.
#pragma once

#include "engine/core/brush.h"
#include "engine/core/collision_record.h"
#include "engine/core/engine_list.h"
#include "engine/core/entity.h"
#include "engine/core/entity_ref.h"
#include "engine/core/global.h"
#include "engine/core/matrix.h"
#include "engine/core/mesh.h"
#include "engine/core/pivot.h"
#include "engine/core/string_helpers.h"
#include "engine/core/surface.h"
#include "engine/core/surface_list.h"
#include "engine/core/texture.h"
#include "engine/loading/bone.h"
#include "engine/loading/data_file.h"
