#include "engine/spatial/collision_math.h"

#include "engine/core/matrix.h"

bool Normalise(Vector& v) {
  const float len = Length(v);
  if (!(len > 0.0f) || !std::isfinite(len)) return false;
  v = v * (1.0f / len);
  return IsFinite(v);
}

Basis Basis::Then(const Basis& next) const {
  return {next.Apply(rows[0]), next.Apply(rows[1]), next.Apply(rows[2])};
}

Basis Basis::Transposed() const {
  return {{rows[0].x, rows[1].x, rows[2].x},
          {rows[0].y, rows[1].y, rows[2].y},
          {rows[0].z, rows[1].z, rows[2].z}};
}

float Basis::Determinant() const { return Dot(rows[0], Cross(rows[1], rows[2])); }

bool Basis::Inverse(Basis& out) const {
  const float det = Determinant();
  if (det == 0.0f || !std::isfinite(det)) return false;
  // The columns of the inverse are the cross products of the rows, over the determinant.
  const Vector c0 = Cross(rows[1], rows[2]) * (1.0f / det);
  const Vector c1 = Cross(rows[2], rows[0]) * (1.0f / det);
  const Vector c2 = Cross(rows[0], rows[1]) * (1.0f / det);
  const Basis inv({c0.x, c1.x, c2.x}, {c0.y, c1.y, c2.y}, {c0.z, c1.z, c2.z});
  if (!IsFinite(inv.rows[0]) || !IsFinite(inv.rows[1]) || !IsFinite(inv.rows[2])) return false;
  out = inv;
  return true;
}

RigidTransform RigidTransform::Then(const RigidTransform& next) const {
  return {basis.Then(next.basis), next.Apply(position)};
}

bool RigidTransform::Inverse(RigidTransform& out) const {
  Basis inv;
  if (!basis.Inverse(inv)) return false;
  out = {inv, inv.Apply(position) * -1.0f};
  return true;
}

bool RigidTransform::IsIdentity() const {
  const Basis identity;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (basis.rows[i][j] != identity.rows[i][j]) return false;
    }
  }
  return position.x == 0 && position.y == 0 && position.z == 0;
}

RigidTransform RigidTransform::FromMatrix(const Matrix& m) {
  const auto& g = m.grid;
  return {
      {{g[0][0], g[0][1], -g[0][2]}, {g[1][0], g[1][1], -g[1][2]}, {-g[2][0], -g[2][1], g[2][2]}},
      {g[3][0], g[3][1], -g[3][2]}};
}
