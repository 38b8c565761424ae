// Mesh: the entity that carries geometry. Surfaces, their animated partners, the bones
// that deform them, lazy bounds and a collision tree built on demand.
//
// A mesh owns its surfaces and its collision tree. A repeat (RepeatMesh) shares its
// source's surfaces and tree with ownership: whichever of the two is freed last frees them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/entity.h"
#include "engine/core/surface.h"
#include "engine/core/surface_list.h"

class Bone;
class CollisionTree;
struct SpriteFields;

class Mesh : public Entity {
 public:
  int no_surfs = 0;  // -1 for a repeat, which shares another mesh's surfaces
  SurfaceList surf_list{this};
  SurfaceList anim_surf_list;  // posed coordinates, one partner per surface of surf_list
  std::vector<Bone*> bones;    // in hierarchy order; the bones belong to the entity tree
  Matrix mat_sp;               // sprite matrix
  std::shared_ptr<CollisionTree> col_tree;  // null until built; shared by repeats
  int reset_col_tree = 0;
  int reset_bounds = 1;
  float min_x = 0, min_y = 0, min_z = 0;  // API coordinates
  float max_x = 0, max_y = 0, max_z = 0;

  static Mesh* CreateMesh(Entity* parent = nullptr);
  // A mesh with the creation defaults in no list and without a parent, for drawing
  // something that is not part of the scene; ended by FreeEntity like any mesh.
  static Mesh* CreateDetached() { return NewUnlinked(); }
  Mesh* CopyEntity(Entity* new_parent = nullptr) override {
    return static_cast<Mesh*>(CopyTree(new_parent));
  }
  void Update() override {}
  // Draws every surface through the fixed-function pipeline (or the surface's shader)
  // under the loaded view; the camera pass has run Alpha first.
  void Render() override;
  Mesh* AsMesh() override { return this; }
  // The sprite settings the camera pass reads; null for anything that is not a sprite.
  virtual const SpriteFields* AsSprite() const { return nullptr; }
  // The same settings, to change them (the field-access glue hands them out).
  SpriteFields* AsSprite() {
    return const_cast<SpriteFields*>(static_cast<const Mesh*>(this)->AsSprite());
  }

  // A new surface, painted with a copy of brush when one is given.
  Surface* CreateSurface(const Brush* brush = nullptr);
  int CountSurfaces() const { return no_surfs; }
  // 1-based; null out of range.
  Surface* GetSurface(int n) const { return n < 1 ? nullptr : surf_list.at(n - 1); }

  void ComputeBounds();
  // Recomputes the bounds only when they are stale.
  void GetBounds();
  float MeshWidth();
  float MeshHeight();
  float MeshDepth();

  // Decides blended drawing: fills every surface's alpha_enable and returns the mesh's.
  int Alpha();
  // Rebuilds the collision tree when it is stale or missing.
  void TreeCheck();
  // 1 when any triangle of this mesh meets any triangle of other in world space (touching
  // counts); 0 without other or without the spatial subsystem.
  int MeshesIntersect(Mesh* other);
  // A new mesh in world space without a parent: type 0 a minus b, 1 a union b, 2 a
  // intersection b. Neither input changes. Null for a missing mesh or another type.
  static Mesh* MeshCSG(Mesh* a, Mesh* b, int type);
  // Draws every surface as bare triangles, for the shadow and stencil passes.
  void UpdateShadow();
  // The matrix a mesh is drawn with: mat_sp for a sprite, mat for anything else.
  const Matrix& DrawMatrix() const;

  // Models by file name, dispatched by suffix; null when no reader takes or reads the file.
  static Entity* LoadMesh(const std::string& file, Entity* parent = nullptr);
  static Entity* LoadAnimMesh(const std::string& file, Entity* parent = nullptr);
  // Collapses source and its descendant meshes into target (a new mesh in no list when
  // target is null), each moved by its world matrix.
  static Mesh* CollapseAnimMesh(Entity* source, Mesh* target = nullptr);
  // A new mesh with this mesh's geometry merged by brush; no children, bones or settings.
  Mesh* CopyMesh(Entity* parent = nullptr);
  // Appends every Bone below entity to bones, depth first in child order.
  static void CopyBonesList(Entity* entity, std::vector<Bone*>& bones);
  Bone* CreateBone(Entity* parent = nullptr);

  // Shapes spanning -1..1 on each axis.
  static Mesh* CreateQuad(Entity* parent = nullptr);
  static Mesh* CreateCube(Entity* parent = nullptr);
  // Null for segment counts outside 3..100.
  static Mesh* CreateSphere(int segments = 8, Entity* parent = nullptr);
  static Mesh* CreateCylinder(int segments = 8, int solid = 1, Entity* parent = nullptr);
  static Mesh* CreateCone(int segments = 8, int solid = 1, Entity* parent = nullptr);

  // Editing the geometry as a whole.
  void AddMesh(Mesh* dest);
  void FlipMesh();
  void PaintMesh(const Brush& b);
  void MeshColor(float r, float g, float b, float a = 1);
  void MeshRed(float r);
  void MeshGreen(float g);
  void MeshBlue(float b);
  void MeshAlpha(float a);
  void FitMesh(float x, float y, float z, float width, float height, float depth, int uniform = 0);
  void ScaleMesh(float sx, float sy, float sz);
  void RotateMesh(float pitch, float yaw, float roll);
  void PositionMesh(float x, float y, float z);
  void TransformMesh(const Matrix& m);
  void UpdateNormals();
  void SkinMesh(int surface, int vertex, int bone1, float weight1, int bone2 = 0, float weight2 = 0,
                int bone3 = 0, float weight3 = 0, int bone4 = 0, float weight4 = 0);
  static Mesh* CollapseChildren(Entity* root, Entity* entity, Mesh* target);
  Mesh* RepeatMesh(Entity* parent = nullptr);

 protected:
  Mesh();
  ~Mesh() override;

  // A mesh with the creation defaults, linked nowhere.
  static Mesh* NewUnlinked();
  // Every class built on Mesh copies into a plain mesh unless it says otherwise.
  Entity* StartCopy() const override { return NewUnlinked(); }
  void FinishCopy(Entity& copy, Entity* new_parent, const CopiedBelow& below) const override;
  // The deep copy shared by every class built on Mesh: copies src into this new object, whose
  // bones are the bones copied below it. With share_surfaces the copy holds src's surfaces
  // themselves instead of copies of them.
  void CopyMeshFrom(const Mesh& src, Entity* parent, const CopiedBelow& below,
                    bool share_surfaces = false);
  // Lets go of the surfaces, the collision tree and the bone list before the children go.
  bool BeginFree() override;

 private:
  void MarkGeometryChanged();
};
