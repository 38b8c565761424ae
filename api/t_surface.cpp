/*
 * Wraps engine surfaces. Array accessors show the engine's vertex, triangle, bone and weight
 * arrays as spans, views bind the scalar fields, and the wrapper holds brush and shader wrappers.
 * A surface made by Copy belongs to its wrapper until a mesh takes it over. Otherwise the engine
 * frees animated partners along with a surface, so FreeSurface finds the surface's place in its
 * mesh's list and ends the wrappers of the partners at that place in every wrapped mesh sharing
 * the list. Ending a surface's wrappers also ends its brush's wrapper.
 */
#include "api/t_surface.h"

#include <vector>

#include "api/class_state.h"
#include "api/glue.h"
#include "api/lifetime.h"
#include "api/t_brush.h"
#include "api/t_mesh.h"
#include "api/t_shader.h"
#include "engine/core/mesh.h"
#include "engine/core/surface.h"

namespace api {

namespace {

template <class T>
std::span<T> ArrayOf(T* data, const std::vector<T>& storage) {
  return {data, data ? storage.size() : 0};
}

// The place of s in mesh's surf_list, or -1.
int PlaceIn(const Mesh& mesh, const Surface* s) {
  // A linear search that returns the first match.
  for (int i = 0; i < mesh.surf_list.size(); ++i) {
    if (mesh.surf_list.at(i) == s) return i;
  }
  return -1;
}

// The wrapped mesh whose surf_list holds s, when the wrapper was made without knowing it.
Mesh* ListingMesh(const Surface* s) {
  Mesh* listing = nullptr;
  // Scans every wrapped entity, and the first mesh whose list holds s wins. The static cast
  // requires every entry of ent_map to be a TEntity.
  Classes().ent_map.ForEach([&](const std::shared_ptr<TObject>& w) {
    auto* mesh = dynamic_cast<Mesh*>(std::static_pointer_cast<TEntity>(w)->Receiver());
    if (!listing && mesh && PlaceIn(*mesh, s) >= 0) listing = mesh;
  });
  return listing;
}

// The animated partners at place of every wrapped mesh that shares mesh's surfaces: the
// engine frees them with the surface.
std::vector<Surface*> PartnersAt(const Mesh& mesh, int place) {
  std::vector<Surface*> partners;
  Classes().ent_map.ForEach([&](const std::shared_ptr<TObject>& w) {
    auto* other = dynamic_cast<const Mesh*>(std::static_pointer_cast<TEntity>(w)->Receiver());
    // Meshes whose surface list is not shared with mesh's have no partners to free here.
    if (!other || !other->surf_list.SharedWith(mesh.surf_list)) return;
    if (Surface* partner = other->anim_surf_list.at(place)) partners.push_back(partner);
  });
  // mesh's own partner at the place is added after the others.
  if (Surface* own = mesh.anim_surf_list.at(place)) partners.push_back(own);
  return partners;
}

void EndSurfaceWrappers(Surface* s) {
  ClassState& c = Classes();
  c.surf_map.KillAt(s);
  // The brush wrapper at field 17 is ended along with the surface's.
  c.brush_map.KillAt(fields_Surface_Brush(s, 17));
}

}  // namespace

TSurface::TSurface() = default;

TSurface::~TSurface() {
  // A copy no mesh took over ends with its wrapper, and so do the wrappers made for it.
  if (owned_) EndSurfaceWrappers(owned_.get());
}

std::span<float> TSurface::vert_coords() const {
  // Every array accessor checks the receiver through LiveOrRaise before reading the engine's
  // field.
  Surface* s = LiveOrRaise(Receiver());
  return ArrayOf(fields_Surface_Float(s, 3), s->vert_coords);
}
std::span<float> TSurface::vert_norm() const {
  Surface* s = LiveOrRaise(Receiver());
  return ArrayOf(fields_Surface_Float(s, 4), s->vert_norm);
}
std::span<float> TSurface::vert_tex_coords0() const {
  Surface* s = LiveOrRaise(Receiver());
  return ArrayOf(fields_Surface_Float(s, 5), s->vert_tex_coords0);
}
std::span<float> TSurface::vert_tex_coords1() const {
  Surface* s = LiveOrRaise(Receiver());
  return ArrayOf(fields_Surface_Float(s, 6), s->vert_tex_coords1);
}
std::span<float> TSurface::vert_col() const {
  Surface* s = LiveOrRaise(Receiver());
  return ArrayOf(fields_Surface_Float(s, 7), s->vert_col);
}
std::span<uint16_t> TSurface::tris() const {
  Surface* s = LiveOrRaise(Receiver());
  return ArrayOf(fields_Surface_Short(s, 8), s->tris);
}
std::span<int32_t> TSurface::vert_bone1_no() const {
  Surface* s = LiveOrRaise(Receiver());
  return ArrayOf(fields_Surface_Int(s, 9), s->vert_bone1_no);
}
std::span<int32_t> TSurface::vert_bone2_no() const {
  Surface* s = LiveOrRaise(Receiver());
  return ArrayOf(fields_Surface_Int(s, 10), s->vert_bone2_no);
}
std::span<int32_t> TSurface::vert_bone3_no() const {
  Surface* s = LiveOrRaise(Receiver());
  return ArrayOf(fields_Surface_Int(s, 11), s->vert_bone3_no);
}
std::span<int32_t> TSurface::vert_bone4_no() const {
  Surface* s = LiveOrRaise(Receiver());
  return ArrayOf(fields_Surface_Int(s, 12), s->vert_bone4_no);
}
std::span<float> TSurface::vert_weight1() const {
  Surface* s = LiveOrRaise(Receiver());
  return ArrayOf(fields_Surface_Float(s, 13), s->vert_weight1);
}
std::span<float> TSurface::vert_weight2() const {
  Surface* s = LiveOrRaise(Receiver());
  return ArrayOf(fields_Surface_Float(s, 14), s->vert_weight2);
}
std::span<float> TSurface::vert_weight3() const {
  Surface* s = LiveOrRaise(Receiver());
  return ArrayOf(fields_Surface_Float(s, 15), s->vert_weight3);
}
std::span<float> TSurface::vert_weight4() const {
  Surface* s = LiveOrRaise(Receiver());
  return ArrayOf(fields_Surface_Float(s, 16), s->vert_weight4);
}

std::shared_ptr<TSurface> TSurface::GetObject(const Surface* s) {
  return LookUp<TSurface>(Classes().surf_map, s);
}

int TSurface::FreeObject(const Surface* s) {
  Classes().surf_map.Forget(s);
  return 0;
}

std::shared_ptr<TSurface> TSurface::CreateObject(Surface* s) {
  if (!s) return nullptr;
  // A new wrapper with no holder. Unlike GetOrMake, it does not reuse a registered wrapper.
  auto made = MakeWrapper<TSurface>(&Classes().surf_map, s, nullptr);
  made->InitFields();
  return made;
}

std::shared_ptr<TSurface> TSurface::GetOrMake(Surface* s, Entity* mesh) {
  if (!s) return nullptr;
  bool made = false;
  auto wrapper = GetOrMakeWrapper<TSurface>(Classes().surf_map, s, mesh, made);
  // Only a newly made wrapper is filled; a reused one keeps its bindings.
  if (made) wrapper->InitFields();
  return wrapper;
}

std::shared_ptr<TSurface> TSurface::CreateSurface(const std::shared_ptr<TMesh>& mesh,
                                                  const std::shared_ptr<TBrush>& brush) {
  Entity* m = TMesh::GetInstance(mesh);
  Surface* s = api_CreateSurface(m, TBrush::GetInstance(brush));
  if (!s) return nullptr;
  // The mesh is recorded as holder, so FreeSurface can find it through Holder without scanning.
  auto made = MakeWrapper<TSurface>(&Classes().surf_map, s, m);
  made->InitFields();
  return made;
}

void TSurface::BindViews(Surface* s) {
  no_verts.Bind(fields_Surface_Int(s, 1));
  no_tris.Bind(fields_Surface_Int(s, 2));
  vbo_id.Bind(fields_Surface_VboId(s, 19));
  vert_array_size.Bind(fields_Surface_Int(s, 20));
  tri_array_size.Bind(fields_Surface_Int(s, 21));
  vmin.Bind(fields_Surface_Int(s, 22));
  vmax.Bind(fields_Surface_Int(s, 23));
  vbo_enabled.Bind(fields_Surface_Int(s, 24));
  reset_vbo.Bind(fields_Surface_Int(s, 25));
  alpha_enable.Bind(fields_Surface_Int(s, 26));
}

void TSurface::InitFields() {
  Surface* s = Receiver();
  if (!s) return;
  BindViews(s);
  // The brush wrapper is got or made with the surface's holder. ShaderMat is only looked up and
  // stays null when the shader has no wrapper.
  brush = TBrush::GetOrMake(fields_Surface_Brush(s, 17), Holder(), true);
  ShaderMat = TShader::GetObject(fields_Surface_Shader(s, 18));
}

void TSurface::FreeSurface() {
  Surface* s = Receiver();
  if (!s) return;
  if (owned_) {
    // Released before the free, so the unique_ptr does not delete the surface a second time. Its
    // wrappers end before the engine frees it.
    Surface* copy = owned_.release();
    EndSurfaceWrappers(copy);
    api_FreeSurface(copy);
    return;
  }
  auto* mesh = dynamic_cast<Mesh*>(Holder());
  // With no holder, a listed surface is searched for among the wrapped meshes.
  if (!mesh && s->Listed()) mesh = ListingMesh(s);
  const int place = mesh ? PlaceIn(*mesh, s) : -1;
  if (place < 0) {
    // The engine frees a surface no list holds, and refuses an animated partner.
    if (s->Listed()) return;
    EndSurfaceWrappers(s);
  } else {
    // Partners are ended first, then the surface itself, all before the engine frees them.
    for (Surface* partner : PartnersAt(*mesh, place)) EndSurfaceWrappers(partner);
    EndSurfaceWrappers(s);
  }
  api_FreeSurface(s);
}

void TSurface::PaintSurface(const std::shared_ptr<TBrush>& paint) {
  api_PaintSurface(Receiver(), TBrush::GetInstance(paint));
  // Refills the brush wrapper so its views follow the engine's brush after the paint.
  if (brush) brush->InitFields();
}

std::shared_ptr<TSurface> TSurface::Copy() {
  // The unique_ptr owns the copy. If no wrapper is made, the copy is deleted when the function
  // returns.
  std::unique_ptr<Surface> copy(glue_TSurface_Copy(Receiver()));
  std::shared_ptr<TSurface> made = CreateObject(copy.get());
  if (made) made->owned_ = std::move(copy);
  return made;
}

void TSurface::TakenOverBy(Entity* mesh) {
  if (!owned_) return;
  static_cast<void>(owned_.release());  // the mesh's list owns it now
  // Both wrappers now name the mesh as holder, so FreeSurface finds the mesh without scanning.
  Rehold(mesh);
  if (brush) brush->Rehold(mesh);
}

void TSurface::Unbind() {
  BindViews(nullptr);
  brush.reset();
  ShaderMat.reset();
  // owned_ is left alone, so an unbound wrapper that still owns its copy ends it in the
  // destructor.
  instance = nullptr;
}

FamilyMap* TSurface::Family() const { return &Classes().surf_map; }

}  // namespace api
