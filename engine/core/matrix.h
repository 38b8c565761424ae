// Matrix record, quaternion conversions, projection and degree trigonometry.
//
// A Matrix is 16 floats laid out exactly as OpenGL loads them: rows 0..2 are the images of
// the x, y and z axes, row 3 is the translation, and a point is a row vector multiplied from
// the left (p' = (p, 1) * grid). Quaternions are loose floats; the functions here take them
// in one of two orders, (x, y, z, w) or (w, x, y, z), as each one's comment says.
#pragma once

#include <cstdint>
#include <memory>

// Degree trigonometry, in double precision.
double DegCos(double degrees);
double DegSin(double degrees);
double DegACos(double x);
double DegATan2(double y, double x);

struct Matrix {
  float grid[4][4];

  Matrix() { LoadIdentity(); }

  void LoadIdentity();
  std::unique_ptr<Matrix> Copy() const;
  void Overwrite(const Matrix& m);
  // Rigid inverse: transpose of the rotation and the inverse translation. Wrong with scale.
  void GetInverse(Matrix& out) const;
  // this := m * this (OpenGL: this x m).
  void Multiply(const Matrix& m);
  // this := this * m (OpenGL: m x this).
  void Multiply2(const Matrix& m);
  // Moves along the matrix's own axes.
  void Translate(float x, float y, float z);
  void Scale(float x, float y, float z);
  void RotatePitch(float angle);
  void RotateYaw(float angle);
  void RotateRoll(float angle);
  // Yaw, then pitch, then roll.
  void Rotate(float pitch, float yaw, float roll);
  // Quaternion in (x, y, z, w) order; it is not normalised first.
  void FromQuaternion(float x, float y, float z, float w);
  void ToQuat(float& x, float& y, float& z, float& w) const;
  // Point (bit 0 of w set) or direction in API coordinates: z is negated in and out.
  void TransformVec(float& x, float& y, float& z, int w) const;
  void Transpose();
  void SetTranslate(float x, float y, float z);
  // Inverse of the 3 x 3 block only; row 3 and column 3 of out are left alone.
  void GetInverse2(Matrix& out) const;
  float GetPitch() const;
  float GetYaw() const;
  float GetRoll() const;
  // Rotation taking unit direction a onto unit direction b.
  void FromToRotation(float ax, float ay, float az, float bx, float by, float bz);
};

// out = m x in in OpenGL's terms (out_r = sum_k m[k][r] * in_k).
void TransformVec4(float out[4], const Matrix& m, const float in[4]);

// World point to window coordinates; 0 (outputs untouched) when it cannot be projected.
int ProjectPoint(float x, float y, float z, const Matrix& modelview, const Matrix& projection,
                 const int32_t viewport[4], float& wx, float& wy, float& wz);
// Window point and depth 0..1 back to world coordinates, reckoned in double; 0 (outputs
// untouched) on failure: the matrices have no inverse, or the point lies in the eye's plane
// or beyond float's range.
int UnprojectPoint(float wx, float wy, float depth, const Matrix& modelview,
                   const Matrix& projection, const int32_t viewport[4], float& x, float& y,
                   float& z);
// The same with the point in double (beyond float's range it is still a point).
int UnprojectPoint(double wx, double wy, double depth, const Matrix& modelview,
                   const Matrix& projection, const int32_t viewport[4], double point[3]);

// Quaternion (x, y, z, w) of a turn by angle about an axis that is not normalised.
void AxisAngleToQuaternion(float angle, float ax, float ay, float az, float& x, float& y, float& z,
                           float& w);
// Hamilton product q1 q2, both in (x, y, z, w) order.
void MultiplyQuaternions(float x1, float y1, float z1, float w1, float x2, float y2, float z2,
                         float w2, float& x, float& y, float& z, float& w);
// out := the rotation of m with its angle multiplied by factor (translation dropped).
void ScaleRotation(Matrix& out, const Matrix& m, float factor);

// Conversions taking quaternions in (w, x, y, z) order.
class Quaternion {
 public:
  // Writes the rotation block of out (entries near 0 snapped to 0) and out[3][3] = 1.
  static void QuatToMat(float w, float x, float y, float z, Matrix& out);
  static void QuatToEuler(float w, float x, float y, float z, float& pitch, float& yaw,
                          float& roll);
  static void Slerp(float w1, float x1, float y1, float z1, float w2, float x2, float y2, float z2,
                    float& w, float& x, float& y, float& z, float t);
};
