/*
 * Holds the API's class-level view of the world. The accessors return references to engine statics
 * through views in ClassState, or to wrapper-side objects kept there. InitGlobals binds the views
 * to glue slots, makes the root pivot's wrapper, then runs each wrapper class's own InitGlobals;
 * Graphics3D calls it before it writes any view. ClearWorld and UpdateWorld end the wrappers of
 * what the engine call frees: ClearWorld before the call, UpdateWorld partly after it. CopyList
 * hands a list to the class whose mirror it names.
 */
#include "api/t_global.h"

#include "api/class_state.h"
#include "api/glue.h"
#include "api/lifetime.h"
#include "api/t_camera.h"
#include "api/t_entity.h"
#include "api/t_light.h"
#include "api/t_pick.h"
#include "api/t_pivot.h"
#include "api/t_shader.h"
#include "api/t_shadow.h"
#include "api/t_terrain.h"
#include "api/t_texture.h"
#include "engine/core/global.h"
#include "engine/core/pivot.h"
#include "engine/core/texture.h"

namespace api {

namespace {

// Every view accessor below goes through this, so it reads whatever InitGlobals last bound.
GlobalViews& Views() { return Classes().global; }

// The engine tests its flags by their low byte, and so must the wrapper side.
bool FlagSet(int value) { return static_cast<uint8_t>(value) != 0; }

}  // namespace

// Each returns a reference into a bound view, so an assignment such as width() = w in Graphics3D
// writes the engine's static itself.
int32_t& TGlobal::width() { return Views().width(); }
int32_t& TGlobal::height() { return Views().height(); }
int32_t& TGlobal::Mode() { return Views().Mode(); }
int32_t& TGlobal::depth() { return Views().depth(); }
int32_t& TGlobal::rate() { return Views().rate(); }
float& TGlobal::ambient_red() { return Views().ambient_red(); }
float& TGlobal::ambient_green() { return Views().ambient_green(); }
float& TGlobal::ambient_blue() { return Views().ambient_blue(); }
int32_t& TGlobal::vbo_enabled() { return Views().vbo_enabled(); }
int32_t& TGlobal::vbo_min_tris() { return Views().vbo_min_tris(); }
int32_t& TGlobal::Shadows_enabled() { return Views().Shadows_enabled(); }
float& TGlobal::anim_speed() { return Views().anim_speed(); }
int32_t& TGlobal::fog_enabled() { return Views().fog_enabled(); }
int32_t& TGlobal::alpha_enable() { return Views().alpha_enable(); }
int32_t& TGlobal::blend_mode() { return Views().blend_mode(); }
int32_t& TGlobal::fx1() { return Views().fx1(); }
int32_t& TGlobal::fx2() { return Views().fx2(); }

// These four are the API's own state in ClassState, not views of engine statics.
std::shared_ptr<TPivot>& TGlobal::root_ent() { return Classes().root_ent; }
std::shared_ptr<TCamera>& TGlobal::camera_in_use() { return Classes().camera_in_use; }
std::shared_ptr<TShader>& TGlobal::ambient_shader() { return Classes().ambient_shader; }
std::shared_ptr<framework::Graphics>& TGlobal::gfx() { return Classes().gfx; }

void TGlobal::InitGlobals() {
  GlobalViews& v = Views();
  // The first five int slots bind in this order, from slot 1 for width through slot 5 for rate.
  View<int32_t>* first_ints[] = {&v.width, &v.height, &v.Mode, &v.depth, &v.rate};
  for (int i = 0; i < 5; ++i) first_ints[i]->Bind(statics_Int(GLUE_GLOBAL, 1 + i));
  v.ambient_red.Bind(statics_Float(GLUE_GLOBAL, 6));
  v.ambient_green.Bind(statics_Float(GLUE_GLOBAL, 7));
  v.ambient_blue.Bind(statics_Float(GLUE_GLOBAL, 8));
  v.vbo_enabled.Bind(statics_Int(GLUE_GLOBAL, 10));
  v.vbo_min_tris.Bind(statics_Int(GLUE_GLOBAL, 11));
  v.Shadows_enabled.Bind(statics_Int(GLUE_GLOBAL, 12));
  v.anim_speed.Bind(statics_Float(GLUE_GLOBAL, 13));
  v.fog_enabled.Bind(statics_Int(GLUE_GLOBAL, 14));
  // The root wrapper is made anew on each call, replacing any earlier one held in ClassState.
  Classes().root_ent = TPivot::CreateObject(statics_RootEntity(GLUE_GLOBAL, 15));
  View<int32_t>* cache[] = {&v.alpha_enable, &v.blend_mode, &v.fx1, &v.fx2};
  for (int i = 0; i < 4; ++i) cache[i]->Bind(statics_Int(GLUE_GLOBAL, 17 + i));
  // The per-class set-ups run last, after the global views and the root wrapper are in place.
  TCamera::InitGlobals();
  TEntity::InitGlobals();
  TLight::InitGlobals();
  TPick::InitGlobals();
  TShadowObject::InitGlobals();
  TTerrain::InitGlobals();
}

void TGlobal::ClearWorld(int entities, int brushes, int textures) {
  ClassState& c = Classes();
  // FlagSet and the engine both see only the low byte, so 256 counts as unset on each side: no
  // wrappers end and the engine receives 0.
  if (FlagSet(entities)) {
    // Only the root's descendants end, not the root itself, so root_ent's wrapper stays valid; the
    // mirrors are emptied after, to match what the engine will free.
    EndWrappersBelow(Global::root_ent);
    if (c.root_ent) c.root_ent->child_mirror()->Clear();
    c.entity_list->Clear();
    c.animate_list->Clear();
    c.cam_list->Clear();
    c.pick_list->Clear();
    c.light_list->Clear();
    c.terrain_list->Clear();
    c.child_list_queue->Clear();
  }
  if (FlagSet(textures)) {
    // Texture wrappers are killed here while the engine's texture list still names every texture,
    // before api_ClearWorld frees them; the brushes flag only passes through to the engine.
    for (const std::shared_ptr<Texture>& t : Texture::tex_list) c.tex_map.KillAt(t.get());
    c.tex_list->Clear();
  }
  api_ClearWorld(static_cast<uint8_t>(entities), static_cast<uint8_t>(brushes),
                 static_cast<uint8_t>(textures));
}

void TGlobal::UpdateWorld(float speed) {
  // The update frees the particles whose life is over and deletes the actions that have
  // finished: their wrappers end with them.
  ParticleWatch particles;
  api_UpdateWorld(speed);
  particles.EndFreed();
  std::vector<std::shared_ptr<TObject>> ended;
  // Finished actions are gathered first and killed after, so action_map is not changed while
  // ForEach walks it.
  Classes().action_map.ForEach([&](const std::shared_ptr<TObject>& a) {
    if (!a->Lives()) ended.push_back(a);
  });
  for (const std::shared_ptr<TObject>& a : ended) Kill(*a);
}

void TGlobal::RenderCamera(const std::shared_ptr<TCamera>& camera) {
  glue_TCamera_Render(TCamera::GetInstance(camera));
}

void TGlobal::CopyList(ListRef list) {
  ClassState& c = Classes();
  // The first mirror the list names wins; the entity and animate lists share TEntity's copy, and a
  // list naming none of these does nothing.
  if (list.Names(c.cam_list)) return TCamera::CopyList_(list);
  if (list.Names(c.entity_list) || list.Names(c.animate_list)) return TEntity::CopyList_(list);
  if (list.Names(c.light_list)) return TLight::CopyList_(list);
  if (list.Names(c.pick_list)) return TPick::CopyList_(list);
  if (list.Names(c.tex_list)) return TTexture::CopyList_(list);
  if (list.Names(c.shadow_list)) return TShadowObject::CopyList_(list);
  if (list.Names(c.terrain_list)) return TTerrain::CopyList_(list);
}

void TGlobal::ListPushBack(ListRef list, const std::shared_ptr<TObject>& object,
                           const std::shared_ptr<TEntity>& entity) {
  framework::Checked(entity).ListPushBack(list, object);
}

}  // namespace api
