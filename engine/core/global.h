// Engine-wide state and the world operations: the GL set-up after the window exists, the
// ambient light, the collision rules, clearing, the world update and the world render.
#pragma once

#include <vector>

#include "engine/core/shader_ref.h"

class Camera;
class Mesh;
class Pivot;
class Shader;

// One collision setting: entities of src_type moving against entities of dst_type.
struct CollisionRule {
  int src_type = 0;
  int dst_type = 0;
  int method = 0;    // 1 sphere, 2 polygons, 3 box
  int response = 0;  // 1 stop, 2 slide, 3 slide limited to the horizontal length

  // The engine's rules in order of creation, at most one per (src_type, dst_type) pair.
  static std::vector<CollisionRule*> collision_list;
};

class Global {
 public:
  // In the order the field-access glue counts them.
  static int width, height;      // size of the graphics; the default camera viewport
  static int Mode, depth, rate;  // stored only
  static float ambient_red, ambient_green, ambient_blue;
  static ShaderRef ambient_shader;  // given to every new surface
  static int vbo_enabled;           // cleared by the GL set-up before GL 1.5
  static int vbo_min_tris;
  static int Shadows_enabled;
  static float anim_speed;  // world animation speed factor, stored by UpdateWorld
  static int fog_enabled;
  // The root of the scene tree: a pivot with no parent, never in entity_list, never freed.
  static Pivot* root_ent;
  static Camera* camera_in_use;
  // The GL state cache of the renderers; -1 means unknown, so the next renderer sets it.
  static int alpha_enable, blend_mode, fx1, fx2;

  // The engine's GL set-up, called once a window and context exist.
  static void Graphics3D();
  // The leading decimal number of a GL_VERSION text ("1.4.0 ..." gives 1.4); 0 without one.
  static double ParseGlVersion(const char* version);

  static void AmbientLight(float r, float g, float b);
  static void Collisions(int src_type, int dst_type, int method, int response);
  static void ClearCollisions();
  static void ClearWorld(int entities = 1, int brushes = 1, int textures = 1);
  // Every setting above but root_ent back to its start value, as for a program that has not
  // yet run (the tests start each test from it).
  static void ResetSettings();

  static void UpdateWorld(float speed = 1);
  static void UpdateEntityAnim(Mesh* mesh);
  static void StepEntityAnim(Mesh* mesh);
  static void RenderWorld();
  static bool SortCamerasByOrder(const Camera* a, const Camera* b);
};
