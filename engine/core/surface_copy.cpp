/*
 * Fills a new surface field by field from the source; its coordinate vector is a copy, not shared.
 */
#include "engine/core/surface_copy.h"

std::unique_ptr<Surface> CopySurfaceCoordinates(const Surface& s) {
  auto c = std::make_unique<Surface>();
  c->no_verts = s.no_verts;
  c->vert_coords = s.vert_coords;
  c->vert_array_size = s.vert_array_size;
  c->tri_array_size = s.tri_array_size;
  c->vmin = s.vmin;
  c->vmax = s.vmax;
  c->vbo_enabled = s.vbo_enabled;
  return c;
}
