// The stencil entries with logic of their own.
#include <GL/glew.h>

#include "api/flat.h"
#include "api/flat_support.h"
#include "engine/core/render/gl_state.h"
#include "engine/effects/stencil.h"

extern "C" {

void api_UseStencil(Stencil* stencil) {
  if (!stencil) {
    gl_state::Disable(GL_STENCIL_TEST);
  } else if (LiveAt(stencil)) {
    stencil->UseStencil();
  }
}

void api_FreeStencil(Stencil* stencil) {
  // Freed once however often it is given: a second call finds it gone.
  if (LiveAt(stencil)) stencil->FreeStencil();
}

}  // extern "C"
