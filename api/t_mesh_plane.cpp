// TMesh::CreatePlane: a grid of squares built on the API side.
#include <algorithm>

#include "api/flat.h"
#include "api/t_mesh.h"
#include "api/t_surface.h"

namespace api {

namespace {

// Planes beyond this many divisions would need more than 16 million vertices.
constexpr int kMaxDivisions = 4095;
constexpr int kMaxVerticesPerSurface = 65536;

// Rows first to last of the grid, in one surface: each vertex at its place with texture
// coordinates (row, column) x 10 and an upward normal, and two triangles per square.
void AddRows(Surface* s, int divisions, float step, float half, int first, int last) {
  const int columns = divisions + 1;
  for (int i = first; i <= last; ++i) {
    const float z = step * static_cast<float>(i) - half;
    for (int j = 0; j <= divisions; ++j) {
      const float x = step * static_cast<float>(j) - half;
      const int v = api_AddVertex(s, x, 0, z, 0, 0, 0);
      api_VertexTexCoords(s, v, static_cast<float>(i * 10), static_cast<float>(j * 10), 0, 0);
      api_VertexNormal(s, v, 0, 1, 0);
    }
  }
  for (int i = 0; i < last - first; ++i) {
    for (int v = i * columns; v < i * columns + divisions; ++v) {
      api_AddTriangle(s, v, v + divisions + 1, v + divisions + 2);
      api_AddTriangle(s, v + divisions + 2, v + 1, v);
    }
  }
}

}  // namespace

std::shared_ptr<TMesh> TMesh::CreatePlane(int divisions, const std::shared_ptr<TEntity>& parent) {
  std::shared_ptr<TMesh> mesh = CreateMesh(parent);
  if (!mesh) return nullptr;
  std::shared_ptr<TSurface> first_surface = mesh->CreateSurface();
  // No division has no size: it counts as one. Negative counts, and counts no memory could
  // hold, leave the surface empty.
  if (divisions == 0) divisions = 1;
  if (divisions < 0 || divisions > kMaxDivisions) return mesh;
  const auto step = static_cast<float>(50000 / divisions);
  const float half = static_cast<float>(divisions) * 0.5f * step;
  // Each surface holds whole rows; the next one starts again at the last row, so that its
  // squares join on.
  const int rows_per_surface = kMaxVerticesPerSurface / (divisions + 1);
  Surface* s = TSurface::GetInstance(first_surface);
  for (int first = 0;;) {
    const int last = std::min(divisions, first + rows_per_surface - 1);
    AddRows(s, divisions, step, half, first, last);
    if (last == divisions) break;
    first = last;
    s = TSurface::GetInstance(mesh->CreateSurface());
  }
  mesh->RotateMesh(0, -90, 0);
  return mesh;
}

}  // namespace api
