/*
 * Implements the row-vector 4 x 4 matrix declared in the header, along with free helpers for
 * quaternions, projection and degree trigonometry. Matrix methods edit grid in place: rotations
 * turn pairs of axis rows, and Multiply and Multiply2 differ only in operand order. FromQuaternion
 * and FromToRotation fill the 3 x 3 block, then reset the affine edges. Projection and
 * unprojection use Transform4, MultiplyGrids and InvertGrid in double, then clamp or range-check
 * back to float. FromQuaternion, ScaleRotation and QuatToMat all build their blocks with
 * QuaternionBlock; QuatToMat writes its block transposed.
 */
#include "engine/core/matrix.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace {

constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;

// Writes the 3 x 3 rotation block of quaternion (x, y, z, w), in grid order.
void QuaternionBlock(float x, float y, float z, float w, float g[4][4]) {
  // Row i is the image of axis i. For the identity quaternion (0, 0, 0, 1), every off-diagonal
  // term is 0 and the diagonal is 1. Row 3 and column 3 are left for the caller.
  g[0][0] = 1 - 2 * (y * y + z * z);
  g[0][1] = 2 * (x * y + w * z);
  g[0][2] = 2 * (x * z - w * y);
  g[1][0] = 2 * (x * y - w * z);
  g[1][1] = 1 - 2 * (x * x + z * z);
  g[1][2] = 2 * (y * z + w * x);
  g[2][0] = 2 * (x * z + w * y);
  g[2][1] = 2 * (y * z - w * x);
  g[2][2] = 1 - 2 * (x * x + y * y);
}

// Clears the translation row and the fourth column to those of an affine matrix.
void ResetAffineEdges(float g[4][4]) {
  g[0][3] = g[1][3] = g[2][3] = 0;
  g[3][0] = g[3][1] = g[3][2] = 0;
  g[3][3] = 1;
}

// T is the type the sums are reckoned in. Casting each left factor to T lets float grids multiply
// in double for UnprojectPoint. Because out is written while a and b are still read, out must not
// alias either, so the Multiply methods use a temporary.
template <class T, class U>
void MultiplyGrids(const U a[4][4], const U b[4][4], T out[4][4]) {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      out[i][j] =
          T{a[i][0]} * b[0][j] + T{a[i][1]} * b[1][j] + T{a[i][2]} * b[2][j] + T{a[i][3]} * b[3][j];
    }
  }
}

// Rows r0 := c*r0 + s*r1 and r1 := c*r1 - s*r0, over columns 0..2.
void TurnRows(float g[4][4], int r0, int r1, float c, float s) {
  // Only columns 0..2 turn, so column 3 of an affine matrix stays zero. Both old values are read
  // before either is written. Example: rows 1 and 2 with c = 0, s = 1 make row 1 the old row 2 and
  // row 2 the negated old row 1.
  for (int j = 0; j < 3; ++j) {
    const float a = g[r0][j];
    const float b = g[r1][j];
    g[r0][j] = c * a + s * b;
    g[r1][j] = c * b - s * a;
  }
}

// Inverts a 4 x 4 matrix by Gauss-Jordan elimination with partial pivoting, reckoned in T.
template <class T>
bool InvertGrid(const T in[4][4], T out[4][4]) {
  // Columns 4..7 start as the identity. The row operations that reduce the left half to the
  // identity turn the right half into the inverse.
  T a[4][8];
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      a[i][j] = in[i][j];
      a[i][j + 4] = (i == j) ? T{1} : T{0};
    }
  }
  for (int col = 0; col < 4; ++col) {
    // Picking the largest magnitude in the column keeps the divisor as large as possible, which
    // limits rounding.
    int pivot = col;
    for (int r = col + 1; r < 4; ++r) {
      if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
    }
    // A zero pivot after the search means every remaining entry of the column is zero, so the
    // matrix is singular and out is not written.
    if (a[pivot][col] == T{0}) return false;
    if (pivot != col) std::swap(a[pivot], a[col]);
    const T inv = T{1} / a[col][col];
    for (int j = 0; j < 8; ++j) a[col][j] *= inv;
    for (int r = 0; r < 4; ++r) {
      if (r == col) continue;
      const T f = a[r][col];
      if (f == T{0}) continue;
      for (int j = 0; j < 8; ++j) a[r][j] -= f * a[col][j];
    }
  }
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) out[i][j] = a[i][j + 4];
  }
  return true;
}

// Vector-to-vector rotation from the reflection pair u = p - a, v = p - b (near-parallel case).
void ReflectionRotation(const float u[3], const float v[3], float g[4][4]) {
  // Writes the transpose of (I - c2 v v^T)(I - c1 u u^T), the product of the two reflections with
  // normals u and v. The c3 term is the cross term of that product. Only rows and columns 0..2 are
  // written.
  const float uu = u[0] * u[0] + u[1] * u[1] + u[2] * u[2];
  const float vv = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
  const float uv = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
  const float c1 = (uu == 0.0f) ? 10000.0f : 2.0f / uu;
  const float c2 = (vv == 0.0f) ? 10000.0f : 2.0f / vv;
  const float c3 = c1 * c2 * uv;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      g[c][r] = -c1 * u[r] * u[c] - c2 * v[r] * v[c] + c3 * v[r] * u[c];
    }
    g[r][r] += 1.0f;
  }
}

}  // namespace

// The argument is scaled to radians before the library call, or the result is scaled back to
// degrees after it, all in double.
double DegCos(double degrees) { return std::cos(degrees * kDegToRad); }
double DegSin(double degrees) { return std::sin(degrees * kDegToRad); }
double DegACos(double x) { return std::acos(x) * kRadToDeg; }
double DegATan2(double y, double x) { return std::atan2(y, x) * kRadToDeg; }

void Matrix::LoadIdentity() {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) grid[i][j] = (i == j) ? 1.0f : 0.0f;
  }
}

std::unique_ptr<Matrix> Matrix::Copy() const { return std::make_unique<Matrix>(*this); }

// memmove is correct even when m is this object.
void Matrix::Overwrite(const Matrix& m) { std::memmove(grid, m.grid, sizeof grid); }

// Transposing the block inverts a pure rotation. The new translation is minus old row 3 dotted
// with each old axis row. Example: identity axes with translation (1, 2, 3) give (-1, -2, -3). r
// starts as identity, so column 3 is 0 0 0 1, and building in r keeps out == this from corrupting
// the inputs.
void Matrix::GetInverse(Matrix& out) const {
  Matrix r;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) r.grid[i][j] = grid[j][i];
  }
  for (int j = 0; j < 3; ++j) {
    r.grid[3][j] = -(grid[3][0] * grid[j][0] + grid[3][1] * grid[j][1] + grid[3][2] * grid[j][2]);
  }
  out = r;
}

// With m first, a point goes through m and then through the old matrix. The temporary keeps &m ==
// this from reading entries that were already overwritten.
void Matrix::Multiply(const Matrix& m) {
  float r[4][4];
  MultiplyGrids(m.grid, grid, r);
  std::memcpy(grid, r, sizeof grid);
}

void Matrix::Multiply2(const Matrix& m) {
  float r[4][4];
  MultiplyGrids(grid, m.grid, r);
  std::memcpy(grid, r, sizeof grid);
}

// The step is measured along the current, possibly turned and scaled, axis rows. With identity
// rows, Translate(1, 0, 0) adds 1 to grid[3][0].
void Matrix::Translate(float x, float y, float z) {
  for (int j = 0; j < 3; ++j) grid[3][j] += x * grid[0][j] + y * grid[1][j] + z * grid[2][j];
}

// Only the axis rows are scaled; the translation row is untouched.
void Matrix::Scale(float x, float y, float z) {
  const float f[3] = {x, y, z};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) grid[i][j] *= f[i];
  }
}

void Matrix::RotatePitch(float angle) {
  TurnRows(grid, 1, 2, static_cast<float>(DegCos(angle)), static_cast<float>(DegSin(angle)));
}

void Matrix::RotateYaw(float angle) {
  // row0 := c*row0 - s*row2, row2 := c*row2 + s*row0: the same turn with s negated.
  TurnRows(grid, 0, 2, static_cast<float>(DegCos(angle)), static_cast<float>(-DegSin(angle)));
}

void Matrix::RotateRoll(float angle) {
  TurnRows(grid, 0, 1, static_cast<float>(DegCos(angle)), static_cast<float>(DegSin(angle)));
}

// Each turn acts on rows already changed by the one before, so calling them in another order gives
// a different matrix.
void Matrix::Rotate(float pitch, float yaw, float roll) {
  RotateYaw(yaw);
  RotatePitch(pitch);
  RotateRoll(roll);
}

void Matrix::FromQuaternion(float x, float y, float z, float w) {
  QuaternionBlock(x, y, z, w, grid);
  // Row 3 and column 3 become 0 0 0 1, which discards any previous translation.
  ResetAffineEdges(grid);
}

void Matrix::ToQuat(float& x, float& y, float& z, float& w) const {
  // t is one plus the trace. While t is clearly positive, w is taken from it and x, y, z from
  // differences of opposite entries. Example: the identity gives t = 4, s = 0.25, w = 1, x = y = z
  // = 0. Otherwise the branch chosen is the one whose diagonal entry is largest, keeping the
  // square root and the divisor s away from zero.
  const float t = grid[0][0] + grid[1][1] + grid[2][2] + 1;
  if (t > 0.0001f) {
    const float s = 0.5f / std::sqrt(t);
    w = 0.25f / s;
    x = (grid[1][2] - grid[2][1]) * s;
    y = (grid[2][0] - grid[0][2]) * s;
    z = (grid[0][1] - grid[1][0]) * s;
  } else if (grid[0][0] > grid[1][1] && grid[0][0] > grid[2][2]) {
    const float s = static_cast<float>(2 * std::sqrt(1.0 + grid[0][0] - grid[1][1] - grid[2][2]));
    x = s / 4;
    w = (grid[1][2] - grid[2][1]) / s;
    y = (grid[1][0] + grid[0][1]) / s;
    z = (grid[2][0] + grid[0][2]) / s;
  } else if (grid[1][1] > grid[2][2]) {
    const float s = static_cast<float>(2 * std::sqrt(1.0 + grid[1][1] - grid[0][0] - grid[2][2]));
    y = s / 4;
    w = (grid[2][0] - grid[0][2]) / s;
    x = (grid[1][0] + grid[0][1]) / s;
    z = (grid[2][1] + grid[1][2]) / s;
  } else {
    const float s = static_cast<float>(2 * std::sqrt(1.0 + grid[2][2] - grid[0][0] - grid[1][1]));
    z = s / 4;
    w = (grid[0][1] - grid[1][0]) / s;
    x = (grid[2][0] + grid[0][2]) / s;
    y = (grid[2][1] + grid[1][2]) / s;
  }
}

void Matrix::TransformVec(float& x, float& y, float& z, int w) const {
  // Only bit 0 of w counts: when it is set, the translation row is added. Every coordinate is
  // divided by the sum of column 3, which is 1 for an affine matrix.
  const float pw = (w & 1) ? 1.0f : 0.0f;
  const float nz = -z;
  const float f = 1.0f / (grid[0][3] + grid[1][3] + grid[2][3] + grid[3][3]);
  const float rx = (grid[0][0] * x + grid[1][0] * y + grid[2][0] * nz + grid[3][0] * pw) * f;
  const float ry = (grid[0][1] * x + grid[1][1] * y + grid[2][1] * nz + grid[3][1] * pw) * f;
  const float rz = -(grid[0][2] * x + grid[1][2] * y + grid[2][2] * nz + grid[3][2] * pw) * f;
  x = rx;
  y = ry;
  z = rz;
}

void Matrix::Transpose() {
  for (int i = 0; i < 4; ++i) {
    for (int j = i + 1; j < 4; ++j) std::swap(grid[i][j], grid[j][i]);
  }
}

void Matrix::SetTranslate(float x, float y, float z) {
  grid[3][0] = x;
  grid[3][1] = y;
  grid[3][2] = z;
}

void Matrix::GetInverse2(Matrix& out) const {
  // c is the adjugate of the block, with the cofactors already transposed. det is expanded along
  // row 0. Example: diag(2, 4, 8) gives c = diag(32, 16, 8), det = 64, and an inverse of diag(0.5,
  // 0.25, 0.125).
  const float(&g)[4][4] = grid;
  float c[3][3];
  c[0][0] = g[1][1] * g[2][2] - g[1][2] * g[2][1];
  c[0][1] = g[0][2] * g[2][1] - g[0][1] * g[2][2];
  c[0][2] = g[0][1] * g[1][2] - g[0][2] * g[1][1];
  c[1][0] = g[1][2] * g[2][0] - g[1][0] * g[2][2];
  c[1][1] = g[0][0] * g[2][2] - g[0][2] * g[2][0];
  c[1][2] = g[0][2] * g[1][0] - g[0][0] * g[1][2];
  c[2][0] = g[1][0] * g[2][1] - g[1][1] * g[2][0];
  c[2][1] = g[0][1] * g[2][0] - g[0][0] * g[2][1];
  c[2][2] = g[0][0] * g[1][1] - g[0][1] * g[1][0];
  const float det = g[0][0] * c[0][0] + g[0][1] * c[1][0] + g[0][2] * c[2][0];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) out.grid[i][j] = c[i][j] / det;
  }
}

float Matrix::GetPitch() const {
  // Pitch is the negated angle of row 2's y part against that row's length in the x-z plane.
  const double h = std::sqrt(double(grid[2][0]) * grid[2][0] + double(grid[2][2]) * grid[2][2]);
  return static_cast<float>(-DegATan2(grid[2][1], h));
}

float Matrix::GetYaw() const { return static_cast<float>(DegATan2(grid[2][0], grid[2][2])); }

float Matrix::GetRoll() const { return static_cast<float>(DegATan2(grid[0][1], grid[1][1])); }

void Matrix::FromToRotation(float ax, float ay, float az, float bx, float by, float bz) {
  // For unit inputs, e is the cosine between a and b. Near ±1 the cross product vanishes and 1 /
  // (1 + e) grows without bound near e = -1, so that case uses two reflections instead.
  const double e = double(ax) * bx + double(ay) * by + double(az) * bz;
  if (std::fabs(e) > 0.999999) {
    float p[3] = {0, 0, 0};
    // p is the unit axis on which a has the smallest magnitude, which keeps p - a and p - b away
    // from zero length. Example: a = (0, 1, 0) gives fy > fx with fz not above fx, so p = (0, 0,
    // 1).
    const float fx = std::fabs(ax), fy = std::fabs(ay), fz = std::fabs(az);
    if (fy > fx) {
      p[(fz > fx) ? 0 : 2] = 1;
    } else {
      p[(fz > fy) ? 1 : 2] = 1;
    }
    const float u[3] = {p[0] - ax, p[1] - ay, p[2] - az};
    const float v[3] = {p[0] - bx, p[1] - by, p[2] - bz};
    ReflectionRotation(u, v, grid);
  } else {
    // Example: a along x and b along y give e = 0, v = (0, 0, 1) and h = 1. Row 0 becomes (0, 1,
    // 0), taking x onto y.
    const float vx = ay * bz - az * by;
    const float vy = az * bx - ax * bz;
    const float vz = ax * by - ay * bx;
    const float h = static_cast<float>(1.0 / (1.0 + e));
    const float fe = static_cast<float>(e);
    grid[0][0] = fe + h * vx * vx;
    grid[1][1] = fe + h * vy * vy;
    grid[2][2] = fe + h * vz * vz;
    grid[1][0] = h * vx * vy - vz;
    grid[0][1] = h * vx * vy + vz;
    grid[2][0] = h * vx * vz + vy;
    grid[0][2] = h * vx * vz - vy;
    grid[2][1] = h * vy * vz - vx;
    grid[1][2] = h * vy * vz + vx;
  }
  ResetAffineEdges(grid);
}

namespace {

// out = m x in in OpenGL's terms, reckoned in V (double keeps a point far out, or one near
// the eye's plane, a number).
template <class V>
void Transform4(V out[4], const Matrix& m, const V in[4]) {
  // Entry r of the result is the dot product of column r of m with in, so row 3 of m multiplies
  // in[3]. The temporary allows out to be the same array as in.
  V r[4];
  for (int row = 0; row < 4; ++row) {
    r[row] = m.grid[0][row] * in[0] + m.grid[1][row] * in[1] + m.grid[2][row] * in[2] +
             m.grid[3][row] * in[3];
  }
  std::memcpy(out, r, sizeof r);
}

}  // namespace

void TransformVec4(float out[4], const Matrix& m, const float in[4]) { Transform4(out, m, in); }

namespace {

// A window coordinate as a float: held to float's range.
float WindowFloat(double v) {
  // Clamping to ±float max turns an infinite or too-large double into the nearest float extreme
  // instead of an out-of-range cast.
  constexpr double kMost = std::numeric_limits<float>::max();
  return static_cast<float>(std::clamp(v, -kMost, kMost));
}

}  // namespace

int ProjectPoint(float x, float y, float z, const Matrix& modelview, const Matrix& projection,
                 const int32_t viewport[4], float& wx, float& wy, float& wz) {
  // With w = 1 the point takes the modelview translation. Dividing by v[3] turns the clip-space
  // result into normalized device coordinates.
  const double in[4] = {x, y, z, 1};
  double eye[4];
  double v[4];
  Transform4(eye, modelview, in);
  Transform4(v, projection, eye);
  const double nx = v[0] / v[3], ny = v[1] / v[3], nz = v[2] / v[3];
  // The eye's own plane (w = 0), and places beyond reckoning, have no window point.
  if (v[3] == 0 || std::isnan(nx) || std::isnan(ny) || std::isnan(nz)) return 0;
  // Device -1..1 spans the viewport, and depth -1..1 maps to 0..1. Example: viewport (0, 0, 640,
  // 480) with nx = 0 gives wx = 320.
  wx = WindowFloat(viewport[0] + viewport[2] * (nx + 1) / 2);
  wy = WindowFloat(viewport[1] + viewport[3] * (ny + 1) / 2);
  wz = WindowFloat((nz + 1) / 2);
  return 1;
}

int UnprojectPoint(double wx, double wy, double depth, const Matrix& modelview,
                   const Matrix& projection, const int32_t viewport[4], double point[3]) {
  // A zero-size viewport would divide by zero in the window-to-device mapping below.
  if (viewport[2] == 0 || viewport[3] == 0) return 0;
  // projection x modelview in OpenGL's terms is modelview * projection as grids.
  double both[4][4], inverse[4][4];
  MultiplyGrids(modelview.grid, projection.grid, both);
  if (!InvertGrid(both, inverse)) return 0;
  const double in[4] = {2 * (wx - viewport[0]) / viewport[2] - 1,
                        2 * (wy - viewport[1]) / viewport[3] - 1, 2 * depth - 1, 1};
  double out[4];
  for (int row = 0; row < 4; ++row) {
    out[row] = inverse[0][row] * in[0] + inverse[1][row] * in[1] + inverse[2][row] * in[2] +
               inverse[3][row] * in[3];
  }
  // The eye's own plane (w = 0), and places beyond reckoning, have no world point.
  double result[3];
  for (int k = 0; k < 3; ++k) {
    // If any quotient is not finite, the call fails with point untouched, since result is copied
    // only after all three coordinates pass.
    result[k] = out[k] / out[3];
    if (!std::isfinite(result[k])) return 0;
  }
  std::copy(result, result + 3, point);
  return 1;
}

int UnprojectPoint(float wx, float wy, float depth, const Matrix& modelview,
                   const Matrix& projection, const int32_t viewport[4], float& x, float& y,
                   float& z) {
  double point[3];
  if (!UnprojectPoint(double{wx}, double{wy}, double{depth}, modelview, projection, viewport,
                      point)) {
    return 0;
  }
  constexpr double kMost = std::numeric_limits<float>::max();
  // Coordinates that would overflow float are refused rather than cast to infinity.
  if (std::fabs(point[0]) > kMost || std::fabs(point[1]) > kMost || std::fabs(point[2]) > kMost)
    return 0;
  x = static_cast<float>(point[0]);
  y = static_cast<float>(point[1]);
  z = static_cast<float>(point[2]);
  return 1;
}

void AxisAngleToQuaternion(float angle, float ax, float ay, float az, float& x, float& y, float& z,
                           float& w) {
  // The quaternion holds half the angle. Example: 180 about (0, 0, 1) gives w ≈ 0 and z = 1.
  const float s = static_cast<float>(DegSin(angle / 2.0));
  w = static_cast<float>(DegCos(angle / 2.0));
  x = ax * s;
  y = ay * s;
  z = az * s;
}

void MultiplyQuaternions(float x1, float y1, float z1, float w1, float x2, float y2, float z2,
                         float w2, float& x, float& y, float& z, float& w) {
  // Results go into locals first, so the outputs may alias any input.
  const float rw = w1 * w2 - x1 * x2 - y1 * y2 - z1 * z2;
  const float rx = w1 * x2 + x1 * w2 + y1 * z2 - z1 * y2;
  const float ry = w1 * y2 - x1 * z2 + y1 * w2 + z1 * x2;
  const float rz = w1 * z2 + x1 * y2 - y1 * x2 + z1 * w2;
  x = rx;
  y = ry;
  z = rz;
  w = rw;
}

void ScaleRotation(Matrix& out, const Matrix& m, float factor) {
  float x, y, z, w;
  m.ToQuat(x, y, z, w);
  // A zero or NaN w copies m into out unchanged, translation included.
  if (w == 0.0f || std::isnan(w)) {
    out = m;
    return;
  }
  if (w > 1.0f) {
    const float n = x * x + y * y + z * z + w * w;
    if (n != 0.0f) {
      const float k = 1.0f / n;
      x *= k;
      y *= k;
      z *= k;
      w *= k;
    }
  }
  // theta is the full turn in degrees, and the axis is rescaled to unit length unless len is below
  // 0.001. Example: w = cos 30 (a 60-degree turn) with factor 0.5 gives half = 15, a 30-degree
  // turn about the same axis.
  const double theta = 2 * DegACos(w);
  const double half = factor * theta / 2;
  const float len = std::sqrt(1.0f - w * w);
  if (len >= 0.001f) {
    x /= len;
    y /= len;
    z /= len;
  }
  const float s = static_cast<float>(DegSin(half));
  // out starts as the identity, so its translation and column 3 are cleared before the block is
  // written.
  out.LoadIdentity();
  QuaternionBlock(x * s, y * s, z * s, static_cast<float>(DegCos(half)), out.grid);
}

void Quaternion::QuatToMat(float w, float x, float y, float z, Matrix& out) {
  float g[4][4];
  QuaternionBlock(x, y, z, w, g);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      const float v = g[j][i];  // the transpose of the FromQuaternion block
      // Entries within 0.0001 of zero become exactly 0. Out's row 3 and column 3 are not written
      // apart from [3][3].
      out.grid[i][j] = (v > -0.0001f && v < 0.0001f) ? 0.0f : v;
    }
  }
  out.grid[3][3] = 1;
}

void Quaternion::QuatToEuler(float w, float x, float y, float z, float& pitch, float& yaw,
                             float& roll) {
  Matrix g;
  QuatToMat(w, x, y, z, g);
  const float(&m)[4][4] = g.grid;
  // Uses the same formulas as GetPitch, GetYaw and GetRoll, except pitch is not negated, applied
  // to the block that QuatToMat builds.
  const double h = std::sqrt(double(m[2][0]) * m[2][0] + double(m[2][2]) * m[2][2]);
  pitch = static_cast<float>(DegATan2(m[2][1], h));
  yaw = static_cast<float>(DegATan2(m[2][0], m[2][2]));
  roll = static_cast<float>(DegATan2(m[0][1], m[1][1]));
}

void Quaternion::Slerp(float w1, float x1, float y1, float z1, float w2, float x2, float y2,
                       float z2, float& w, float& x, float& y, float& z, float t) {
  // When every component is within 0.001, the first input is returned unchanged. This avoids
  // dividing by a sine near zero below.
  if (std::fabs(w1 - w2) < 0.001f && std::fabs(x1 - x2) < 0.001f && std::fabs(y1 - y2) < 0.001f &&
      std::fabs(z1 - z2) < 0.001f) {
    w = w1;
    x = x1;
    y = y1;
    z = z1;
    return;
  }
  float d = w1 * w2 + x1 * x2 + y1 * y2 + z1 * z2;
  // q and -q give the same rotation, so flipping q2 when the dot product is not positive takes the
  // shorter arc.
  if (d <= 0) {
    d = -d;
    w2 = -w2;
    x2 = -x2;
    y2 = -y2;
    z2 = -z2;
  }
  float k1, k2;
  // Close to parallel, sin theta is tiny, so linear weights replace the spherical ones. Example: t
  // = 0.5 and theta = 90 give k1 = k2 ≈ 0.707.
  if (d < 0.9999f) {
    const double theta = DegACos(d);
    const double st = DegSin(theta);
    k1 = static_cast<float>(DegSin((1 - t) * theta) / st);
    k2 = static_cast<float>(DegSin(t * theta) / st);
  } else {
    k1 = 1 - t;
    k2 = t;
  }
  w = k1 * w1 + k2 * w2;
  x = k1 * x1 + k2 * x2;
  y = k1 * y1 + k2 * y2;
  z = k1 * z1 + k2 * z2;
}
