// The value types of the collision code: Vector, Ray, Basis and RigidTransform.
//
// Plain records copied by value. Points are row vectors: a vector v maps through a basis
// as v.x * row0 + v.y * row1 + v.z * row2, and a point through a transform as
// p * basis + position. Collision code works in API orientation (left-handed, z as the
// application gives it).
#pragma once

#include <cmath>

class CollisionTree;
class SweepHit;
class SweepState;
struct Matrix;
struct RigidTransform;

struct Vector {
  float x = 0, y = 0, z = 0;

  constexpr Vector() = default;
  constexpr Vector(float vx, float vy, float vz) : x(vx), y(vy), z(vz) {}
  void Set(float vx, float vy, float vz) { x = vx, y = vy, z = vz; }

  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
};

inline Vector operator+(const Vector& a, const Vector& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vector operator-(const Vector& a, const Vector& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vector operator*(const Vector& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vector operator*(float s, const Vector& a) { return a * s; }
inline float Dot(const Vector& a, const Vector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vector Cross(const Vector& a, const Vector& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(const Vector& a) { return std::sqrt(Dot(a, a)); }
inline bool IsFinite(const Vector& a) {
  return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z);
}
// Scales v to unit length; false (v untouched) when it has no direction (zero, or not
// finite), which is how degenerate geometry is turned away before it can make a NaN.
inline bool Normalise(Vector& v) {
  const float len = Length(v);
  if (!(len > 0.0f) || !std::isfinite(len)) return false;
  const Vector unit = v * (1.0f / len);
  if (!IsFinite(unit)) return false;
  v = unit;
  return true;
}

struct Ray {
  Vector origin;
  Vector direction;  // the ray covers origin + t * direction for t in 0..1

  constexpr Ray() = default;
  constexpr Ray(const Vector& o, const Vector& d) : origin(o), direction(d) {}
  void Set(const Vector& o, const Vector& d) { origin = o, direction = d; }
  Vector At(float t) const { return origin + direction * t; }

  // The method dispatch of one target (1 sphere, 2 polygons, 3 box); defined with the sweep.
  static int HitTest(const Ray& ray, float radius, const RigidTransform& transform,
                     const CollisionTree* tree, int method, SweepHit& hit, const SweepState& state);
};

struct Basis {
  Vector rows[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // images of the x, y and z axes

  constexpr Basis() = default;
  constexpr Basis(const Vector& r0, const Vector& r1, const Vector& r2) : rows{r0, r1, r2} {}
  void Set(const Vector& r0, const Vector& r1, const Vector& r2) {
    rows[0] = r0, rows[1] = r1, rows[2] = r2;
  }

  Vector Apply(const Vector& v) const { return rows[0] * v.x + rows[1] * v.y + rows[2] * v.z; }
  // this followed by next: v * this * next.
  Basis Then(const Basis& next) const;
  Basis Transposed() const;
  float Determinant() const;
  // The adjugate over the determinant; false (out untouched) when the basis is singular,
  // or so nearly that it flattens space to within a millionth of its size.
  bool Inverse(Basis& out) const;
};

struct RigidTransform {
  Basis basis;
  Vector position;

  constexpr RigidTransform() = default;
  constexpr RigidTransform(const Basis& b, const Vector& p) : basis(b), position(p) {}
  void Set(const Basis& b, const Vector& p) { basis = b, position = p; }

  Vector Apply(const Vector& p) const { return basis.Apply(p) + position; }
  // this followed by next.
  RigidTransform Then(const RigidTransform& next) const;
  // False (out untouched) when the basis is singular.
  bool Inverse(RigidTransform& out) const;
  bool IsIdentity() const;

  // An entity's world matrix as the sweeps take it: OpenGL's matrix turned into API
  // orientation (z negated on the way in and out).
  static RigidTransform FromMatrix(const Matrix& m);
};
