/*
 * Wraps an engine texture and keeps it alive through keep_ while the wrapper is registered in the
 * texture family map. CreateObject registers a wrapper and then runs InitFields, which binds the
 * field views, joins the class mirror when the texture is in the engine's list, and only then sets
 * exists_. FreeTexture removes the map entry before the engine frees the texture, and Unbind
 * clears everything. The virtual CreateObjectLike lets Copy return a wrapper of the receiver's own
 * class. TMaterial registers like a texture but skips InitFields.
 */
#include "api/t_texture.h"

#include <algorithm>

#include "api/class_state.h"
#include "api/glue.h"
#include "api/lifetime.h"
#include "api/t_brush.h"
#include "engine/core/texture.h"
#include "engine/effects/material.h"

namespace api {

namespace {

bool InTexList(const Texture* t) { return Texture::tex_list.contains(t); }

}  // namespace

TTexture::TTexture() = default;
TTexture::~TTexture() = default;

std::string_view TTexture::file() const {
  return TextView(fields_Texture_String(LiveOrRaise(Receiver()), 3));
}

std::string_view TTexture::file_abs() const {
  return TextView(fields_Texture_String(LiveOrRaise(Receiver()), 13));
}

std::span<int32_t> TTexture::frames() const {
  Texture* t = LiveOrRaise(Receiver());
  int32_t* names = fields_Texture_GLName(t, 4);
  // A negative frame count is clamped, so no_frames of -1 gives an empty span rather than a huge
  // one.
  return {names, names ? static_cast<size_t>(std::max(t->no_frames, 0)) : 0};
}

framework::List<TTexture>& TTexture::tex_list() { return Classes().tex_list->list; }
int32_t& TTexture::tex_list_id() { return Classes().tex_list->cursor; }

std::shared_ptr<TTexture> TTexture::GetObject(const Texture* t) {
  return LookUp<TTexture>(Classes().tex_map, t);
}

int TTexture::FreeObject(const Texture* t) {
  // Only the mapping is dropped; the wrapper itself is not unbound here. The result is always 0.
  Classes().tex_map.Forget(t);
  return 0;
}

// t must already be owned by a shared_ptr, or shared_from_this throws std::bad_weak_ptr. The map
// insert comes last, so a lookup finds only a wrapper that is fully attached.
void TTexture::Register(const std::shared_ptr<TTexture>& wrapper, Texture* t) {
  wrapper->Attach(t, nullptr);
  wrapper->instance = t;
  wrapper->keep_ = t->shared_from_this();
  Classes().tex_map.Insert(wrapper);
}

std::shared_ptr<TTexture> TTexture::CreateObject(Texture* t) {
  if (!t) return nullptr;
  auto made = std::make_shared<TTexture>();
  Register(made, t);
  // InitFields reads Receiver(), which needs the instance that Register has just set.
  made->InitFields();
  return made;
}

std::shared_ptr<TTexture> TTexture::GetOrMake(Texture* t) {
  // Most brush slots are empty: no lookup for those.
  if (!t) return nullptr;
  // Reusing the registered wrapper keeps a single wrapper per texture.
  if (std::shared_ptr<TTexture> found = GetObject(t)) return found;
  return CreateObject(t);
}

std::shared_ptr<TTexture> TTexture::GetBrushTexture(const std::shared_ptr<TBrush>& brush,
                                                    int index) {
  // This only looks up a wrapper; unlike GetOrMake, it does not make one.
  return GetObject(api_GetBrushTexture(TBrush::GetInstance(brush), index));
}

void TTexture::AddList_(ListRef list) {
  Mirror<TTexture>& m = *Classes().tex_list;
  if (!list.Names(Classes().tex_list) || statics_ListSize(GLUE_TEXTURE, 2) == 0) return;
  m.Add(GetObject(statics_ListItem_Texture(GLUE_TEXTURE, 2, &m.cursor)));
}

void TTexture::CopyList_(ListRef list) {
  // Any other list is cleared rather than rebuilt.
  if (!list.Names(Classes().tex_list)) return list.Clear();
  Mirror<TTexture>& m = *Classes().tex_list;
  m.Clear();
  for (const std::shared_ptr<Texture>& t : Texture::tex_list) {
    ++m.cursor;
    m.Add(GetObject(t.get()));
  }
}

void TTexture::BindViews(Texture* t) {
  texture.Bind(fields_Texture_GLName(t, 1));
  flags.Bind(fields_Texture_Int(t, 5));
  blend.Bind(fields_Texture_Int(t, 6));
  coords.Bind(fields_Texture_Int(t, 7));
  u_scale.Bind(fields_Texture_Float(t, 8));
  v_scale.Bind(fields_Texture_Float(t, 9));
  u_pos.Bind(fields_Texture_Float(t, 10));
  v_pos.Bind(fields_Texture_Float(t, 11));
  angle.Bind(fields_Texture_Float(t, 12));
  width.Bind(fields_Texture_Int(t, 14));
  height.Bind(fields_Texture_Int(t, 15));
  no_frames.Bind(fields_Texture_Int(t, 16));
  framebuffer.Bind(fields_Texture_GLName(t, 17));
  cube_face.Bind(fields_Texture_Int(t, 18));
  cube_mode.Bind(fields_Texture_Int(t, 19));
}

void TTexture::InitFields() {
  Texture* t = Receiver();
  // A dead wrapper binds nothing, and exists_ stays 0.
  if (!t) return;
  BindViews(t);
  // Only a texture that is in the engine's list is mirrored there: made and copied ones are not.
  Join(*Classes().tex_list, Self<TTexture>(), statics_ListSize(GLUE_TEXTURE, 2), InTexList(t));
  // Set last, so exists() reports 1 only for a bound, live wrapper.
  exists_ = 1;
}

void TTexture::FreeTexture() {
  Texture* t = Receiver();
  // A wrapper that was never initialised gets no second free from this call.
  if (!exists() || !t) return;
  // The engine may hold the last reference but one: the texture stays valid to the end.
  const std::shared_ptr<Texture> keep = keep_;
  // The map entry goes first, so the wrapper cannot be found while the engine frees the texture.
  Classes().tex_map.KillAt(t);
  api_FreeTexture(t);
}

std::shared_ptr<TTexture> TTexture::Copy() {
  // The virtual call makes a TMaterial's copy a TMaterial too.
  return CreateObjectLike(glue_TTexture_Copy(Receiver()));
}

std::shared_ptr<TTexture> TTexture::CreateObjectLike(Texture* t) const { return CreateObject(t); }

void TTexture::Unbind() {
  BindViews(nullptr);
  instance = nullptr;
  // Dropping keep_ releases this wrapper's hold on the engine texture.
  keep_.reset();
  exists_ = 0;
}

FamilyMap* TTexture::Family() const { return &Classes().tex_map; }

std::shared_ptr<TMaterial> TMaterial::CreateObject(Material* m) {
  if (!m) return nullptr;
  auto made = std::make_shared<TMaterial>();
  // Without InitFields, exists_ stays 0, so exists() reports 0 for a material.
  Register(made, m);
  return made;
}

Material* TMaterial::GetInstance(const std::shared_ptr<TMaterial>& m) {
  // The dynamic_cast gives null when the wrapped texture is not a Material.
  return m ? dynamic_cast<Material*>(m->Receiver()) : nullptr;
}

std::shared_ptr<TTexture> TMaterial::CreateObjectLike(Texture* t) const {
  if (!t) return nullptr;
  auto made = std::make_shared<TMaterial>();
  Register(made, t);
  return made;
}

framework::List<TTextureFilter>& TTextureFilter::filter_list() { return Classes().filter_list; }

}  // namespace api
