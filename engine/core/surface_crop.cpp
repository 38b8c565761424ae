// Cropping a surface to the vertex range its triangles use.
#include <algorithm>

#include "engine/core/surface.h"

namespace {

// Cuts the tail before the head, so both cut points still index the untouched array.
template <class T>
void KeepRange(std::vector<T>& v, size_t per_vertex, size_t lo, size_t hi) {
  // Arrays shorter than the range, such as absent ones, stay unchanged.
  if (v.size() < per_vertex * hi) return;
  v.erase(v.begin() + static_cast<std::ptrdiff_t>(per_vertex * hi), v.end());
  v.erase(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(per_vertex * lo));
}

}  // namespace

void Surface::CropVertices() {
  if (vmin < 0 || vmin > vmax || vmax >= no_verts) return;
  const bool inside =
      std::all_of(tris.begin(), tris.end(), [this](uint16_t i) { return i >= vmin && i <= vmax; });
  // A triangle outside the range would lose its vertices, so nothing changes.
  if (!inside) return;
  // Example: vmin 2 and vmax 5 give lo 2 and hi 6, so coordinates keep floats 6 to 17 and no_verts
  // becomes 4.
  const size_t lo = static_cast<size_t>(vmin), hi = static_cast<size_t>(vmax) + 1;
  KeepRange(vert_coords, 3, lo, hi);
  KeepRange(vert_norm, 3, lo, hi);
  KeepRange(vert_col, 4, lo, hi);
  KeepRange(vert_tex_coords0, 2, lo, hi);
  // Set 1 holds u, v, w per vertex once UpdateTexCoords has run.
  const size_t set1 = vert_tex_coords1.size() == 3 * static_cast<size_t>(no_verts) ? 3 : 2;
  KeepRange(vert_tex_coords1, set1, lo, hi);
  for (uint16_t& i : tris) i = static_cast<uint16_t>(i - vmin);
  no_verts = static_cast<int>(hi - lo);
  reset_vbo = RESET_ALL;
  MarkMeshStale();
}
