/*
 * Every push or pop first reads the stack's current depth with glGetIntegerv and compares it with
 * the stack's limit, or with its floor. The matrix functions walk one table of mode, depth and
 * limit triples and switch the matrix mode through gl_state before each check, so callers must
 * expect the selected mode to change.
 */
#include "api/gl_stacks.h"

#include <GL/glew.h>

#include "engine/core/render/gl_state.h"

namespace api {

namespace {

struct MatrixStack {
  // The matrix mode, the query for its current depth and the query for its limit.
  GLenum mode, depth, max_depth;
};

constexpr MatrixStack kStacks[] = {
    {GL_MODELVIEW, GL_MODELVIEW_STACK_DEPTH, GL_MAX_MODELVIEW_STACK_DEPTH},
    {GL_PROJECTION, GL_PROJECTION_STACK_DEPTH, GL_MAX_PROJECTION_STACK_DEPTH},
    {GL_TEXTURE, GL_TEXTURE_STACK_DEPTH, GL_MAX_TEXTURE_STACK_DEPTH},
    {GL_COLOR, GL_COLOR_MATRIX_STACK_DEPTH, GL_MAX_COLOR_MATRIX_STACK_DEPTH},
};

// The value starts at 0, and that is what comes back if the query leaves it unwritten.
GLint Int(GLenum name) {
  GLint value = 0;
  glGetIntegerv(name, &value);
  return value;
}

// Without the imaging subset GL_COLOR is no matrix mode at all.
bool Present(const MatrixStack& stack) {
  return stack.mode != GL_COLOR || gl_state::Caps().imaging;
}

}  // namespace

void PushAttributeStacks() {
  if (Int(GL_ATTRIB_STACK_DEPTH) < Int(GL_MAX_ATTRIB_STACK_DEPTH)) glPushAttrib(0xFFFFF);
  if (Int(GL_CLIENT_ATTRIB_STACK_DEPTH) < Int(GL_MAX_CLIENT_ATTRIB_STACK_DEPTH)) {
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
  }
}

// Pops in the reverse of push order: client attributes first, then server attributes.
void PopAttributeStacks() {
  if (Int(GL_CLIENT_ATTRIB_STACK_DEPTH) > 0) glPopClientAttrib();
  if (Int(GL_ATTRIB_STACK_DEPTH) > 0) glPopAttrib();
}

void PushMatrixStacks() {
  for (const MatrixStack& stack : kStacks) {
    if (!Present(stack)) continue;
    // glPushMatrix and glPopMatrix act on the selected mode, so the mode is set before the depth
    // check and the push.
    gl_state::MatrixMode(stack.mode);
    if (Int(stack.depth) < Int(stack.max_depth)) glPushMatrix();
  }
}

void PopMatrixStacks() {
  for (const MatrixStack& stack : kStacks) {
    if (!Present(stack)) continue;
    gl_state::MatrixMode(stack.mode);
    // The bottom matrix of a stack cannot be popped.
    if (Int(stack.depth) > 1) glPopMatrix();
  }
}

void SetLightingAndDepthDefaults() {
  gl_state::LightModel(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
  gl_state::LightModel(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
  glClearDepth(1.0);
  gl_state::DepthFunc(GL_LEQUAL);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glAlphaFunc(GL_GEQUAL, 0.5f);
}

}  // namespace api
