// SweepState: one move of one ellipsoid, leg by leg, with its sliding response; and the
// engine-wide results of the last hit and the last finished sweep.
//
// An ellipsoid of horizontal radius rx and vertical radius ry is swept as a sphere of
// radius rx in a space whose y is scaled by rx / ry. One move: make the state; repeat
// { a fresh SweepHit; Collide with every target; stop when none was hit; Respond, stop on
// 0 }; Finish.
#pragma once

#include "engine/spatial/collision_math.h"

class CollisionTree;
class SweepHit;

class SweepState {
 public:
  // Fields in their documented order.
  Vector dest;           // of the current leg, y scaled
  Vector start;          // of the current leg, y scaled
  Vector radii;          // the mover's (x, y, z); only x and y are used
  Vector first_start;    // unscaled
  RigidTransform space;  // world into sweep space: y scaled by y_scale
  float radius = 0;      // of the swept sphere: radii.x
  float inv_y_scale = 1;
  float y_scale = 1;
  int plane_count = 0;
  float planes[2][4] = {};  // sliding planes (nx, ny, nz, d): in front when n.X + d >= 0
  Ray ray;                  // the current leg: start to dest
  Vector first_dir;
  float length_left = 0;                                    // length of the move still allowed
  float flat_length_left = 0;                               // horizontal length still allowed
  int hits = 0;                                             // responses made so far
  float target_radius = 1;                                  // of a sphere target
  Vector target_box_min{1, 1, 1}, target_box_max{1, 1, 1};  // of a box target, its frame

  // A move from start to destination. A radius of 0 or less on either axis sweeps without
  // y scaling, so that no ratio divides by zero.
  SweepState(const Vector& destination, const Vector& start_point, const Vector& mover_radii);

  void SetRadiusAndBox(float target_r, float min_x, float min_y, float min_z, float max_x,
                       float max_y, float max_z);
  // Tests one target, carried into the ray's space by transform; 1 when it was hit (the
  // hit record now holds it, and the last-hit normal, time, surface and triangle too).
  int Collide(SweepHit& hit, const RigidTransform& transform, const CollisionTree* tree,
              int method);
  // Answers the leg's hit: 1 when the move goes on with a new leg, 0 when it ends.
  int Respond(const SweepHit& hit, int response);
  // 0 when nothing was hit (nothing written); else 1 with the final position in the
  // last-sweep results. A move of ten hits, or one caught in a crease, ends where it began.
  int Finish();

  static constexpr int kMaxHits = 10;

 private:
  // The end of a move without another rule: it stays where the leg starts.
  int End();
  // The destination of a slide along the plane (n, k) from the leg's old destination;
  // false when the move ends instead.
  bool SlideDestination(const Vector& n, float k, const Vector& projected);
  // The point of the crease of plane (n, k) with the held plane (q, e) nearest the old
  // destination; false when the two are too nearly parallel.
  bool CreaseDestination(const Vector& n, float k, const Vector& q, float e);
  bool LimitSlide(Vector& v, int response) const;
};

// One test of a pick (no response): as Ray::HitTest, and on a hit also every last-hit
// result, the contact point taken with the ray and radius given.
int CollideAndRecord(const SweepState& state, const Ray& ray, float radius, SweepHit& hit,
                     const RigidTransform& transform, const CollisionTree* tree, int method);

// The engine-wide results: the last hit and the last finished sweep anywhere in the
// engine, kept until the next.
struct SweepResults {
  static float sweep_x, sweep_y, sweep_z;  // final position, world units
  static float hit_x, hit_y, hit_z;        // contact point: centre at contact - normal * radius
  static float hit_nx, hit_ny, hit_nz;
  static float hit_time;
  static int hit_surface, hit_triangle;

  // The normal, time, surface and triangle of an accepted hit.
  static void RecordHit(const SweepHit& hit);
};

inline float LastSweepX() { return SweepResults::sweep_x; }
inline float LastSweepY() { return SweepResults::sweep_y; }
inline float LastSweepZ() { return SweepResults::sweep_z; }
inline float LastHitX() { return SweepResults::hit_x; }
inline float LastHitY() { return SweepResults::hit_y; }
inline float LastHitZ() { return SweepResults::hit_z; }
inline float LastHitNX() { return SweepResults::hit_nx; }
inline float LastHitNY() { return SweepResults::hit_ny; }
inline float LastHitNZ() { return SweepResults::hit_nz; }
inline float LastHitTime() { return SweepResults::hit_time; }
inline int LastHitSurface() { return SweepResults::hit_surface; }
inline int LastHitTriangle() { return SweepResults::hit_triangle; }
