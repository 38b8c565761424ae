// The stencil entries with logic of their own.
#include <GL/glew.h>

#include "api/flat.h"
#include "engine/core/render/gl_state.h"
#include "engine/effects/stencil.h"

extern "C" {

void api_UseStencil(Stencil* stencil) {
  if (!stencil) {
    gl_state::Disable(GL_STENCIL_TEST);
  } else if (Stencil::IsLive(stencil)) {
    stencil->UseStencil();
  }
}

void api_FreeStencil(Stencil* stencil) {
  // Freed once however often it is given: a second call finds it gone.
  if (Stencil::IsLive(stencil)) stencil->FreeStencil();
}

}  // extern "C"
