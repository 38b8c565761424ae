/*
 * Wraps an engine brush, either free-standing or the record inside an entity or surface. GetOrMake
 * binds the views and eight texture slots only for a newly made wrapper, and records whether the
 * brush is inside. FreeBrush ends only free-standing brushes. It drops their texture wrappers'
 * registrations and the brush's own before asking the engine to free it. BrushTexture rebinds
 * afterwards, so tex follows the engine.
 */
#include "api/t_brush.h"

#include "api/class_state.h"
#include "api/glue.h"
#include "api/lifetime.h"
#include "api/t_entity.h"
#include "api/t_surface.h"
#include "api/t_texture.h"
#include "engine/core/brush.h"

namespace api {

TBrush::TBrush() = default;
TBrush::~TBrush() = default;

std::string_view TBrush::name() const {
  return TextView(fields_Brush_Name(LiveOrRaise(Receiver()), 2));
}

std::shared_ptr<TBrush> TBrush::GetObject(const Brush* b) {
  return LookUp<TBrush>(Classes().brush_map, b);
}

int TBrush::FreeObject(const Brush* b) {
  Classes().brush_map.Forget(b);
  return 0;
}

std::shared_ptr<TBrush> TBrush::CreateObject(Brush* b) {
  if (!b) return nullptr;
  auto made = MakeWrapper<TBrush>(&Classes().brush_map, b, nullptr);
  made->InitFields();
  return made;
}

std::shared_ptr<TBrush> TBrush::GetOrMake(Brush* b, Entity* holder, bool inside) {
  if (!b) return nullptr;
  bool made = false;
  auto wrapper = GetOrMakeWrapper<TBrush>(Classes().brush_map, b, holder, made);
  if (made) {
    // inside_ and the binding are set only on a new wrapper; an existing one keeps its flag and
    // slots.
    wrapper->inside_ = inside;
    wrapper->InitFields();
  }
  return wrapper;
}

std::shared_ptr<TBrush> TBrush::GetEntityBrush(const std::shared_ptr<TEntity>& e) {
  // holder and inside keep their defaults, so a brush first wrapped here counts as free-standing.
  return GetOrMake(api_GetEntityBrush(TEntity::GetInstance(e)));
}

std::shared_ptr<TBrush> TBrush::GetSurfaceBrush(const std::shared_ptr<TSurface>& surface) {
  return GetOrMake(api_GetSurfaceBrush(TSurface::GetInstance(surface)));
}

void TBrush::BindViews(Brush* b) {
  no_texs.Bind(fields_Brush_Int(b, 1));
  red.Bind(fields_Brush_Float(b, 3));
  green.Bind(fields_Brush_Float(b, 4));
  blue.Bind(fields_Brush_Float(b, 5));
  alpha.Bind(fields_Brush_Float(b, 6));
  shine.Bind(fields_Brush_Float(b, 7));
  blend.Bind(fields_Brush_Int(b, 8));
  fx.Bind(fields_Brush_Int(b, 9));
  cache_frame.Bind(fields_Brush_CacheFrame(b, 10));
}

void TBrush::InitFields() {
  Brush* b = Receiver();
  if (!b) return;
  BindViews(b);
  for (int slot = 0; slot < 8; ++slot) {
    tex[static_cast<size_t>(slot)] = TTexture::GetOrMake(fields_Brush_Texture(b, 11, slot));
  }
  // exists is set only after a successful binding; a dead brush leaves it unchanged.
  exists_ = 1;
}

void TBrush::FreeBrush() {
  Brush* b = Receiver();
  if (!exists() || !b || inside_) return;
  FamilyMap& textures = Classes().tex_map;
  for (std::shared_ptr<TTexture>& t : tex) {
    // A texture wrapper is forgotten only while the map still holds this very wrapper, so a newer
    // wrapper at the same address stays registered.
    if (t && textures.Find(t->Address()) == t) textures.Forget(t->Address());
    t.reset();
  }
  // The wrapper ends before the engine frees the brush.
  Classes().brush_map.KillAt(b);
  api_FreeBrush(b);
}

void TBrush::BrushTexture(const std::shared_ptr<TTexture>& texture, int frame, int index) {
  api_BrushTexture(Receiver(), TTexture::GetInstance(texture), frame, index);
  // Rebinds so tex and the views match the textures just set.
  InitFields();
}

std::shared_ptr<TBrush> TBrush::Copy() { return CreateObject(glue_TBrush_Copy(Receiver())); }

void TBrush::Unbind() {
  BindViews(nullptr);
  // Slots are released without touching the texture map.
  for (std::shared_ptr<TTexture>& t : tex) t.reset();
  instance = nullptr;
  exists_ = 0;
}

FamilyMap* TBrush::Family() const { return &Classes().brush_map; }

}  // namespace api
