// The marked volumes of one light gathered into one array, so that counting draws them all
// with one call instead of one per volume: the same triangles under the same matrices, in
// the same order.
#include <GL/glew.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/global.h"
#include "engine/core/mesh.h"
#include "engine/core/render/gl_state.h"
#include "engine/effects/shadow_object.h"

namespace {

struct Batch {
  std::vector<float> coords;  // GL space, 3 per vertex
  std::vector<uint32_t> tris;
};

Batch& TheBatch() {
  static Batch batch;
  return batch;
}

bool IsIdentity(const Matrix& m) {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      if (m.grid[i][j] != (i == j ? 1.0f : 0.0f)) return false;
    }
  }
  return true;
}

void Append(Batch& b, const std::vector<float>& coords, const std::vector<uint32_t>& tris,
            const Matrix& m) {
  const auto base = static_cast<uint32_t>(b.coords.size() / 3);
  if (IsIdentity(m)) {
    b.coords.insert(b.coords.end(), coords.begin(), coords.end());
  } else {
    for (size_t v = 0; v + 2 < coords.size(); v += 3) {
      const float* p = &coords[v];
      for (int j = 0; j < 3; ++j) {
        b.coords.push_back(p[0] * m.grid[0][j] + p[1] * m.grid[1][j] + p[2] * m.grid[2][j] +
                           m.grid[3][j]);
      }
    }
  }
  for (uint32_t index : tris) b.tris.push_back(base + index);
}

// True when every corner from the given float on lies outside one plane of the camera's
// view: GL would clip the whole volume away.
bool OutsideView(const Camera& camera, const std::vector<float>& coords, size_t from) {
  for (const float* plane : camera.frustum) {
    bool outside = true;
    for (size_t i = from; i + 2 < coords.size() && outside; i += 3) {
      outside =
          plane[0] * coords[i] + plane[1] * coords[i + 1] + plane[2] * coords[i + 2] + plane[3] < 0;
    }
    if (outside && from + 2 < coords.size()) return true;
  }
  return false;
}

void Undo(Batch& b, size_t coords_from, size_t tris) {
  b.coords.resize(coords_from);
  b.tris.resize(b.tris.size() - tris);
}

// Coordinates are all the draw reads: the normal and colour arrays off (through the world's
// cache), and every unit's coordinate array, where a stale pointer would be read.
void BareArrays() {
  gl_state::FullBright(true);
  gl_state::VertexColours(false);
  const int units = std::max(gl_state::Caps().fixed_units, 1);
  for (int u = 0; u < units; ++u) {
    gl_state::ClientUnit(u);
    gl_state::TexCoordArray(false);
  }
  gl_state::BindBuffer(GL_ARRAY_BUFFER, 0);
  gl_state::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

}  // namespace

void ShadowObject::GatherVolumes() {
  Batch& b = TheBatch();
  b.coords.clear();
  b.tris.clear();
  const Camera* camera = Global::camera_in_use;
  for (const ShadowObject* s : shadow_list) {
    if (s->Render != 1) continue;
    const Mesh* volume = s->VolumeMesh();
    if (!volume) continue;
    const size_t from = b.coords.size();
    Append(b, s->drawn_.coords, s->drawn_.tris, volume->DrawMatrix());
    if (camera && OutsideView(*camera, b.coords, from)) Undo(b, from, s->drawn_.tris.size());
  }
}

void ShadowObject::DrawVolumes() {
  const Batch& b = TheBatch();
  gl_state::Enable(GL_POLYGON_OFFSET_FILL);
  gl_state::PolygonOffset(0, 4);
  if (!b.tris.empty()) {
    BareArrays();
    glVertexPointer(3, GL_FLOAT, 0, b.coords.data());
    gl_state::MatrixMode(GL_MODELVIEW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.tris.size()), GL_UNSIGNED_INT,
                   b.tris.data());
  }
  gl_state::Disable(GL_POLYGON_OFFSET_FILL);
}
