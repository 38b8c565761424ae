// SweepHit: the nearest hit of one swept sphere, and the exact sweep tests that feed it.
//
// Every test compares against and updates the one record, so a sequence of tests keeps the
// nearest hit. A hit is accepted only while the sphere moves against its normal and does
// not start more than 0.001 behind the contact. Degenerate geometry (zero-area triangles,
// zero-length edges, flat boxes, a motionless sphere) is turned away, so a stored hit is
// always finite.
#pragma once

#include "engine/spatial/collision_math.h"

class SweepHit {
 public:
  float time = 1.0f;             // of the nearest accepted hit along the ray
  float nx = 0, ny = 0, nz = 0;  // its unit normal, from the obstacle towards the mover
  int surface = 0;               // surface tag of the last polygon hit
  int triangle = 0;              // triangle number of the last polygon hit

  Vector Normal() const { return {nx, ny, nz}; }

  // 1 when accepted (t and n stored), else 0. The caller has made sure t is no later than
  // time.
  int Update(const Ray& ray, float t, const Vector& n);

  // Each returns 1 when it updated the record, else 0.
  int SphereTest(const Ray& ray, float radius, const Vector& centre, float centre_radius);
  // Only the front face, whose normal is (p1 - p0) x (p2 - p0), collides; its edges also
  // stop a sphere that runs into them sideways from in front of the plane.
  int TriangleTest(const Ray& ray, float radius, const Vector& p0, const Vector& p1,
                   const Vector& p2);
  // The edge a -> b with its start corner; face_normal and side_normal frame it.
  int EdgeTest(const Vector& a, const Vector& b, const Vector& face_normal,
               const Vector& side_normal, const Ray& ray, float radius);
  // A box in its own frame, given by two opposite corners.
  int BoxTest(const Ray& ray, float radius, const Vector& box_min, const Vector& box_max);

 private:
  // The time at which the centre is radius in front of the face plane (n, p); false when
  // the ray does not move against the face or the time is later than the nearest hit.
  bool FaceTime(const Ray& ray, float radius, const Vector& n, const Vector& p, float& t) const;
  // True when no edge of a triangle whose plane the sphere meets at time t, with its centre
  // c at least `outside` beyond the triangle, can be met before the nearest hit so far.
  bool EdgesOutOfReach(const Ray& ray, float radius, const Vector& n, const Vector& c,
                       float outside, float t) const;
  // The edges of a triangle of normal n that the ray does not move against.
  int SideEdgesTest(const Ray& ray, float radius, const Vector& p0, const Vector& p1,
                    const Vector& p2, const Vector& n);
};

// The smaller root of a t^2 + b t + c in double precision, rounded to single; false without
// a real root or with a degenerate quadratic.
bool SmallerRoot(double a, double b, double c, float& t);
