// Geometry and drivers shared by the collision and pick tests.
#pragma once

#include <gtest/gtest.h>

#include <utility>

#include "engine/core/mesh.h"
#include "engine/spatial/collision_math.h"
#include "engine/spatial/collision_tree.h"
#include "engine/spatial/sweep_hit.h"
#include "engine/spatial/sweep_state.h"

namespace collisiontest {

inline Vector PositionOf(const Entity* e) { return {e->EntityX(1), e->EntityY(1), e->EntityZ(1)}; }

// Appends a square of half-size h around centre, in the plane of unit vectors u and v, as
// two triangles facing along facing.
inline void AddSquare(MeshInfo& info, const Vector& centre, const Vector& u, const Vector& v,
                      const Vector& facing, int surface = 1) {
  const auto first = static_cast<int32_t>(info.verts.size());
  const Vector corners[4] = {centre - u - v, centre + u - v, centre + u + v, centre - u + v};
  for (const Vector& p : corners) info.AddVertex(p.x, p.y, p.z);
  for (int t = 0; t < 2; ++t) {
    int32_t ib = first + 1 + t, ic = first + 2 + t;
    const Vector& a = corners[0];
    if (Dot(Cross(corners[1 + t] - a, corners[2 + t] - a), facing) < 0) std::swap(ib, ic);
    info.AddTriangle(static_cast<int32_t>(info.tris.size()), first, ib, ic, surface);
  }
}

// The same square as a surface of a mesh (API coordinates).
inline Surface* AddSquare(Mesh* mesh, const Vector& centre, const Vector& u, const Vector& v,
                          const Vector& facing) {
  Surface* s = mesh->CreateSurface();
  const Vector corners[4] = {centre - u - v, centre + u - v, centre + u + v, centre - u + v};
  for (const Vector& p : corners) s->AddVertex(p.x, p.y, p.z);
  for (int t = 0; t < 2; ++t) {
    int b = 1 + t, c = 2 + t;
    if (Dot(Cross(corners[b] - corners[0], corners[c] - corners[0]), facing) < 0) std::swap(b, c);
    s->AddTriangle(0, b, c);
  }
  return s;
}

// A mesh of one square of half-size h facing up, centred at (x, y, z).
inline Mesh* Floor(float h, float x = 0, float y = 0, float z = 0) {
  Mesh* m = Mesh::CreateMesh();
  AddSquare(m, {0, 0, 0}, {h, 0, 0}, {0, 0, h}, {0, 1, 0});
  m->PositionEntity(x, y, z);
  return m;
}

// A mesh of one square of half-size h in the plane x = 0, facing +x (or -x), at (x, y, z).
inline Mesh* Wall(float h, float x, float y = 0, float z = 0, float facing = 1) {
  Mesh* m = Mesh::CreateMesh();
  AddSquare(m, {0, 0, 0}, {0, h, 0}, {0, 0, h}, {facing, 0, 0});
  m->PositionEntity(x, y, z);
  return m;
}

// What the camera pass writes into every entity it visits.
inline void MarkDrawn(Entity* e) {
  e->old_x = e->EntityX(1);
  e->old_y = e->EntityY(1);
  e->old_z = e->EntityZ(1);
  e->old_mat = e->mat;
}

// One whole move against one target, driven as the collision passes drive it.
struct MoveResult {
  int hits = 0;          // legs that hit
  float first_time = 1;  // time of the first hit
  Vector first_normal;
  Vector final_pos;  // the answer of the move (its start when nothing was hit)
  bool finished = false;
};

inline MoveResult Move(const Vector& from, const Vector& to, const Vector& radii,
                       const CollisionTree* tree, int response,
                       const RigidTransform& transform = {}) {
  SweepState state(to, from, radii);
  MoveResult out;
  for (;;) {
    SweepHit hit;
    if (!state.Collide(hit, transform, tree, 2)) break;
    if (out.hits++ == 0) {
      out.first_time = hit.time;
      out.first_normal = hit.Normal();
    }
    if (!state.Respond(hit, response)) break;
  }
  out.finished = state.Finish() == 1;
  out.final_pos = out.finished ? Vector(LastSweepX(), LastSweepY(), LastSweepZ()) : from;
  return out;
}

inline void ExpectNear(const Vector& got, const Vector& want, float tolerance) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.z, want.z, tolerance);
}

}  // namespace collisiontest
