/*
 * Defines Pick's static entity list and the fields that hold the last pick's results, each
 * initialized at compile time to zero, null or its default.
 */
#include "engine/core/pick.h"

constinit Entity::List Pick::ent_list;
constinit float Pick::picked_x = 0, Pick::picked_y = 0, Pick::picked_z = 0;
constinit float Pick::picked_nx = 0, Pick::picked_ny = 0, Pick::picked_nz = 0;
constinit float Pick::picked_time = 0;
constinit EntityRef Pick::picked_ent;
constinit Surface* Pick::picked_surface = nullptr;
constinit int Pick::picked_triangle = 0;
constinit EntityRef Pick::picked_surface_mesh;
