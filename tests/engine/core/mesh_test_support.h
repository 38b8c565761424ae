// Small meshes shared by the mesh tests.
#pragma once

#include "engine/core/mesh.h"

namespace meshtest {

// A mesh with one surface of one triangle whose bounds are the box of the two given corners
// (API coordinates).
inline Mesh* BoxMesh(float x0, float y0, float z0, float x1, float y1, float z1) {
  Mesh* m = Mesh::CreateMesh();
  Surface* s = m->CreateSurface();
  s->AddVertex(x0, y0, z0);
  s->AddVertex(x1, y1, z1);
  s->AddVertex(x1, y0, z0);
  s->AddTriangle(0, 1, 2);
  return m;
}

}  // namespace meshtest
