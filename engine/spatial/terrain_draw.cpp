/*
 * Draws a terrain's last split in one batch. RenderTerrain is the render walk's entry: it points
 * the terrain at the camera and calls UpdateTerrain, which rebuilds roam_vertices for it and draws
 * them. DrawTerrainTriangles sets fixed-function state, turns on an optional shader, binds
 * textures that read the interleaved array, and draws in the terrain's matrix. It then undoes
 * these steps in reverse order.
 */
#include "engine/spatial/terrain_draw.h"

#include <GL/glew.h>

#include <algorithm>

#include "engine/core/camera.h"
#include "engine/core/global.h"
#include "engine/core/render/brush_state.h"
#include "engine/core/render/gl_state.h"
#include "engine/core/render/texture_unit.h"
#include "engine/core/subsystems.h"
#include "engine/core/texture.h"
#include "engine/spatial/terrain.h"

namespace {

// Per vertex: position (0-2), normal (3-5), then grid x and z as texture coordinates (6-7).
constexpr int kFloatsPerVertex = 8;
constexpr GLsizei kStride = kFloatsPerVertex * sizeof(float);

// The state of one draw; returns whether fog was switched off for it. Terrains draw first
// in a pass, with whatever the last frame left: blending is switched off so that a terrain
// looks the same whatever was drawn before it.
bool SetDrawState(const Brush& b, bool ordered) {
  gl_state::BindBuffer(GL_ARRAY_BUFFER, 0);
  gl_state::Disable(GL_ALPHA_TEST);
  brush_state::SetDepth(ordered);
  gl_state::Blending(false);
  // Blend codes outside 0..BLEND_ADD leave blending off.
  if (b.blend >= 0 && b.blend <= BLEND_ADD) gl_state::BlendCode(b.blend, b);
  gl_state::ShadeModel((b.fx & FX_FLAT_SHADING) ? GL_FLAT : GL_SMOOTH);
  // SetLighting's answer is handed on to brush_state::Restore as whether fog was switched off.
  return brush_state::SetLighting(b);
}

// A terrain texture is filtered linearly, with mipmaps for flag 8.
void FilterLinearly(const Texture& t, GLuint name) {
  // Cube maps keep their own filtering.
  if (t.flags & TEX_CUBE_MAP) return;
  const bool mipmapped = (t.flags & TEX_MIPMAPPED) != 0;
  gl_state::TexParams(GL_TEXTURE_2D, name, mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR,
                      GL_LINEAR, (t.flags & TEX_CLAMP_U) ? GL_CLAMP_TO_EDGE : GL_REPEAT,
                      (t.flags & TEX_CLAMP_V) ? GL_CLAMP_TO_EDGE : GL_REPEAT, 0);
}

texture_unit::UsedUnits BindTextures(const Brush& b, const float* vertices) {
  texture_unit::UsedUnits used;
  texture_unit::CoordSource coords;
  coords.present = true;
  coords.data = vertices + 6;
  coords.stride = kStride;
  // Only slots that the brush, Brush::kSlots and the fixed-function units all allow are set up.
  const int slots = std::min({b.no_texs, Brush::kSlots, gl_state::Caps().fixed_units});
  for (int i = 0; i < slots; ++i) {
    if (!b.tex[i]) continue;
    const Texture& t = *b.tex[i];
    const auto name = static_cast<GLuint>(b.cache_frame[i]);
    texture_unit::SetUp(i, {&t, name, false}, coords, true, used);
    FilterLinearly(t, name);
  }
  return used;
}

Shader* LiveShader(const ShaderRef& shader) {
  const SurfaceShaderCalls& calls = Subsystems::Table().shaders;
  // Without both shader hooks the terrain draws with no shader.
  return calls.turn_on_array && calls.turn_off ? shader.get() : nullptr;
}

void DrawArrays(const Matrix& mat, const float* vertices, int triangles, bool normals) {
  gl_state::MatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glMultMatrixf(&mat.grid[0][0]);
  gl_state::BindBuffer(GL_ARRAY_BUFFER, 0);
  glVertexPointer(3, GL_FLOAT, kStride, vertices);
  if (normals) glNormalPointer(GL_FLOAT, kStride, vertices + 3);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(triangles) * 3);
  glPopMatrix();
}

}  // namespace

void DrawTerrainTriangles(const Terrain& terrain, const std::vector<float>& vertices,
                          int triangles) {
  // Each triangle needs 3 vertices of 8 floats: 100 triangles need 2400 floats.
  const size_t needed = static_cast<size_t>(std::max(triangles, 0)) * 3 * kFloatsPerVertex;
  if (triangles <= 0 || vertices.size() < needed) return;
  const Brush& b = terrain.brush;
  const bool ordered = terrain.order != 0;
  const bool fog_off = SetDrawState(b, ordered);
  Shader* shader = LiveShader(terrain.ShaderMat);
  const SurfaceShaderCalls& calls = Subsystems::Table().shaders;
  if (shader) calls.turn_on_array(shader, terrain.mat, vertices.data());
  const texture_unit::UsedUnits used = BindTextures(b, vertices.data());
  // Full-bright brushes draw without the normal array.
  DrawArrays(terrain.mat, vertices.data(), triangles, (b.fx & FX_FULL_BRIGHT) == 0);
  texture_unit::Reset(used);
  brush_state::Restore(ordered, fog_off);
  if (shader) calls.turn_off(shader);
}

bool RenderTerrain(Entity* entity, Camera* camera) {
  auto* terrain = dynamic_cast<Terrain*>(entity);
  if (!terrain) return false;
  // Set before UpdateTerrain, whose split refines around this camera.
  terrain->eyepoint = EntityRef(camera);
  terrain->UpdateTerrain();
  return true;
}

void Terrain::UpdateTerrain() {
  RecreateROAM();
  // triangleindex is static, so it holds the count from the split just made.
  DrawTerrainTriangles(*this, roam_vertices, triangleindex);
}
