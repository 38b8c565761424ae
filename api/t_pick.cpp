/*
 * Gives the api layer the engine's pick state and pick calls. The static accessors return
 * references into the shared class state: the pick-list mirror with its cursor, and views that
 * InitGlobals binds to the engine's pick statics by slot, so they show engine values only once it
 * has run. AddList_ and CopyList_ keep the mirror in step with the engine's list. CameraPick,
 * PickedEntity and PickedSurface call the engine and hand back the wrapper of what it reports.
 */
#include "api/t_pick.h"

#include "api/class_state.h"
#include "api/glue.h"
#include "api/t_camera.h"
#include "api/t_entity.h"
#include "api/t_surface.h"
#include "engine/spatial/pick.h"
#include "framework/graphics.h"

namespace api {

framework::List<TEntity>& TPick::ent_list() { return Classes().pick_list->list; }
int32_t& TPick::ent_list_id() { return Classes().pick_list->cursor; }
float& TPick::picked_x() { return Classes().statics.picked_x(); }
float& TPick::picked_y() { return Classes().statics.picked_y(); }
float& TPick::picked_z() { return Classes().statics.picked_z(); }
float& TPick::picked_nx() { return Classes().statics.picked_nx(); }
float& TPick::picked_ny() { return Classes().statics.picked_ny(); }
float& TPick::picked_nz() { return Classes().statics.picked_nz(); }
float& TPick::picked_time() { return Classes().statics.picked_time(); }
int32_t& TPick::picked_triangle() { return Classes().statics.picked_triangle(); }
std::shared_ptr<TEntity>& TPick::picked_ent() { return Classes().picked_ent; }
std::shared_ptr<TSurface>& TPick::picked_surface() { return Classes().picked_surface; }

void TPick::InitGlobals() {
  StaticViews& v = Classes().statics;
  View<float>* floats[] = {&v.picked_x,  &v.picked_y,  &v.picked_z,   &v.picked_nx,
                           &v.picked_ny, &v.picked_nz, &v.picked_time};
  // Float slots 2 through 8 take the seven views in the array's order (x, y, z, nx, ny, nz, time);
  // the triangle index sits in int slot 11.
  for (int i = 0; i < 7; ++i) floats[i]->Bind(statics_Float(GLUE_PICK, 2 + i));
  v.picked_triangle.Bind(statics_Int(GLUE_PICK, 11));
}

void TPick::AddList_(ListRef list) {
  Mirror<TEntity>& m = *Classes().pick_list;
  // Adds nothing when the list passed is not the pick mirror or the engine's list is empty;
  // otherwise adds the wrapper of the engine item, passing the cursor by address.
  if (!list.Names(Classes().pick_list) || statics_ListSize(GLUE_PICK, 1) == 0) return;
  m.Add(TEntity::GetObject(statics_ListItem_Entity(GLUE_PICK, 1, &m.cursor)));
}

void TPick::CopyList_(ListRef list) {
  // A list other than the pick mirror is cleared instead of filled.
  if (!list.Names(Classes().pick_list)) return list.Clear();
  Mirror<TEntity>& m = *Classes().pick_list;
  // Rebuilds the mirror in the order of Pick::ent_list, bumping the cursor once before each add.
  m.Clear();
  for (Entity* e : Pick::ent_list) {
    ++m.cursor;
    m.Add(TEntity::GetObject(e));
  }
}

std::shared_ptr<TEntity> TPick::CameraPick(const std::shared_ptr<TCamera>& camera, float x,
                                           float y) {
  // Without a window of the framework's, the graphics are as tall as Graphics3D said.
  int height = framework::GraphicsHeight();
  if (height == 0) height = *statics_Int(GLUE_GLOBAL, 2);
  // The engine counts y up from the bottom, so it gets height minus y: with a height of 600, y =
  // 100 becomes 500.
  return TEntity::GetObject(
      api_CameraPick(TCamera::GetInstance(camera), x, static_cast<float>(height) - y));
}

std::shared_ptr<TEntity> TPick::PickedEntity() {
  Entity* picked = api_PickedEntity();
  // The engine call runs first. The stored picked_ent is then refreshed from pick slot 9, but the
  // returned wrapper comes from the call's own result.
  Classes().picked_ent = TEntity::GetObject(statics_PickedEntity(GLUE_PICK, 9));
  return TEntity::GetObject(picked);
}

std::shared_ptr<TSurface> TPick::PickedSurface() {
  Surface* picked = api_PickedSurface();
  // Same order as PickedEntity: the stored picked_surface is refreshed from pick slot 10, and the
  // call's own result is wrapped and returned.
  Classes().picked_surface = TSurface::GetObject(statics_PickedSurface(GLUE_PICK, 10));
  return TSurface::GetObject(picked);
}

}  // namespace api
