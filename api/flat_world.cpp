// The world entries with logic of their own.
#include <GL/glew.h>

#include "api/flat.h"
#include "engine/core/global.h"
#include "engine/core/render/gl_state.h"

extern "C" {

void api_Graphics3D(int32_t width, int32_t height) {
  Global::Graphics3D();
  Global::width = width;
  Global::height = height;
}

void api_Wireframe(int32_t enable) { gl_state::PolygonMode(enable != 0 ? GL_LINE : GL_FILL); }

}  // extern "C"
