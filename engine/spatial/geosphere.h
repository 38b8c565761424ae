// Geosphere: a spherical terrain. A square grid of height samples is wrapped onto a sphere
// through an octahedron: the north pole in the middle of the grid, the equator on the
// midpoints of its edges, the south pole on its four corners. An equirectangular grey image
// gives the heights and a tangent-space normal per sample. Like Terrain it is split every
// frame for the camera (four children per triangle, from the octahedron's eight faces) and
// again around every sweep leg or pick.
//
// A sample has grid coordinates (u, v), each 0..size, stored at trunc(u) * size + trunc(v).
// A point of grid (u, v) with height sample h lies (h * vsize + 1) * size from the centre.
#pragma once

#include <string>
#include <vector>

#include "engine/spatial/terrain.h"

class Geosphere : public Terrain {
 public:
  // Creation widths outside these are refused.
  static constexpr int kMinWidth = 8;
  static constexpr int kMaxWidth = 2 * kMaxGridSide;
  static constexpr int kFloatsPerSample = 5;

  // Fields after Terrain's, in order.
  std::vector<float> vertex_data;  // 5 per sample: normal (x, y, z), map coordinates mu, mv
  float quarter = 0;               // grid coordinate of the north pole; half of size
  // The last drawing split: per vertex x, y, z and the five vertex_data floats of its sample.
  static std::vector<float> geo_vertices;

  // A geosphere for a map of the given width: size width / 2, quarter width / 4, flat,
  // with normals pointing away from the centre. Null outside kMinWidth..kMaxWidth.
  static Geosphere* CreateGeosphere(int width, Entity* parent = nullptr);
  // From a grey image; without a readable image (or one too small or too large), a flat
  // geosphere of size 128.
  static Geosphere* LoadGeosphere(const std::string& file, Entity* parent = nullptr);
  Geosphere* CopyEntity(Entity* new_parent = nullptr) override {
    return static_cast<Geosphere*>(CopyTree(new_parent));
  }
  void UpdateTerrain() override;
  void TreeCheck(const SweepState& state) override;

  // Sets the sample that map pixel (x, z) lands on; nothing when it lands off the grid or
  // the height is not a number or infinite.
  void ModifyGeosphere(int x, int z, float new_height);
  // The drawing split for eyepoint into geo_vertices.
  void PrepareBaseTriangles();
  // Assigns every sample's map coordinates from the octahedron's faces.
  void BuildOctahedron();
  // Turns the stored tangent-space normal of every sample of u, v < size into the sphere's
  // frame.
  void WrapToSphere();

  // Index of grid point (u, v), or -1 off the grid.
  int64_t GridIndex(float u, float v) const;
  // As KeepsItsGrid, and quarter is still half the grid: else nothing is split or set.
  bool KeepsItsGridAndQuarter() const;

 protected:
  Geosphere() = default;
  ~Geosphere() override = default;
  Entity* StartCopy() const override { return new Geosphere(); }
  void FinishCopy(Entity& copy, Entity* new_parent, const CopiedBelow& below) const override;
  bool BeginFree() override;

 private:
  struct SpherePoint {
    Vector p;    // position (OpenGL orientation)
    float u, v;  // grid coordinates
  };
  using BaseTable = SpherePoint[9];
  // The octahedron's faces by base point.
  static constexpr int kFaces[8][3] = {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 1},
                                       {2, 1, 5}, {3, 2, 6}, {4, 3, 7}, {1, 4, 8}};

  void SetSplitDistances(int width);
  void AllocateGrid(int width);
  void SetOutwardNormals();
  void WrapNormal(size_t sample);
  void TakeImage(const unsigned char* pixels, int width, int rows);
  void SubdivideMapCoords(int depth, const SpherePoint& a, const SpherePoint& b,
                          const SpherePoint& c);
  void AssignMapCoords(const SpherePoint& p);
  float SampleAt(int u, int v) const;
  // The octahedron's base points on the unit sphere with their grid coordinates.
  void BasePoints(BaseTable& out) const;
  // The base points moved out to the surface.
  void ScaledBase(BaseTable& base) const;
  void Lift(SpherePoint& p) const;
  // (h * vsize + 1) * size, the distance of a point of sample h from the centre; size for a
  // height too large to measure or not a number, which then stands on the bare sphere.
  float SurfaceDistance(float h) const;
  static SpherePoint Average(const SpherePoint& a, const SpherePoint& b);
  // The bounding radius around centroid g, without the geosphere's scale.
  float CentroidRadius(const Vector& g, const SpherePoint& a, const SpherePoint& b,
                       const SpherePoint& c) const;
  void SplitTriangle(int depth, const SpherePoint& a, const SpherePoint& b, const SpherePoint& c,
                     const Camera& camera);
  void CollisionSplit(int depth, const SpherePoint& a, const SpherePoint& b, const SpherePoint& c);
  void EmitDrawn(const SpherePoint& p);
};
