/*
 * Wraps an engine camera as an entity with its own views. Two tables pair int and float views with
 * engine field codes, and BindCameraViews binds those, the byte flags and the fixed arrays.
 * InitFields places the wrapper in the class mirror cam_list. AddList_ and CopyList_ handle
 * cam_list after TEntity handles its own lists. The projected point is read through class-level
 * views that InitGlobals binds.
 */
#include "api/t_camera.h"

#include <GL/glew.h>

#include "api/class_state.h"
#include "api/glue.h"
#include "api/t_pick.h"
#include "engine/core/camera.h"
#include "engine/core/render/gl_state.h"

namespace api {

namespace {

// A camera view member and the engine field code it binds to.
template <class T>
struct Field {
  View<T> TCamera::*view;
  int code;
};

// Codes 10, 11, 23 to 25 and 29 are bound one by one in BindCameraViews; 26 to 28 are class-level.
constexpr Field<int32_t> kIntFields[] = {
    {&TCamera::vx, 3},
    {&TCamera::vy, 4},
    {&TCamera::vwidth, 5},
    {&TCamera::vheight, 6},
    {&TCamera::proj_mode, 15},
    {&TCamera::fog_mode, 16},
    {&TCamera::project_enabled, 22},
};

constexpr Field<float> kFloatFields[] = {
    {&TCamera::cls_r, 7},           {&TCamera::cls_g, 8},          {&TCamera::cls_b, 9},
    {&TCamera::range_near, 12},     {&TCamera::range_far, 13},     {&TCamera::zoom, 14},
    {&TCamera::fog_r, 17},          {&TCamera::fog_g, 18},         {&TCamera::fog_b, 19},
    {&TCamera::fog_range_near, 20}, {&TCamera::fog_range_far, 21},
};

}  // namespace

framework::List<TCamera>& TCamera::cam_list() { return Classes().cam_list->list; }
int32_t& TCamera::cam_list_id() { return Classes().cam_list->cursor; }
// These read views bound by InitGlobals, so InitGlobals must have run first.
float& TCamera::projected_x() { return Classes().statics.projected_x(); }
float& TCamera::projected_y() { return Classes().statics.projected_y(); }
float& TCamera::projected_z() { return Classes().statics.projected_z(); }

std::shared_ptr<TCamera> TCamera::CreateCamera(const std::shared_ptr<TEntity>& parent) {
  std::shared_ptr<TCamera> made = CreateObject(api_CreateCamera(GetInstance(parent)));
  // camera_in_use takes whatever CreateObject returns.
  Classes().camera_in_use = made;
  return made;
}

void TCamera::InitGlobals() {
  StaticViews& v = Classes().statics;
  v.projected_x.Bind(statics_Float(GLUE_CAMERA, 26));
  v.projected_y.Bind(statics_Float(GLUE_CAMERA, 27));
  v.projected_z.Bind(statics_Float(GLUE_CAMERA, 28));
}

void TCamera::AddList_(ListRef list) {
  // The entity lists are handled first; this only adds when cam_list is named.
  TEntity::AddList_(list);
  Mirror<TCamera>& m = *Classes().cam_list;
  if (!list.Names(Classes().cam_list) || statics_ListSize(GLUE_CAMERA, 1) == 0) return;
  // Cast gives null for a wrapper that is not a camera, and Add refuses null.
  m.Add(framework::Cast<TCamera>(GetObject(statics_ListItem_Camera(GLUE_CAMERA, 1, &m.cursor))));
}

void TCamera::CopyList_(ListRef list) {
  TEntity::CopyList_(list);
  // Unlike TAction, other lists are not cleared here; TEntity::CopyList_ has already had them.
  if (!list.Names(Classes().cam_list)) return;
  Mirror<TCamera>& m = *Classes().cam_list;
  m.Clear();
  for (Camera* c : Camera::cam_list) {
    // Every engine camera advances the cursor, wrapped or not.
    ++m.cursor;
    m.Add(framework::Cast<TCamera>(GetObject(c)));
  }
}

void TCamera::BindCameraViews(Entity* e) {
  for (const Field<int32_t>& f : kIntFields) (this->*f.view).Bind(fields_Camera_Int(e, f.code));
  for (const Field<float>& f : kFloatFields) (this->*f.view).Bind(fields_Camera_Float(e, f.code));
  cls_color.Bind(fields_Camera_Byte(e, 10));
  cls_zbuffer.Bind(fields_Camera_Byte(e, 11));
  mod_mat.Bind(fields_Camera_Float(e, 23));
  proj_mat.Bind(fields_Camera_Float(e, 24));
  Viewport.Bind(fields_Camera_Int(e, 25));
  frustum.Bind(fields_Camera_Float(e, 29));
}

void TCamera::InitFields() {
  InitEntityFields();
  BindCameraViews(instance);
  // An instance that is not a Camera still advances the cursor but is not appended.
  auto* camera = dynamic_cast<Camera*>(instance);
  Join(*Classes().cam_list, Self<TCamera>(), statics_ListSize(GLUE_CAMERA, 1),
       camera && camera->InCamList());
}

std::shared_ptr<TEntity> TCamera::CopyEntity(const std::shared_ptr<TEntity>& new_parent) {
  return WrapCopy(api_CopyEntity(Receiver(), GetInstance(new_parent)));
}

void TCamera::Update() { glue_TCamera_Update(Receiver()); }

std::shared_ptr<TEntity> TCamera::CameraPick(float x, float y) {
  return TPick::CameraPick(Self<TCamera>(), x, y);
}

void TCamera::UpdateFog() {
  const View<int32_t>& fog_enabled = Classes().global.fog_enabled;
  // Fog is on only when the world's fog_enabled is exactly 1; any other value disables it.
  if (fog_enabled() != 1) {
    gl_state::Disable(GL_FOG);
    return;
  }
  gl_state::Enable(GL_FOG);
  // Linear fog, from fog_range_near to fog_range_far.
  glFogi(GL_FOG_MODE, GL_LINEAR);
  glFogf(GL_FOG_START, fog_range_near());
  glFogf(GL_FOG_END, fog_range_far());
  // GL reads four values: the fog's alpha is 1.
  const GLfloat colour[4] = {fog_r(), fog_g(), fog_b(), 1.0f};
  glFogfv(GL_FOG_COLOR, colour);
}

void TCamera::Unbind() {
  // The camera views are detached before the entity's own unbind.
  BindCameraViews(nullptr);
  TEntity::Unbind();
}

}  // namespace api
