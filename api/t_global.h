// TGlobal: the world as the API sees it, class-level only. The views of the engine's world
// statics, the root pivot's wrapper and the API's own notes; Graphics3D opens the display and
// sets up OpenGL for the engine.
#pragma once

#include <cstdint>
#include <memory>

#include "api/mirror.h"
#include "api/wrapper.h"

namespace framework {
class Graphics;
}

namespace api {

class TCamera;
class TEntity;
class TMesh;
class TPivot;
class TShader;

class TGlobal : public TObject {
 public:
  // Views of the engine's statics, bound by InitGlobals.
  static int32_t& width();
  static int32_t& height();
  static int32_t& Mode();
  static int32_t& depth();
  static int32_t& rate();
  static float& ambient_red();
  static float& ambient_green();
  static float& ambient_blue();
  static int32_t& vbo_enabled();
  static int32_t& vbo_min_tris();
  static int32_t& Shadows_enabled();
  static float& anim_speed();
  static int32_t& fog_enabled();
  static int32_t& alpha_enable();
  static int32_t& blend_mode();
  static int32_t& fx1();
  static int32_t& fx2();

  static std::shared_ptr<TPivot>& root_ent();
  // The camera last made, shown or rendered into a texture: the API's note, not the engine's.
  static std::shared_ptr<TCamera>& camera_in_use();
  static std::shared_ptr<TShader>& ambient_shader();
  static std::shared_ptr<framework::Graphics>& gfx();

  // The framework buffer flags for a Graphics3D selector: -1 .. -6 choose the back buffer
  // with alpha, depth, stencil and accumulation buffers as the table has them (62, 30, 6, 10,
  // 18, 34), any other value the back buffer alone (2). The window Graphics3D opens has a
  // depth buffer whatever the flags.
  static int BufferFlags(int selector);

  // Opens a window of width x height (depth 0) or full screen at rate (unless last is not 0,
  // which sets up the current context instead), then sets up OpenGL for the API and the
  // engine. No window, or no current context, is a runtime error.
  static void Graphics3D(int width, int height, int depth = 0, int mode = 0, int rate = 60,
                         int selector = 0, int last = 0);
  // The API's OpenGL set-up for the current context.
  static void GraphicsInit();
  static void EnableStates();
  static void InitGlobals();

  static void ClearWorld(int entities = 1, int brushes = 1, int textures = 1);
  // The world update; the wrappers of what it frees (ended particles, finished actions) end.
  static void UpdateWorld(float speed = 1);
  static void RenderCamera(const std::shared_ptr<TCamera>& camera);
  // A full rebuild of the class mirror the list is; any other list: nothing.
  static void CopyList(ListRef list);
  static void ListPushBack(ListRef list, const std::shared_ptr<TObject>& object,
                           const std::shared_ptr<TEntity>& entity);

#include "api/generated/global_methods.inc"
};

}  // namespace api

#include "api/generated/global_inline.inc"
