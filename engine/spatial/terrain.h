// Terrain: a square height field drawn with a level of detail that follows the camera. Every
// frame the grid is split into right isosceles triangles, finer near the camera, and the
// visible ones are drawn in one batch; for collisions and picks the same kind of split, kept
// to triangles within the mover's reach of the line and refined as far as the thresholds
// allow, fills a small collision tree for every sweep leg or pick. Terrain is also
// the base of Geosphere and OcTree, which draw and collide their own way.
//
// Grid coordinates: x and z run 0..size with z in OpenGL orientation; the terrain's own API
// space has x = grid x, y = height * vsize, z = -grid z. Sample (x, z) is at index
// x * size + z, a stride of size: a point with z = size shares its sample with (x + 1, 0).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine_list.h"
#include "engine/core/entity.h"
#include "engine/core/entity_ref.h"
#include "engine/core/shader_ref.h"
#include "engine/spatial/collision_math.h"

class Camera;
class CollisionTree;
class Shader;
class SweepState;
struct MeshInfo;

class Terrain : public Entity {
 public:
  using TerrainList = EngineList<Terrain*>;
  static constexpr int kSplitDepths = 21;
  static constexpr int kDeepestSplit = 19;  // triangles split at depths 0..19
  // Grids beyond this many samples a side, and images beyond the limits, are refused.
  static constexpr int kMaxGridSide = 8192;
  static constexpr int kMaxImageSide = 16384;
  static constexpr int64_t kMaxImagePixels = int64_t{1} << 26;

  // Fields in the order the field-access glue counts them (statics included).
  static TerrainList terrain_list;  // terrains, geospheres and octrees, in creation order
  static int triangleindex;         // triangles made by the last split
  // The last drawing split: per vertex x, y, z, the normal at its sample, and x, z.
  static std::vector<float> roam_vertices;
  float size = 0;
  float vsize = 30;
  float level2dzsize[kSplitDepths] = {};  // split thresholds per depth; 0 never splits
  std::vector<float> height;              // (size + 1)^2 samples, normally 0..1
  std::unique_ptr<CollisionTree> col_tree;
  EntityRef eyepoint;  // the camera being rendered, set by the render walk
  ShaderRef ShaderMat;
  float max_scale = 1;                    // largest global scale, refreshed before every split
  std::vector<float> normals;             // 3 per sample
  float eye_x = 0, eye_y = 0, eye_z = 0;  // camera or sweep start, grid coordinates

  // Null for a size below 1 or above kMaxGridSide.
  static Terrain* CreateTerrain(int grid_size, Entity* parent = nullptr);
  // A terrain as wide as the grey image; a flat one of size 128 when the image cannot be
  // read or is too large.
  static Terrain* LoadTerrain(const std::string& file, Entity* parent = nullptr);
  Terrain* CopyEntity(Entity* new_parent = nullptr) override {
    return static_cast<Terrain*>(CopyTree(new_parent));
  }

  // The two operations the terrain family adds: drawing for eyepoint, and the collision
  // tree along the line of a sweep leg or pick.
  virtual void UpdateTerrain();
  virtual void TreeCheck(const SweepState& state);

  // Raw samples; points outside the grid are neither written nor read (0), and a height
  // that is not a number or infinite is not written.
  void ModifyTerrain(int x, int z, float new_height);
  float TerrainHeight(int x, int z) const;
  // A world point in the terrain's space: its x, the ground height below it (0 off the
  // grid), its z. The height is a height field's: a geosphere's samples are read as a flat
  // grid of its size, and an octree (no grid) answers 0.
  float TerrainX(float x, float y, float z) const;
  float TerrainY(float x, float y, float z) const;
  float TerrainZ(float x, float y, float z) const;
  void UpdateNormals();
  // False once size no longer names the grid the samples were made for (the field glue can
  // set it to anything): the splits, samples, normals and ground height then do nothing.
  bool KeepsItsGrid() const;

  // The drawing split for eyepoint into roam_vertices.
  void RecreateROAM();
  // The two recursive splits of the triangle p1 p2 p3 (p1-p3 the hypotenuse), points as
  // grid-coordinate triples; col_tree_sub follows the line of the last TreeCheck. Corners
  // off the grid (x or z outside 0..size) or not finite are refused.
  void drawsub(int depth, const float* p1, const float* p2, const float* p3);
  void col_tree_sub(int depth, const float* p1, const float* p2, const float* p3);

  Camera* Eyepoint() const;
  bool InTerrainList() const { return terrain_list_pos_ != nullptr; }

 protected:
  Terrain();
  ~Terrain() override;

  // Links a new member of the family into the scene and terrain_list, with the world's
  // ambient shader.
  void JoinScene(Entity* new_parent);
  // The copy steps shared by the family: entity copy, brush, shader, terrain_list.
  void CopyFamilyFrom(const Terrain& src, Entity* new_parent);
  // Unlinks from terrain_list, ends the tree and begins the entity's free (not the object's).
  bool LeaveScene();
  Entity* StartCopy() const override;
  void FinishCopy(Entity& copy, Entity* new_parent, const CopiedBelow& below) const override;
  bool BeginFree() override;

  // The line a collision split follows, in world API units, widened by the sweep's radius.
  // A sphere's reach is grown by the rounding of its float centre and radius, so that a
  // line through a corner of the triangle it bounds (its tangent) still meets it.
  struct SearchLine {
    Vector origin, direction;
    float radius = 0;
    // True when the infinite line passes within r + radius of centre (world API).
    bool Meets(const Vector& centre, float r) const;
    // As Meets, and the segment (times up to 1) comes that near before its end.
    bool Reaches(const Vector& centre, float r) const;
    // The quadratic in t of |origin + t direction - centre| = reach; false for a line of no
    // length or one that never comes that near.
    bool NearTimes(const Vector& centre, float r, double& a, double& b, double& disc) const;
    // How far the segment (times 0 to 1) passes beyond r + radius of centre, squared; 0
    // when it comes that near.
    double GapSquared(const Vector& centre, float r) const;
    bool HasLength() const { return Dot(direction, direction) > 0; }
  };
  static SearchLine LineOf(const SweepState& state);
  // False only when a bounding sphere was measured and the line passes clear of it: a
  // sphere whose centre or radius is not finite (a height too large or not a number) cannot
  // rule its triangles out.
  bool MayMeet(const Vector& centre, float r) const;

  // Where the splits refine. Drawing refines around the eye by a triangle's distance from
  // it. A collision split refines along its whole line, a sweep leg's or a pick's, so that
  // every triangle the mover or the line can touch is split as finely as the thresholds
  // allow, wherever the leg starts and however long it is; a geosphere measures how far a
  // triangle's bounding sphere (world centre, world radius) lies beyond the mover's reach.
  // Both in grid units squared (a gap at the largest scale), as the thresholds take them.
  float EyeDistanceSquared(const Vector& m) const;
  float LineGapSquared(const Vector& centre, float r) const;
  // A world point (API) in this entity's grid coordinates (OpenGL orientation).
  Vector GridPointOf(const Vector& world_api) const;
  // Takes state's line as the line of the next collision split, its start as the eye.
  void TakeLine(const SweepState& state);
  // The builder every collision split fills.
  static MeshInfo& CollisionBuilder();
  // Frees col_tree and empties the builder and triangleindex for a new collision split.
  void StartCollisionBuild();
  // Appends a triangle given in OpenGL orientation (facing up or out by its order) to the
  // builder in API orientation, numbered triangleindex, which then grows by 1.
  static void EmitCollisionTriangle(const Vector& a, const Vector& b, const Vector& c);
  void BuildTreeFromBuilder();
  // A local OpenGL point in world OpenGL space (divided by the sum of the fourth column).
  Vector ToWorld(const Vector& local) const;
  // True when the sphere at a local point lies wholly outside one of the camera's planes.
  bool OutsideView(const Camera& camera, const Vector& local, float r) const;
  void RefreshMaxScale();
  // eye_x, eye_y, eye_z: a world point (API) in this entity's OpenGL-oriented space.
  void TakeEye(const Vector& world_api);
  void TakeEye(const Camera& camera);

  SearchLine line_;             // of the last TreeCheck
  Vector line_from_, line_to_;  // its ends in grid coordinates
  float flat_reach_ = 0;        // the mover's reach across the ground plane, grid units
  int grid_side_ = 0;           // the size the samples were made for; 0 without a grid
  int Side() const { return grid_side_; }

 private:
  struct GridPoint {
    float x, y, z;
  };
  // Index of a whole grid point, or -1 outside 0..size on either axis.
  int64_t SampleIndex(int x, int z) const;
  float SampleHeight(float x, float z) const;  // vsize * the sample of whole (x, z)
  // vsize * the ground the grid's cells make at (x, z) in grid units, both 0..size: each
  // cell cut along the diagonal the finest split gives it.
  float GroundAt(float x, float z) const;
  GridPoint Midpoint(const GridPoint& a, const GridPoint& b) const;
  // In grid units, without the terrain's scale; not finite for a height that cannot be
  // measured (a sample too large or not a number).
  float BoundingRadius(const GridPoint& m, const GridPoint& p1, const GridPoint& p2,
                       const GridPoint& p3) const;
  // Whether a triangle at depth whose distance (squared, grid units) is d2 splits.
  bool Refines(int depth, float d2) const;
  // Whether the circle of radius footprint around (x, z) (grid units, in the ground plane)
  // comes within the mover's reach of the line's footprint.
  bool FootprintNearLine(float x, float z, float footprint) const;
  bool CornerOnGrid(const float* p) const;
  void Corners(GridPoint& a, GridPoint& b, GridPoint& c, GridPoint& d) const;
  void Drawsub(int depth, const GridPoint& p1, const GridPoint& p2, const GridPoint& p3,
               const Camera& camera);
  void ColTreeSub(int depth, const GridPoint& p1, const GridPoint& p2, const GridPoint& p3);
  void EmitDrawn(const GridPoint& p);
  void SetSplitThresholds();
  void AllocateGrid();
  void FillFromImage(const unsigned char* pixels, int width, int rows);

  TerrainList::Pos terrain_list_pos_ = nullptr;
};
