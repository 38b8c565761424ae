// The pick list: the entities given a non-zero pick mode, in that order. The core keeps it
// because entities join it through their pick mode and leave it when freed or cleared; the
// picks that walk it are Pick's (engine/spatial/pick.h).
#pragma once

#include "engine/core/entity.h"

struct PickList {
  static Entity::List ent_list;
};
