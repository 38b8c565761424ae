// Small reads of engine state that many engine and API tests share.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/global.h"
#include "engine/core/matrix.h"
#include "engine/core/mesh.h"
#include "engine/core/pivot.h"
#include "engine/core/surface.h"

namespace testsupport {

inline Mesh* AsMesh(Entity* e) { return dynamic_cast<Mesh*>(e); }

inline Entity* Root() { return Global::root_ent; }

// Triangles over the surfaces the mesh owns.
inline int Triangles(const Mesh& m) {
  int n = 0;
  for (const Surface* s : m.surf_list) n += s->no_tris;
  return n;
}

inline void ExpectMatrixNear(const Matrix& a, const Matrix& b, float tol = 1e-5f) {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(a.grid[i][j], b.grid[i][j], tol) << i << "," << j;
  }
}

}  // namespace testsupport
