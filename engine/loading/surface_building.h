// Helpers for readers that build surfaces away from the mesh and hand them over once they
// are complete, so that a surface a later step removes never enters the mesh.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

class Brush;
class Mesh;
class Surface;

// Appends a finished surface to mesh's surfaces, as Mesh::CreateSurface does with a new one.
Surface* AttachSurface(Mesh& mesh, std::unique_ptr<Surface> surface);

// Surfaces painted with one brush that receive triangles of copied corners. A surface holds
// at most 65,536 vertices: the run continues in a further surface with the same brush.
class PaintedRun {
 public:
  explicit PaintedRun(const Brush* brush);

  // The surface with room for n more vertices.
  Surface& Room(int n);
  // Copies the corners a, b, c of from (position, set-0 coordinates, normal) and adds their
  // triangle in that corner order.
  void CopyTriangle(const Surface& from, int a, int b, int c);
  // The same from arrays laid out as a surface's: coords and normals three floats a vertex
  // (z stored negated), uv two.
  void CopyTriangle(const float* coords, const float* normals, const float* uv, size_t a, size_t b,
                    size_t c);
  std::vector<std::unique_ptr<Surface>>& Surfaces() { return surfaces_; }

 private:
  void Start();

  const Brush* brush_;
  std::vector<std::unique_ptr<Surface>> surfaces_;
};
