/*
 * Instantiates the weak-reference code for entities and surfaces, both complete here.
 */
#include "engine/core/weak_ref.h"

#include "engine/core/entity.h"
#include "engine/core/surface.h"
#include "engine/core/weak_ref_table.h"

template class WeakRef<Entity>;
template class WeakRef<Surface>;
