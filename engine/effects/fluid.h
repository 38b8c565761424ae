// Fluid: a mesh whose one surface is rebuilt whenever a camera draws it, as the surface where
// a scalar field equals the fluid's threshold. The field is the metaball sum of its blobs,
// a sample of a field array, or an application function; the surface is found by marching
// cubes over an octree centred on the camera, finer near it, with whole cubes outside the
// view skipped. Its triangles are made in world space and drawn without the fluid's matrix.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/engine_list.h"
#include "engine/core/mesh.h"

class Blob;
class Camera;
class FieldArray;

class Fluid : public Mesh {
 public:
  using FieldFunction = float (*)(float x, float y, float z);
  enum FieldMode : int { kBlobs = 0, kArray = 2 };
  static constexpr int kDepths = 20;     // octree levels with sample tables
  static constexpr int kCacheSide = 62;  // each table is kCacheSide x kCacheSide

  // Fields in order.
  int grid_offset[kDepths];
  // Per depth, the samples on the plus faces of the last refined cube at each place, read
  // back by the next cube along y, z or x.
  std::vector<float> cache_y, cache_z, cache_x;
  FieldFunction field_function;
  EngineList<Blob*> blob_list;  // not owned
  int mode = kBlobs;
  FieldArray* field_array = nullptr;  // owned
  float threshold = 0.5f;

  static Fluid* CreateFluid();
  // The field is f from now on; the mode stays.
  void FluidFunction(FieldFunction f);
  // The field is the array (read in place, x fastest) at the fluid's local points, from now
  // on.
  void FluidArray(const float* data, int width, int height, int depth);

  void Render() override;
  // The surface for camera: what a draw builds before it draws. False when there is nothing
  // to draw: a field function of the application's freed the fluid, the camera or the
  // surface, or another fluid's build is under way.
  bool Polygonise(const Camera& camera);

  // The fields, for the fluid being polygonised.
  static float MetaballField(float x, float y, float z);
  static float FieldArraySample(float x, float y, float z);

 protected:
  Fluid();
  ~Fluid() override;
  // Frees the field array and lets the blobs go before the mesh's own steps.
  bool BeginFree() override;

 private:
  // Corner values of a cube, numbered x + 2y + 4z with 1 on the plus side.
  using Corners = float[8];
  // The samples of a refined cube, by offset -1, 0, 1 from its centre plus one.
  using SampleGrid = float[3][3][3];
  static size_t TableSize();
  void RefineCell(double x, double y, double z, double u, const Corners c);
  // Where a neighbour of the same size is coarser, the samples on the face or edge shared
  // with it are interpolated from the corners, as the neighbour sees them.
  void FixCracks(SampleGrid s, double x, double y, double z, double u) const;
  // The field of the fluid being polygonised at a point; a value that is not finite counts
  // as outside the surface. Static: the fluid may be gone after the call before.
  static float Sample(float x, float y, float z);
  void MarchCube(const double lo[3], const double hi[3], const Corners c);
  // The normal at point p of triangle q: the field's gradient, or the face's.
  void VertexNormal(const float* const q[3], const float p[3], float n[3]) const;
  float InterpolateCorners(float a, float b, float c, float d) const;
  void AddVertex(Surface& s, const float p[3], const float n[3]) const;
  void KeepBoundsOpen();
};
