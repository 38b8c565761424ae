/*
 * Wraps engine shadow objects and stencil passes. The class accessors reach the shadow glue's
 * statics, which InitGlobals binds from slots 9 to 19, and the mirror of the engine's shadow list.
 * A shadow wrapper is registered in shad_map and then filled by InitFields: per-object views, the
 * caster and volume-mesh wrappers, and a place in the mirror. FreeShadow ends the wrappers of the
 * volume mesh and the shadow before the engine frees both, and Unbind undoes what InitFields set.
 * TStencil uses the same weak-reference check with no fields.
 */
#include "api/t_shadow.h"

#include "api/class_state.h"
#include "api/glue.h"
#include "api/lifetime.h"
#include "api/t_entity.h"
#include "api/t_mesh.h"
#include "api/t_surface.h"
#include "engine/effects/shadow_object.h"
#include "engine/effects/stencil.h"

namespace api {

namespace {

StaticViews& Statics() { return Classes().statics; }

}  // namespace

framework::List<TShadowObject>& TShadowObject::shadow_list() { return Classes().shadow_list->list; }
int32_t& TShadowObject::shadow_list_id() { return Classes().shadow_list->cursor; }
float& TShadowObject::VolumeLength() { return Statics().VolumeLength(); }
uint8_t& TShadowObject::top_caps() { return Statics().top_caps(); }
int32_t& TShadowObject::parallel() { return Statics().parallel(); }
float& TShadowObject::light_x() { return Statics().light_x(); }
float& TShadowObject::light_y() { return Statics().light_y(); }
float& TShadowObject::light_z() { return Statics().light_z(); }
int32_t& TShadowObject::midStencilVal() { return Statics().midStencilVal(); }
float& TShadowObject::ShadowRed() { return Statics().ShadowRed(); }
float& TShadowObject::ShadowGreen() { return Statics().ShadowGreen(); }
float& TShadowObject::ShadowBlue() { return Statics().ShadowBlue(); }
float& TShadowObject::ShadowAlpha() { return Statics().ShadowAlpha(); }

TShadowObject::TShadowObject() { CheckObjectToo(); }

std::shared_ptr<TShadowObject> TShadowObject::GetObject(const ShadowObject* s) {
  return LookUp<TShadowObject>(Classes().shad_map, s);
}

int TShadowObject::FreeObject(const ShadowObject* s) {
  Classes().shad_map.Forget(s);
  return 0;
}

std::shared_ptr<TShadowObject> TShadowObject::CreateObject(ShadowObject* s) {
  if (!s) return nullptr;
  // Built by hand rather than through MakeWrapper, so that the weak reference, the instance and
  // the map entry all exist before InitFields runs.
  auto made = std::make_shared<TShadowObject>();
  made->shadow_ = WeakRef<ShadowObject>(s);
  made->Attach(s, nullptr);
  made->instance = s;
  Classes().shad_map.Insert(made);
  // InitFields has to come last: it reads Receiver, which yields instance only once instance is
  // set, and it returns early otherwise.
  made->InitFields();
  return made;
}

bool TShadowObject::ObjectLives() const { return shadow_.get() != nullptr; }

void TShadowObject::InitGlobals() {
  StaticViews& v = Statics();
  v.VolumeLength.Bind(statics_Float(GLUE_SHADOW_OBJECT, 9));
  v.top_caps.Bind(statics_Byte(GLUE_SHADOW_OBJECT, 10));
  v.parallel.Bind(statics_Int(GLUE_SHADOW_OBJECT, 11));
  v.light_x.Bind(statics_Float(GLUE_SHADOW_OBJECT, 12));
  v.light_y.Bind(statics_Float(GLUE_SHADOW_OBJECT, 13));
  v.light_z.Bind(statics_Float(GLUE_SHADOW_OBJECT, 14));
  v.midStencilVal.Bind(statics_Int(GLUE_SHADOW_OBJECT, 15));
  v.ShadowRed.Bind(statics_Float(GLUE_SHADOW_OBJECT, 16));
  v.ShadowGreen.Bind(statics_Float(GLUE_SHADOW_OBJECT, 17));
  v.ShadowBlue.Bind(statics_Float(GLUE_SHADOW_OBJECT, 18));
  v.ShadowAlpha.Bind(statics_Float(GLUE_SHADOW_OBJECT, 19));
}

void TShadowObject::AddList_(ListRef list) {
  Mirror<TShadowObject>& m = *Classes().shadow_list;
  // Adds nothing when the list passed is not the shadow mirror or the engine list is empty;
  // otherwise adds the wrapper of the item at the cursor.
  if (!list.Names(Classes().shadow_list) || statics_ListSize(GLUE_SHADOW_OBJECT, 1) == 0) return;
  m.Add(GetObject(statics_ListItem_ShadowObject(GLUE_SHADOW_OBJECT, 1, &m.cursor)));
}

void TShadowObject::CopyList_(ListRef list) {
  // A list other than the shadow mirror is cleared, and the mirror is left as it was.
  if (!list.Names(Classes().shadow_list)) return list.Clear();
  Mirror<TShadowObject>& m = *Classes().shadow_list;
  m.Clear();
  // The mirror follows ShadowObject::shadow_list's order, with the cursor bumped once per entry.
  // An unwrapped shadow adds whatever GetObject gives for it.
  for (ShadowObject* s : ShadowObject::shadow_list) {
    ++m.cursor;
    m.Add(GetObject(s));
  }
}

void TShadowObject::BindViews(ShadowObject* s) {
  // Byte fields 6 to 8 and int field 3 of the shadow. Unbind calls this with null to detach them.
  Render.Bind(fields_ShadowObject_Byte(s, 6));
  Static.Bind(fields_ShadowObject_Byte(s, 7));
  VCreated.Bind(fields_ShadowObject_Byte(s, 8));
  cnt_tris.Bind(fields_ShadowObject_Int(s, 3));
}

void TShadowObject::InitFields() {
  ShadowObject* s = Receiver();
  if (!s) return;
  BindViews(s);
  // The caster is only looked up, so Parent stays empty when the caster has no wrapper of a mesh
  // type.
  Parent = framework::Cast<TMesh>(TEntity::GetObject(fields_ShadowObject_Mesh(s, 2)));
  Entity* volume = fields_ShadowObject_Mesh(s, 4);
  ShadowMesh = framework::Cast<TMesh>(TEntity::GetObject(volume));
  // The volume mesh is wrapped here when no wrapper exists, so ShadowMesh follows the volume even
  // if nothing wrapped it before.
  if (!ShadowMesh) ShadowMesh = TMesh::CreateObject(volume);
  // The wrapper joins the mirror with the engine list's size and whether this shadow is listed in
  // it.
  Join(*Classes().shadow_list, Self<TShadowObject>(), statics_ListSize(GLUE_SHADOW_OBJECT, 1),
       s->Listed());
  // exists_ is set only after every binding, so exists() reports 1 for a fully filled wrapper
  // alone.
  exists_ = 1;
}

void TShadowObject::FreeShadow() {
  ShadowObject* s = Receiver();
  // Unbind zeroes exists_, so a second call, or a call on a wrapper that was never filled, returns
  // here.
  if (!exists() || !s) return;
  // The engine frees the volume mesh with the shadow.
  if (Entity* volume = fields_ShadowObject_Mesh(s, 4)) EndWrappersFreedWith(volume);
  // The shadow's own wrapper is ended before the engine frees the object at that address.
  Classes().shad_map.KillAt(s);
  api_FreeShadow(s);
}

void TShadowObject::ResetShadow() { VCreated() = 0; }

// Undoes InitFields: views are detached, the mesh wrappers are dropped and exists_ goes back to 0.
void TShadowObject::Unbind() {
  BindViews(nullptr);
  Parent.reset();
  ShadowMesh.reset();
  instance = nullptr;
  exists_ = 0;
}

FamilyMap* TShadowObject::Family() const { return &Classes().shad_map; }

TStencil::TStencil() { CheckObjectToo(); }

std::shared_ptr<TStencil> TStencil::GetObject(const Stencil* s) {
  return LookUp<TStencil>(Classes().stencil_map, s);
}

int TStencil::FreeObject(const Stencil* s) {
  Classes().stencil_map.Forget(s);
  return 0;
}

std::shared_ptr<TStencil> TStencil::CreateObject(Stencil* s) {
  if (!s) return nullptr;
  // Same pattern as TShader: registered in stencil_map, with a weak reference that ObjectLives
  // checks.
  auto made = MakeWrapper<TStencil>(&Classes().stencil_map, s, nullptr);
  made->stencil_ = WeakRef<Stencil>(s);
  return made;
}

bool TStencil::ObjectLives() const { return stencil_.get() != nullptr; }

void TStencil::FreeStencil() {
  Stencil* s = Receiver();
  if (!s) return;
  // The wrapper is ended while the address still names this stencil, before the engine frees it.
  Classes().stencil_map.KillAt(s);
  api_FreeStencil(s);
}

FamilyMap* TStencil::Family() const { return &Classes().stencil_map; }

}  // namespace api
