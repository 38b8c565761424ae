// Drawing a particle batch: its points as textured point sprites whose size falls off with
// distance, in one draw call, through the GL state module.
#include <GL/glew.h>

#include <algorithm>
#include <cstdint>

#include "engine/core/camera.h"
#include "engine/core/global.h"
#include "engine/core/render/gl_state.h"
#include "engine/core/render/texture_unit.h"
#include "engine/core/texture.h"
#include "engine/effects/particle_batch.h"
#include "engine/effects/shader.h"

namespace {

// The texture's width times the viewport height, halved: the size of a point one unit away
// (the attenuation divides by the distance). A batch without a texture counts as width 1.
GLfloat PointSizeFor(const Texture* texture) {
  const int64_t width = texture ? texture->width : 1;
  const int64_t height = Global::camera_in_use ? Global::camera_in_use->vheight : Global::height;
  // GL refuses a size of zero or less.
  return std::max(static_cast<GLfloat>(width * height) * 0.5f, 1.0f);
}

void SetDepth(bool ordered) {
  if (ordered) {
    gl_state::Disable(GL_DEPTH_TEST);
    gl_state::DepthMask(false);
  } else {
    gl_state::Enable(GL_DEPTH_TEST);
  }
}

// Returns true when depth writes were switched off for blending.
bool SetBlending(const Surface& points, const Brush& brush) {
  const bool blended = points.alpha_enable == 1;
  gl_state::Blending(blended);
  if (blended) gl_state::DepthMask(false);
  gl_state::BlendCode(brush.blend, brush);
  return blended;
}

texture_unit::UsedUnits SetUpPointSprites(const Brush& brush) {
  const Texture* texture = brush.tex[0].get();
  gl_state::Enable(GL_POINT_SPRITE);
  gl_state::PointAttenuation(0, 0, 1);
  gl_state::Enable(GL_POINT_SMOOTH);
  gl_state::PointSize(PointSizeFor(texture));
  texture_unit::UsedUnits used;
  if (texture) {
    const texture_unit::UnitTexture unit{texture, static_cast<GLuint>(brush.cache_frame[0]), false};
    texture_unit::SetUp(0, unit, texture_unit::CoordSource{}, true, used);
  } else {
    gl_state::Unit(0);
    gl_state::SetUnitSwitch(GL_TEXTURE_2D, false);
  }
  // The sprite makes its own coordinates: a coordinate array left on would be read.
  gl_state::TexCoordArray(false);
  gl_state::PointSpriteCoordReplace(true);
  return used;
}

void DrawPoints(const Surface& points, size_t count) {
  gl_state::BindBuffer(GL_ARRAY_BUFFER, 0);
  gl_state::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  gl_state::MatrixMode(GL_MODELVIEW);
  glVertexPointer(3, GL_FLOAT, 0, points.vert_coords.data());
  glColorPointer(4, GL_FLOAT, 0, points.vert_col.data());
  glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(count));
}

}  // namespace

void ParticleBatch::Render() {
  Surface* points = GetSurface(1);
  if (!points) return;
  const size_t count = std::min({static_cast<size_t>(std::max(points->no_verts, 0)),
                                 points->vert_coords.size() / 3, points->vert_col.size() / 4});
  const bool ordered = order != 0;
  gl_state::Disable(GL_ALPHA_TEST);
  SetDepth(ordered);
  gl_state::FullBright(true);
  gl_state::VertexColours(true);
  static constexpr GLfloat kFullBright[4] = {1, 1, 1, 1};
  gl_state::LightModelAmbient(kFullBright);
  const bool depth_writes_off = SetBlending(*points, brush) || ordered;

  Shader* shader = points->ShaderMat.get();
  texture_unit::UsedUnits used;
  if (shader) {
    shader->TurnOn(mat, points);
  } else {
    used = SetUpPointSprites(brush);
  }
  if (count > 0) DrawPoints(*points, count);
  // Later untextured meshes must not be modulated by this batch's texture.
  texture_unit::Reset(used);
  gl_state::Disable(GL_POINT_SPRITE);
  gl_state::Disable(GL_POINT_SMOOTH);
  if (depth_writes_off) gl_state::DepthMask(true);
  StepTrail(*points);
  if (shader) shader->TurnOff();
}
