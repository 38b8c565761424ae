#include "engine/effects/stencil.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdint>

#include "engine/core/codes.h"
#include "engine/core/colour.h"
#include "engine/core/mesh.h"
#include "engine/core/render/gl_state.h"
#include "engine/core/weak_ref_table.h"
#include "engine/effects/screen_quad.h"
#include "engine/effects/stencil_base.h"

template class WeakRef<Stencil>;

int Stencil::stencil_clear = 0;

namespace {

// The GL comparison of a StencilCompare code; 0 for a code that has none.
GLenum Comparison(int code) {
  switch (code) {
    case STENCIL_NOT_EQUAL: return GL_NOTEQUAL;
    case STENCIL_EQUAL: return GL_EQUAL;
    case STENCIL_LESS_EQUAL: return GL_LEQUAL;
    case STENCIL_GREATER_EQUAL: return GL_GEQUAL;
    default: return 0;
  }
}

void Count(GLenum op) { gl_state::StencilOp(GL_KEEP, GL_KEEP, op); }

// The comparison's reference, clear + ref: GL clamps it to the stencil buffer's range, so a
// sum beyond int is taken at int's nearest end.
GLint Reference(int clear, int ref) {
  const int64_t sum = int64_t{clear} + ref;
  return static_cast<GLint>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

// One mesh counted by its mode; a mode without a count of its own keeps the last operation.
void CountMesh(Mesh& mesh, int mode) {
  switch (mode) {
    case STENCIL_ADD: Count(GL_INCR); break;
    case STENCIL_SUBTRACT: Count(GL_DECR); break;
    case STENCIL_FRONT_ADDS:
    case STENCIL_BACK_ADDS: {
      const bool front_adds = mode == STENCIL_FRONT_ADDS;
      Count(front_adds ? GL_DECR : GL_INCR);
      gl_state::CullFace(GL_FRONT);
      mesh.UpdateShadow();
      Count(front_adds ? GL_INCR : GL_DECR);
      gl_state::CullFace(GL_BACK);
      break;
    }
    default: break;
  }
  mesh.UpdateShadow();
}

}  // namespace

Stencil* Stencil::CreateStencil() {
  stencil_clear = stencil_base::BaseValue(stencil_base::DrawnIntoBits());
  return new Stencil();
}

Stencil::Stencil() : Stencil(StencilRef::Register(this)) {}

Stencil::Stencil(StencilRef::Registration r) : serial(r.serial), ref_slot_(r.slot) {}

Stencil::~Stencil() { StencilRef::Unregister(ref_slot_); }

void Stencil::FreeStencil() { delete this; }

void Stencil::StencilClsColor(float r, float g, float b) {
  cls_red = ColourUnit(r);
  cls_green = ColourUnit(g);
  cls_blue = ColourUnit(b);
}

void Stencil::StencilClsMode(int color, int z) {
  cls_color = color != 0 ? 1 : 0;
  cls_zbuffer = z != 0 ? 1 : 0;
}

void Stencil::StencilAlpha(float a) { alpha = a; }

void Stencil::StencilMode(int ref, int func) {
  stencil_ref = ref;
  stencil_func = func;
}

void Stencil::StencilMesh(Mesh* mesh, int mode) {
  if (!mesh) return;
  // Out of the tree, a parent could be freed under the mesh: it keeps its place in the world
  // instead.
  mesh->EntityParent(nullptr, 1);
  mesh->DetachFromTree();
  mesh_list.emplace_back(mesh);
  mode_list.push_back(mode);
}

void Stencil::CountMeshes() const {
  gl_state::ClearStencil(stencil_clear);
  glClear(GL_STENCIL_BUFFER_BIT);
  gl_state::ColorMask(false);
  gl_state::Enable(GL_STENCIL_TEST);
  gl_state::StencilFunc(GL_ALWAYS, 1, 1);
  Count(GL_INCR);
  for (size_t i = 0; i < mesh_list.size() && i < mode_list.size(); ++i) {
    if (auto* mesh = static_cast<Mesh*>(mesh_list[i].get())) CountMesh(*mesh, mode_list[i]);
  }
}

void Stencil::ClearPassingArea() const {
  const bool colour = cls_color != 0;
  gl_state::ColorMask(colour, colour, colour, true);
  if (const GLenum func = Comparison(stencil_func)) {
    gl_state::StencilFunc(func, Reference(stencil_clear, stencil_ref), ~0u);
  }
  Count(GL_KEEP);
  // The quad's opacity is alpha: below 1 it is blended, and blending stays on. An opaque quad
  // leaves blending as it found it, but is drawn unblended: a blend function left by earlier
  // drawing (additive, say) would mix the clear colour into the picture.
  const bool blended = alpha < 1;
  const bool blending_before = gl_state::BlendingIsOn();
  gl_state::Blending(blended);
  if (blended) gl_state::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  if (cls_zbuffer != 0) {
    gl_state::Enable(GL_DEPTH_TEST);
    gl_state::DepthRange(1, 1);
    gl_state::DepthFunc(GL_ALWAYS);
    glColor4f(0, 0, 0, 1);
  } else {
    gl_state::Disable(GL_DEPTH_TEST);
  }
  const GLfloat ambient[4] = {cls_red, cls_green, cls_blue, alpha};
  screen_quad::Draw(ambient, alpha);
  if (!blended) gl_state::Blending(blending_before);
  if (cls_zbuffer != 0) {
    gl_state::DepthRange(0, 1);
    gl_state::DepthFunc(GL_LEQUAL);
  } else {
    gl_state::Enable(GL_DEPTH_TEST);
  }
  if (!colour) gl_state::ColorMask(true);
}

// The clear value comes from the buffer drawn into now, which may not be the one the stencil
// was made with.
void Stencil::UseStencil() {
  const int bits = stencil_base::DrawnIntoBits();
  stencil_clear = stencil_base::BaseValue(bits);
  if (!stencil_base::CanCount(stencil_base::Pass::kStencils, bits)) return;
  const gl_state::ProgramOff fixed_function;
  CountMeshes();
  ClearPassingArea();
}
