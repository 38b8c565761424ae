// TGlobal::Graphics3D and the API's OpenGL set-up.
#include <GL/glew.h>
#include <GL/glx.h>

#include "api/class_state.h"
#include "api/flat.h"
#include "api/gl_stacks.h"
#include "api/hardware_info.h"
#include "api/t_global.h"
#include "api/t_texture.h"
#include "engine/core/render/gl_state.h"
#include "framework/graphics.h"
#include "framework/runtime.h"

namespace api {

int TGlobal::BufferFlags(int selector) {
  switch (selector) {
    case -1: return 62;
    case -2: return 30;
    case -3: return 6;
    case -4: return 10;
    case -5: return 18;
    case -6: return 34;
    default: return framework::kBackBuffer;
  }
}

void TGlobal::Graphics3D(int w, int h, int d, int mode, int r, int selector, int last) {
  const int flags = BufferFlags(selector);
  InitGlobals();
  width() = w;
  height() = h;
  depth() = d;
  Mode() = mode;
  rate() = r;
  framework::SetGraphicsDriver(framework::OpenGlDriver(), flags);
  if (last == 0) {
    // The engine draws with depth testing on: without a depth buffer nothing would sort,
    // whatever the selector asks for.
    gfx() = framework::OpenGraphics(w, h, d, r, flags | framework::kDepthBuffer);
    if (!gfx())
      throw framework::RuntimeError("Graphics3D: the graphics window could not be opened");
  } else if (!glXGetCurrentContext()) {
    throw framework::RuntimeError("Graphics3D: no OpenGL context is current");
  }
  GraphicsInit();
  api_Graphics3D(w, h);
}

void TGlobal::GraphicsInit() {
  TTexture::TextureFilter("", 9);
  glewExperimental = GL_TRUE;
  glewInit();
  glGetError();  // the loader may leave an error of its own behind
  // A new context: nothing the state module knew holds for it.
  gl_state::ForgetAll();
  gl_state::QueryCapabilities();
  THardwareInfo::GetInfo();
  vbo_enabled() = THardwareInfo::VBOSupport;
  // The state the 2D overlay returns to (BeginDral2D).
  PushAttributeStacks();
  PushMatrixStacks();
  EnableStates();
  SetLightingAndDepthDefaults();
}

void TGlobal::EnableStates() {
  for (GLenum cap :
       {GL_LIGHTING, GL_DEPTH_TEST, GL_FOG, GL_CULL_FACE, GL_SCISSOR_TEST, GL_NORMALIZE}) {
    gl_state::Enable(cap);
  }
  for (GLenum array : {GL_VERTEX_ARRAY, GL_COLOR_ARRAY, GL_NORMAL_ARRAY}) {
    gl_state::ClientArray(array, true);
  }
}

}  // namespace api
