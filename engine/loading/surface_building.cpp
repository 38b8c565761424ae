/*
 * Hands surfaces built outside a mesh to it, and fills runs of brush-painted surfaces with copied
 * triangles. AttachSurface appends a finished surface and marks the mesh's bounds and collision
 * tree for recomputation. PaintedRun starts one painted surface on construction; each CopyTriangle
 * asks Room for space, which opens a further surface with the same brush when the current one is
 * full.
 */
#include "engine/loading/surface_building.h"

#include "engine/core/brush.h"
#include "engine/core/mesh.h"
#include "engine/core/surface.h"

Surface* AttachSurface(Mesh& mesh, std::unique_ptr<Surface> surface) {
  Surface* s = mesh.surf_list.push_back(std::move(surface));
  // A negative count is a marker, not a count, so it is left unchanged.
  if (mesh.no_surfs >= 0) ++mesh.no_surfs;
  mesh.reset_bounds = 1;
  mesh.reset_col_tree = 1;
  return s;
}

PaintedRun::PaintedRun(const Brush* brush) : brush_(brush) { Start(); }

void PaintedRun::Start() {
  auto s = std::make_unique<Surface>();
  if (brush_) s->PaintSurface(*brush_);
  surfaces_.push_back(std::move(s));
}

Surface& PaintedRun::Room(int n) {
  // Written as a subtraction so the test cannot overflow; with n of 3, a surface past the limit
  // minus 3 is left and a new one started.
  if (surfaces_.back()->no_verts > Surface::kMaxVertices - n) Start();
  return *surfaces_.back();
}

void PaintedRun::CopyTriangle(const Surface& from, int a, int b, int c) {
  CopyTriangle(from.vert_coords.data(), from.vert_norm.data(), from.vert_tex_coords0.data(),
               static_cast<size_t>(a), static_cast<size_t>(b), static_cast<size_t>(c));
}

void PaintedRun::CopyTriangle(const float* coords, const float* normals, const float* uv, size_t a,
                              size_t b, size_t c) {
  Surface& to = Room(3);
  const int first = to.no_verts;
  // Each corner becomes a new vertex, even when two triangles share it, with white colour and a
  // zero second coordinate set.
  for (size_t i : {a, b, c}) {
    to.vert_coords.insert(to.vert_coords.end(), coords + 3 * i, coords + 3 * i + 3);
    to.vert_norm.insert(to.vert_norm.end(), normals + 3 * i, normals + 3 * i + 3);
    to.vert_tex_coords0.insert(to.vert_tex_coords0.end(), uv + 2 * i, uv + 2 * i + 2);
    to.vert_tex_coords1.insert(to.vert_tex_coords1.end(), {0.0f, 0.0f});
    to.vert_col.insert(to.vert_col.end(), {1.0f, 1.0f, 1.0f, 1.0f});
    ++to.no_verts;
  }
  to.AddTriangle(first, first + 1, first + 2);
}
