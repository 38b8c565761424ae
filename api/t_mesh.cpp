/*
 * Wraps engine meshes and keeps three mirrors (drawn surfaces, animated surfaces and bones) in
 * step with the engine lists read through field codes 2, 3 and 4. InitFields copies those lists,
 * binds the mesh views and wraps the mesh matrix. CopyList rebuilds a mirror whole, AddList
 * appends the item at its cursor, and ListPushBack hands a wrapper's object to the engine before
 * mirroring it. Mesh operations call the engine and then fix up wrappers: RepeatMesh drops those
 * of replaced animated surfaces, and PaintMesh rebinds surface brushes. Unbind empties the mirrors
 * but keeps them.
 */
#include "api/t_mesh.h"

#include <vector>

#include "api/class_state.h"
#include "api/glue.h"
#include "api/lifetime.h"
#include "api/t_bone.h"
#include "api/t_brush.h"
#include "api/t_matrix.h"
#include "api/t_surface.h"
#include "engine/core/anim/bone.h"
#include "engine/core/mesh.h"
#include "engine/core/surface.h"

namespace api {

TMesh::TMesh() = default;

TMesh::~TMesh() = default;

void TMesh::CopyBonesList(const std::shared_ptr<TEntity>& entity) {
  Entity* e = GetInstance(entity);
  // Nothing happens when fields_Mesh_Bones gives nothing for this entity.
  if (!fields_Mesh_Bones(e, 4)) return;
  // Through the mesh's own push, which refuses a bone another mesh lists: that mesh clears
  // its slot when the bone is freed, this one would not.
  std::vector<Bone*> found;
  glue_TMesh_CopyBonesList(e, &found);
  for (Bone* bone : found) fields_Mesh_BonePushBack(e, 4, bone);
}

void TMesh::BindMeshViews(Entity* e) {
  no_surfs.Bind(fields_Mesh_Int(e, 1));
  reset_col_tree.Bind(fields_Mesh_Int(e, 7));
  reset_bounds.Bind(fields_Mesh_Int(e, 8));
  min_x.Bind(fields_Mesh_Float(e, 9));
  min_y.Bind(fields_Mesh_Float(e, 10));
  min_z.Bind(fields_Mesh_Float(e, 11));
  max_x.Bind(fields_Mesh_Float(e, 12));
  max_y.Bind(fields_Mesh_Float(e, 13));
  max_z.Bind(fields_Mesh_Float(e, 14));
}

void TMesh::InitFields() {
  // A list the engine mesh keeps empty needs no mirror yet.
  if (fields_Mesh_ListSize(instance, 2) > 0 || surf_list_) CopyList(surf_list());
  if (fields_Mesh_ListSize(instance, 3) > 0 || anim_surf_list_) CopyList(anim_surf_list());
  if (fields_Mesh_ListSize(instance, 4) > 0 || bones_) CopyList(bones());
  InitEntityFields();
  BindMeshViews(instance);
  // The holder is the mesh, so a wrapper already registered for its matrix is reused rather than
  // made again.
  mat_sp = TMatrix::GetOrMake(fields_Mesh_Matrix(instance, 5), instance);
}

std::shared_ptr<TBone> TMesh::BoneWrapper(Entity* bone) const {
  if (!bone) return nullptr;
  // A registered wrapper of another type fails the cast, and a new TBone is made in its place.
  if (auto found = framework::Cast<TBone>(GetObject(bone))) return found;
  return TBone::CreateObject(bone);
}

void TMesh::FillSurfaces(Mirror<TSurface>& mirror, int code) {
  mirror.Clear();
  Entity* e = Receiver();
  const int count = fields_Mesh_ListSize(e, code);
  // The count is read once, and each call gives the item at the mirror's cursor, which is passed
  // by address.
  for (int i = 0; i < count; ++i) {
    mirror.Add(TSurface::GetOrMake(fields_Mesh_SurfaceItem(e, code, &mirror.cursor), e));
  }
}

void TMesh::FillBones() {
  bones_->Clear();
  Entity* e = Receiver();
  const int count = fields_Mesh_ListSize(e, 4);
  for (int i = 0; i < count; ++i) {
    bones_->Add(BoneWrapper(fields_Mesh_BoneItem(e, 4, &bones_->cursor)));
  }
}

void TMesh::CopyList(ListRef list) {
  TEntity::CopyList(list);
  if (!Receiver()) return;
  // Without a live engine mesh, only the base hook runs. Mirrors are matched by identity, and a
  // list naming none of the three changes nothing here.
  if (list.Names(surf_list_)) return FillSurfaces(*surf_list_, 2);
  if (list.Names(anim_surf_list_)) return FillSurfaces(*anim_surf_list_, 3);
  if (list.Names(bones_)) FillBones();
}

void TMesh::AddList(ListRef list) {
  TEntity::AddList(list);
  Entity* e = Receiver();
  if (!e) return;
  Mirror<TSurface>* surfaces = list.Names(surf_list_)        ? surf_list_.get()
                               : list.Names(anim_surf_list_) ? anim_surf_list_.get()
                                                             : nullptr;
  if (surfaces) {
    // Code 2 is the drawn list and 3 the animated one; an empty engine list adds nothing.
    const int code = surfaces == surf_list_.get() ? 2 : 3;
    if (fields_Mesh_ListSize(e, code) == 0) return;
    surfaces->Add(TSurface::GetOrMake(fields_Mesh_SurfaceItem(e, code, &surfaces->cursor), e));
    return;
  }
  if (list.Names(bones_) && fields_Mesh_ListSize(e, 4) > 0) {
    bones_->Add(BoneWrapper(fields_Mesh_BoneItem(e, 4, &bones_->cursor)));
  }
}

void TMesh::ListPushBack(ListRef list, const std::shared_ptr<TObject>& object) {
  TEntity::ListPushBack(list, object);
  Entity* e = Receiver();
  if (!e) return;
  if (auto surface = std::dynamic_pointer_cast<TSurface>(object)) {
    const bool drawn = list.Names(surf_list_);
    if (!drawn && !list.Names(anim_surf_list_)) return;
    Surface* s = surface->Receiver();
    // The engine takes over only a free-standing surface.
    if (!s || s->Listed()) return;
    fields_Mesh_ListPushBack(e, drawn ? 2 : 3, s);
    // A surface the engine did not list after the push was refused, so its wrapper stays
    // free-standing and nothing is mirrored.
    if (!s->Listed()) return;
    // Only after a successful push is the wrapper handed to the mesh and the mirror extended.
    surface->TakenOverBy(e);
    AddList(list);
    ++no_surfs();
    return;
  }
  auto bone = std::dynamic_pointer_cast<TBone>(object);
  // A TBone object counts only for the bone list; other objects and lists stop at the base hook.
  if (bone && list.Names(bones_)) {
    fields_Mesh_BonePushBack(e, 4, bone->Receiver());
    AddList(list);
  }
}

std::shared_ptr<TEntity> TMesh::CopyEntity(const std::shared_ptr<TEntity>& new_parent) {
  return WrapCopy(api_CopyEntity(Receiver(), GetInstance(new_parent)));
}

void TMesh::Update() { Render(); }

std::shared_ptr<TEntity> TMesh::CopyMesh(const std::shared_ptr<TEntity>& new_parent) {
  // Makes a fresh wrapper of this wrapper's type, never a registered one.
  return CreateObjectLike(api_CopyMesh(Receiver(), GetInstance(new_parent)));
}

std::shared_ptr<TEntity> TMesh::RepeatMesh(const std::shared_ptr<TEntity>& new_parent) {
  auto* mesh = dynamic_cast<Mesh*>(Receiver());
  if (!mesh) return nullptr;
  // Repeating an animated mesh bakes its frames into new animated surfaces in place of the
  // ones it had: the wrappers of those go.
  struct Partner {
    Surface* surface;
    Brush* brush;
  };
  std::vector<Partner> partners;
  // A surface's brush lives inside it, so both addresses are recorded before the repeat may
  // replace the surfaces.
  for (Surface* s : mesh->anim_surf_list) partners.push_back({s, &s->brush});
  Entity* repeat = api_RepeatMesh(mesh, GetInstance(new_parent));
  for (const Partner& old : partners) {
    bool kept = false;
    // A surface still in the animated list keeps its wrappers; kept stays true once any match is
    // found.
    for (Surface* s : mesh->anim_surf_list) kept = kept || s == old.surface;
    if (kept) continue;
    Classes().surf_map.KillAt(old.surface);
    Classes().brush_map.KillAt(old.brush);
  }
  return WrapCopy(repeat);
}

void TMesh::PaintMesh(const std::shared_ptr<TBrush>& paint) {
  api_PaintMesh(Receiver(), TBrush::GetInstance(paint));
  for (const std::shared_ptr<TSurface>& s : surf_list()) {
    // Brush values change under existing wrappers, so each drawn surface's brush views are bound
    // again. Animated surfaces are not walked.
    if (s->brush) s->brush->InitFields();
  }
}

void TMesh::RotateMesh(float pitch, float yaw, float roll) {
  // Pitch is negated before it reaches the engine.
  api_RotateMesh(Receiver(), -pitch, yaw, roll);
}

std::shared_ptr<TSurface> TMesh::GetSurface(int index) {
  // This only looks up, so a surface with no wrapper gives null.
  return TSurface::GetObject(api_GetSurface(Receiver(), index));
}

int TMesh::CountVertices() {
  Entity* e = Receiver();
  int sum = 0;
  // Engine surfaces count from 1, and a missing surface adds nothing: two surfaces of 24 and 8
  // vertices give 32.
  for (int i = 1, n = api_CountSurfaces(e); i <= n; ++i) {
    if (Surface* s = api_GetSurface(e, i)) sum += api_CountVertices(s);
  }
  return sum;
}

int TMesh::CountTriangles() {
  Entity* e = Receiver();
  int sum = 0;
  for (int i = 1, n = api_CountSurfaces(e); i <= n; ++i) {
    if (Surface* s = api_GetSurface(e, i)) sum += api_CountTriangles(s);
  }
  return sum;
}

std::shared_ptr<TSurface> TMesh::FindSurface(const std::shared_ptr<TBrush>& match) {
  for (const std::shared_ptr<TSurface>& s : surf_list()) {
    // The engine comparison gives 1 for equal brushes. Surfaces are tried in mirror order, and
    // when none matches the result is null.
    if (glue_TBrush_CompareBrushes(TBrush::GetInstance(match), TBrush::GetInstance(s->brush)) ==
        1) {
      return s;
    }
  }
  return nullptr;
}

std::shared_ptr<TEntity> TMesh::GetOrMakeLike(Entity* e) const {
  if (std::shared_ptr<TEntity> found = GetObject(e)) return found;
  return CreateObjectLike(e);
}

std::shared_ptr<TEntity> TMesh::CollapseAnimMesh(const std::shared_ptr<TMesh>& target) {
  return GetOrMakeLike(glue_TMesh_CollapseAnimMesh(Receiver(), GetInstance(target)));
}

std::shared_ptr<TEntity> TMesh::CollapseChildren(const std::shared_ptr<TEntity>& e,
                                                 const std::shared_ptr<TMesh>& target) {
  return GetOrMakeLike(
      glue_TMesh_CollapseChildren(Receiver(), GetInstance(e), GetInstance(target)));
}

std::shared_ptr<TBone> TMesh::CreateBone(const std::shared_ptr<TEntity>& new_parent) {
  return TBone::CreateBone(Self<TMesh>(), new_parent);
}

std::shared_ptr<TSurface> TMesh::CreateSurface(const std::shared_ptr<TBrush>& paint) {
  return TSurface::CreateSurface(Self<TMesh>(), paint);
}

void TMesh::Unbind() {
  BindMeshViews(nullptr);
  // The views detach and the matrix wrapper is released. The mirrors are emptied but kept, and the
  // base class unbinds last.
  mat_sp.reset();
  for (auto* surfaces : {&surf_list_, &anim_surf_list_}) {
    if (*surfaces) (*surfaces)->Clear();
  }
  if (bones_) bones_->Clear();
  TEntity::Unbind();
}

}  // namespace api
