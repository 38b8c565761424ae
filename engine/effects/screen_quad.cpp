/*
 * Draws one quad over the whole view. PushViewBox saves both matrices, Draw sets a lit material
 * and turns texturing off, the four corners are drawn as a fan, and PopViewBox restores the
 * matrices.
 */
#include "engine/effects/screen_quad.h"

#include <algorithm>

#include "engine/core/render/gl_state.h"

namespace screen_quad {

namespace {

// Whatever the last mesh left bound on any unit must not tint the quad.
void TexturingOff() {
  // Unit 0 is cleared even when the caps report no fixed-function units.
  const int units = std::max(gl_state::Caps().fixed_units, 1);
  for (int u = 0; u < units; ++u) {
    gl_state::Unit(u);
    gl_state::SetUnitSwitch(GL_TEXTURE_2D, false);
    gl_state::SetUnitSwitch(GL_TEXTURE_3D, false);
    gl_state::SetUnitSwitch(GL_TEXTURE_CUBE_MAP, false);
    gl_state::TexCoordArray(false);
  }
  // Ends with unit 0 selected.
  gl_state::Unit(0);
}

void PushViewBox() {
  gl_state::MatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  gl_state::MatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  // Maps x 0..1 left to right and y 0..1 top to bottom, so corner (1,1) is bottom-right.
  glOrtho(0, 1, 1, 0, 0, 1);
}

void PopViewBox() {
  gl_state::MatrixMode(GL_PROJECTION);
  glPopMatrix();
  gl_state::MatrixMode(GL_MODELVIEW);
  glPopMatrix();
}

}  // namespace

void Draw(const GLfloat ambient[4], GLfloat alpha) {
  // The corners run around the box in order, so the fan makes two triangles covering it.
  static constexpr GLfloat kCorners[8] = {0, 0, 0, 1, 1, 1, 1, 0};
  static constexpr GLfloat kWhite[4] = {1, 1, 1, 1};
  const GLfloat diffuse[4] = {0, 0, 0, alpha};
  static constexpr GLfloat kSpecular[4] = {0, 0, 0, 0.5f};
  PushViewBox();
  gl_state::FrontMaterial(ambient, diffuse, kSpecular, 0);
  gl_state::Enable(GL_LIGHTING);
  gl_state::LightModelAmbient(kWhite);
  gl_state::Disable(GL_ALPHA_TEST);
  TexturingOff();
  gl_state::FullBright(true);
  gl_state::VertexColours(false);
  // With no array buffer bound, glVertexPointer reads kCorners from client memory instead of
  // treating it as a buffer offset.
  gl_state::BindBuffer(GL_ARRAY_BUFFER, 0);
  glVertexPointer(2, GL_FLOAT, 0, kCorners);
  glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
  PopViewBox();
}

}  // namespace screen_quad
