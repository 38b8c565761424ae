/*
 * Wraps an engine terrain, binding its size fields and split thresholds as views and looking up
 * the wrappers of its camera and shader. The class mirror of the engine's terrain list is kept in
 * step by AddList_ (one new item) and CopyList_ (a full rebuild). InitFields must run on a live
 * receiver before the views read anything, and Unbind undoes it.
 */
#include "api/t_terrain.h"

#include "api/class_state.h"
#include "api/glue.h"
#include "api/t_camera.h"
#include "api/t_shader.h"
#include "engine/spatial/terrain.h"

namespace api {

std::span<float> TTerrain::height() const {
  // The dynamic_cast gives null when the receiver is an entity but not a Terrain.
  auto* t = dynamic_cast<Terrain*>(LiveOrRaise(Receiver()));
  float* samples = fields_Terrain_Float(t, 7);
  // No samples gives an empty span, so callers can loop over it without a null check.
  return {samples, samples ? t->height.size() : 0};
}

framework::List<TTerrain>& TTerrain::terrain_list() { return Classes().terrain_list->list; }
int32_t& TTerrain::terrain_list_id() { return Classes().terrain_list->cursor; }
int32_t& TTerrain::triangleindex() { return Classes().statics.triangleindex(); }

void TTerrain::InitGlobals() { Classes().statics.triangleindex.Bind(statics_Int(GLUE_TERRAIN, 2)); }

void TTerrain::AddList_(ListRef list) {
  TEntity::AddList_(list);
  Mirror<TTerrain>& m = *Classes().terrain_list;
  // Only the terrain mirror is touched, and only when the engine's list has an item to fetch at
  // the mirror's cursor.
  if (!list.Names(Classes().terrain_list) || statics_ListSize(GLUE_TERRAIN, 1) == 0) return;
  m.Add(framework::Cast<TTerrain>(GetObject(statics_ListItem_Terrain(GLUE_TERRAIN, 1, &m.cursor))));
}

void TTerrain::CopyList_(ListRef list) {
  TEntity::CopyList_(list);
  if (!list.Names(Classes().terrain_list)) return;
  Mirror<TTerrain>& m = *Classes().terrain_list;
  m.Clear();
  // One cursor step per engine item, in the engine's order, so the mirror matches the engine list
  // position for position.
  for (Terrain* t : Terrain::terrain_list) {
    ++m.cursor;
    m.Add(framework::Cast<TTerrain>(GetObject(t)));
  }
}

// Binding to a null entity unbinds all three views, which is how Unbind uses it.
void TTerrain::BindTerrainViews(Entity* e) {
  size.Bind(fields_Terrain_Float(e, 4));
  vsize.Bind(fields_Terrain_Float(e, 5));
  level2dzsize.Bind(fields_Terrain_Float(e, 6));
}

void TTerrain::InitFields() {
  InitEntityFields();
  BindTerrainViews(instance);
  eyepoint = framework::Cast<TCamera>(GetObject(fields_Terrain_Camera(instance, 9)));
  ShaderMat = TShader::GetObject(fields_Terrain_Shader(instance, 10));
  auto* t = dynamic_cast<Terrain*>(instance);
  // A receiver that is not a Terrain counts as not in the list, so it joins no mirror.
  Join(*Classes().terrain_list, Self<TTerrain>(), statics_ListSize(GLUE_TERRAIN, 1),
       t && t->InTerrainList());
}

std::shared_ptr<TEntity> TTerrain::CopyEntity(const std::shared_ptr<TEntity>& new_parent) {
  return WrapCopy(api_CopyEntity(Receiver(), GetInstance(new_parent)));
}

void TTerrain::Unbind() {
  // Own views and references go first; the entity's base state is released last.
  BindTerrainViews(nullptr);
  eyepoint.reset();
  ShaderMat.reset();
  TEntity::Unbind();
}

}  // namespace api
