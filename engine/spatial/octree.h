// OcTree: a member of the terrain family that draws meshes by level of detail. Meshes sit at
// nodes of an octree of boxes, each node with a near and a far distance; every frame the tree
// is walked from the camera: a node's mesh is drawn when the camera is beyond its near
// distance, and its children are visited while the camera is within its far distance.
//
// A node's mesh is a placed mesh (a child of the octree kept hidden from the normal render
// walk and drawn by the octree) or a block (a unit shape, -1..1 on each axis, that the
// octree stretches over the node's box; it is taken out of the scene tree and stays its
// owner's to free). For collisions and picks, blocks near the line add their triangles to the
// octree's collision tree, and placed meshes near it are shown so that they collide as
// themselves, until the collision passes or the pick end.
#pragma once

#include <vector>

#include "engine/core/entity_ref.h"
#include "engine/spatial/terrain.h"

class Mesh;

struct OcTreeNode {
  static constexpr float kFarSquared = 1000000;

  std::vector<OcTreeNode> children;  // all eight or none, in child order
  int block = 0;                     // 1 block, 0 placed mesh
  float centre[3] = {};              // in the octree's own space (API orientation)
  float half[3] = {};                // holds centre - half <= p < centre + half on every axis
  float near_sq = 0;
  float far_sq = kFarSquared;
  EntityRef mesh;  // not owned

  // Child i lies at offsets (-u or +u, -v or +v, -w or +w) by bits 1, 2 and 4 of i.
  void Insert(Mesh* new_mesh, int level, float x, float y, float z, float near_distance,
              float far_distance, int block_flag);
  bool Contains(float x, float y, float z) const;
  Mesh* GetMesh() const;
  // The same fields and children, deeply; a placed mesh is not carried over.
  void Copy(const OcTreeNode& src);

 private:
  void MakeChildren();
  void Place(Mesh* new_mesh, float near_distance, float far_distance, int block_flag);
};

class OcTree : public Terrain {
 public:
  OcTreeNode root;
  std::vector<Mesh*> temp_meshes;       // owned: copies made for blended blocks by the last draw
  std::vector<EntityRef> shown_meshes;  // placed meshes shown by the last TreeCheck

  // An octree whose root's half extents are width, height and depth; null unless all
  // three are positive.
  static OcTree* CreateOcTree(float width, float height, float depth, Entity* parent = nullptr);
  // Places the mesh at the node of the level (0 the root) that holds the point; the mesh
  // becomes the octree's child, hidden. A negative level or a null mesh is refused.
  void OctreeMesh(Mesh* mesh, int level, float x, float y, float z, float near_distance,
                  float far_distance);
  // As OctreeMesh for a block: the mesh leaves the scene tree and is not re-parented.
  void OctreeBlock(Mesh* mesh, int level, float x, float y, float z, float near_distance,
                   float far_distance);
  OcTree* CopyEntity(Entity* new_parent = nullptr) override {
    return static_cast<OcTree*>(CopyTree(new_parent));
  }
  void UpdateTerrain() override;
  void TreeCheck(const SweepState& state) override;

  // Hides again what the last query of every octree showed.
  static void HideShownMeshes();

 protected:
  OcTree() = default;
  ~OcTree() override = default;
  Entity* StartCopy() const override { return new OcTree(); }
  void FinishCopy(Entity& copy, Entity* new_parent, const CopiedBelow& below) const override;
  // Placed meshes are freed with the octree as its children; blocks are not.
  bool BeginFree() override;

 private:
  void HideShown();
  void DeleteTempMeshes();
  float RadiusFactor() const;
  Vector NodeCentre(const OcTreeNode& node) const;  // OpenGL orientation
  void RenderNode(const OcTreeNode& node, const Camera& camera, const Vector& eye, float r);
  void DrawBlock(const OcTreeNode& node, Mesh& block, const Camera& camera);
  void ShowPlaced(Mesh& placed, const Camera& camera);
  Matrix PlacementMatrix(const OcTreeNode& node) const;
  void CollectTriangles(const OcTreeNode& node, float r);
  static void AddBlockTriangles(const OcTreeNode& node, const Mesh& block);
};
