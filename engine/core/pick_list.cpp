/*
 * Defines the pick list's entity list, initialized at compile time before any dynamic initializer.
 */
#include "engine/core/pick_list.h"

constinit Entity::List PickList::ent_list;
