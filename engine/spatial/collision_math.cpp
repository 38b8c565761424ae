/*
 * Carries out the arithmetic of Basis and RigidTransform: composing two, inverting one in double
 * precision, testing for the identity, and turning a world matrix into API orientation. Inverse is
 * the only step that can fail, and a transform's inverse rests on its basis's.
 */
#include "engine/spatial/collision_math.h"

#include "engine/core/matrix.h"

namespace {

constexpr double kFlat = 1e-6;

}  // namespace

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
  // In double precision: the adjugate of a nearly flat basis loses everything in single.
  double m[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) m[i][j] = rows[i][j];
  }
  const auto cofactor = [&m](int i, int j) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
    return m[i1][j1] * m[i2][j2] - m[i1][j2] * m[i2][j1];
  };
  const double det = m[0][0] * cofactor(0, 0) + m[0][1] * cofactor(0, 1) + m[0][2] * cofactor(0, 2);
  // A basis that flattens space to within a millionth of its own size has no usable inverse.
  const double size = static_cast<double>(Length(rows[0])) * Length(rows[1]) * Length(rows[2]);
  // The test is relative to the rows' size. Unit rows with a determinant of 1e-7 fail, since 1e-7
  // is not above 1e-6 * 1. A NaN determinant fails the first comparison.
  if (!(std::fabs(det) > kFlat * size) || !std::isfinite(det)) return false;
  Basis inv;
  for (int i = 0; i < 3; ++i) {
    // The indices are swapped because the adjugate is the transpose of the cofactor matrix.
    for (int j = 0; j < 3; ++j) inv.rows[i][j] = static_cast<float>(cofactor(j, i) / det);
  }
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
  // From p = q * basis + position follows q = p * inv - position * inv.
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

// Row 2 and column 2 are both negated, so g[2][2] is negated twice and kept.
RigidTransform RigidTransform::FromMatrix(const Matrix& m) {
  const auto& g = m.grid;
  return {
      {{g[0][0], g[0][1], -g[0][2]}, {g[1][0], g[1][1], -g[1][2]}, {-g[2][0], -g[2][1], g[2][2]}},
      {g[3][0], g[3][1], -g[3][2]}};
}
