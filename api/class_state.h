// Every class-level field of the wrapper types in one place: the family maps, the mirrors of
// the engine-wide lists and their cursors, the views of engine statics, the API's own notes
// and the light arrays. Made by the module start-up; tests start each case from a fresh one.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/family_map.h"
#include "api/mirror.h"
#include "api/wrapper.h"
#include "framework/list.h"

namespace framework {
class Graphics;
}

namespace api {

class TAction;
class TCamera;
class TEntity;
class TLight;
class TMesh;
class TPivot;
class TShader;
class TShadowObject;
class TSurface;
class TTerrain;
class TTexture;
class TTextureFilter;

template <class T>
std::shared_ptr<Mirror<T>> NewMirror() {
  return std::make_shared<Mirror<T>>();
}

// The views of the engine's world statics (TGlobal's), bound by TGlobal::InitGlobals.
struct GlobalViews {
  View<int32_t> width, height, Mode, depth, rate;
  View<float> ambient_red, ambient_green, ambient_blue;
  View<int32_t> vbo_enabled, vbo_min_tris, Shadows_enabled;
  View<float> anim_speed;
  View<int32_t> fog_enabled;
  View<int32_t> alpha_enable, blend_mode, fx1, fx2;
};

// The other types' views of engine statics.
struct StaticViews {
  View<float> tformed_x, tformed_y, tformed_z;        // TEntity
  View<float> projected_x, projected_y, projected_z;  // TCamera
  View<int32_t> light_no, no_lights, max_lights;      // TLight
  FixedView<int32_t, 8> gl_light;
  View<float> picked_x, picked_y, picked_z, picked_nx, picked_ny, picked_nz, picked_time;  // TPick
  View<int32_t> picked_triangle;
  View<float> VolumeLength;  // TShadowObject
  View<uint8_t> top_caps;
  View<int32_t> parallel;
  View<float> light_x, light_y, light_z;
  View<int32_t> midStencilVal;
  View<float> ShadowRed, ShadowGreen, ShadowBlue, ShadowAlpha;
  View<int32_t> triangleindex;  // TTerrain
};

// TLight's copies of the GL light state: row i for GL light i.
struct LightArrays {
  using Rows4 = std::array<std::array<float, 4>, 8>;
  using Rows3 = std::array<std::array<float, 3>, 8>;
  using Rows1 = std::array<float, 8>;
  Rows4 ambient{}, diffuse{}, specular{}, position{};
  Rows3 spotDirection{};
  Rows1 spotExponent{}, spotCutoff{}, constantAtt{}, linearAtt{}, quadraticAtt{};
};

// TDebug's globals: the choice of entity, surface and page, and the debug meshes.
struct DebugState {
  int32_t cno = 0, surf_no = 0, info = 1, show_ents = 1;
  std::shared_ptr<TMesh> bounding_sphere, debug_mesh, marker;
  std::shared_ptr<TSurface> debug_surf;
  // debug_mesh's further surfaces, for a copy of more triangles than one surface addresses.
  std::vector<std::shared_ptr<TSurface>> further_surfs;
  // Where the pages and markers go when set (a test's recorder); else TZorvik2D::Text.
  std::function<void(int x, int y, const std::string& text)> text;
};

struct ClassState {
  FamilyMap ent_map, surf_map, brush_map, tex_map, animkeys_map, matrix_map, shader_map, action_map,
      shad_map, stencil_map;

  std::shared_ptr<Mirror<TEntity>> entity_list = NewMirror<TEntity>();
  std::shared_ptr<Mirror<TEntity>> animate_list = NewMirror<TEntity>();
  std::shared_ptr<Mirror<TCamera>> cam_list = NewMirror<TCamera>();
  std::shared_ptr<Mirror<TLight>> light_list = NewMirror<TLight>();
  std::shared_ptr<Mirror<TEntity>> pick_list = NewMirror<TEntity>();  // TPick's ent_list
  std::shared_ptr<Mirror<TTexture>> tex_list = NewMirror<TTexture>();
  std::shared_ptr<Mirror<TAction>> action_list = NewMirror<TAction>();
  std::shared_ptr<Mirror<TShadowObject>> shadow_list = NewMirror<TShadowObject>();
  std::shared_ptr<Mirror<TTerrain>> terrain_list = NewMirror<TTerrain>();
  // Entities whose child mirror lacks children that had no wrapper (its cursor is unused).
  std::shared_ptr<Mirror<TEntity>> child_list_queue = NewMirror<TEntity>();
  framework::List<TTextureFilter> filter_list;

  std::shared_ptr<TPivot> root_ent;
  std::shared_ptr<TCamera> camera_in_use;
  std::shared_ptr<TShader> ambient_shader;
  std::shared_ptr<framework::Graphics> gfx;
  std::shared_ptr<TEntity> picked_ent;
  std::shared_ptr<TSurface> picked_surface;

  GlobalViews global;
  StaticViews statics;
  LightArrays light;
  DebugState debug;

  // The notes that named an ended wrapper let go of it.
  void ForgetEnded(const TObject& wrapper);
};

ClassState& Classes();
// A fresh class state: empty maps and mirrors, null views and notes.
void ResetClasses();

}  // namespace api
