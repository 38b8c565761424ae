/*
 * Sweeps a sphere through targets one leg at a time and keeps the engine-wide results. Collide
 * carries each target into the y-scaled sweep space and dispatches through Ray::HitTest to a
 * polygon tree, a sphere or a box, copying any hit into SweepResults. Respond records the unscaled
 * contact, backs the leg's start off the contact plane, and picks the next destination: a slide
 * along the plane, or along the crease it makes with a held plane. Finish writes the unscaled end
 * point. Every hit, in every sweep or pick, overwrites the shared SweepResults statics.
 */
#include "engine/spatial/sweep_state.h"

#include <cmath>

#include "engine/core/codes.h"
#include "engine/spatial/collision_tree.h"
#include "engine/spatial/sweep_hit.h"

// Zero at compile time; each value holds until the next RecordHit, contact or Finish writes it.
constinit float SweepResults::sweep_x = 0, SweepResults::sweep_y = 0, SweepResults::sweep_z = 0;
constinit float SweepResults::hit_x = 0, SweepResults::hit_y = 0, SweepResults::hit_z = 0;
constinit float SweepResults::hit_nx = 0, SweepResults::hit_ny = 0, SweepResults::hit_nz = 0;
constinit float SweepResults::hit_time = 0;
constinit int SweepResults::hit_surface = 0, SweepResults::hit_triangle = 0;

namespace {

// The slide plane sits this far out from the contact, so the next leg starts clear of it.
constexpr float kSkin = 0.001f;
// Two sliding planes whose normals agree this closely make a crease the move cannot follow.
constexpr float kParallelCosine = 0.999999f;
// LimitSlide ends the move when a slide, measured in full or across the ground, is no longer than
// this.
constexpr float kShortest = 1e-6f;

// Only the contact point is written, as given: Respond unscales its y first, CollideAndRecord does
// not.
void RecordContact(const Vector& p) {
  SweepResults::hit_x = p.x, SweepResults::hit_y = p.y, SweepResults::hit_z = p.z;
}

// A box target: the ray is carried into the box's frame without its scale.
int BoxHitTest(const Ray& ray, float radius, const RigidTransform& transform, SweepHit& hit,
               const SweepState& state) {
  // Normalising each row strips the transform's scale, so the box is tested at the size
  // SetRadiusAndBox gave it.
  Basis unit = transform.basis;
  for (Vector& row : unit.rows) {
    // If Normalise fails on any row, the box counts as missed.
    if (!Normalise(row)) return 0;
  }
  // The transpose of the normalised rows serves as the inverse rotation.
  const Basis inverse = unit.Transposed();
  // World into box frame: rotate, then subtract the rotated position.
  const RigidTransform to_box(inverse, inverse.Apply(transform.position) * -1.0f);
  const Vector origin = to_box.Apply(ray.origin);
  // The direction is the difference of the two mapped ends, so translation cancels and time 1 is
  // still the leg's end.
  const Ray local(origin, to_box.Apply(ray.At(1.0f)) - origin);
  if (!hit.BoxTest(local, radius, state.target_box_min, state.target_box_max)) return 0;
  // The box-frame normal is rotated back into the ray's space.
  const Vector n = unit.Apply(hit.Normal());
  hit.nx = n.x, hit.ny = n.y, hit.nz = n.z;
  return 1;
}

}  // namespace

// The contact point is not touched here; callers record it separately.
void SweepResults::RecordHit(const SweepHit& hit) {
  hit_nx = hit.nx, hit_ny = hit.ny, hit_nz = hit.nz;
  hit_time = hit.time;
  hit_surface = hit.surface;
  hit_triangle = hit.triangle;
}

// Returns 0 for an unknown method or for a polygon target with no tree. Sphere and box targets
// take their size from state.
int Ray::HitTest(const Ray& ray, float radius, const RigidTransform& transform,
                 const CollisionTree* tree, int method, SweepHit& hit, const SweepState& state) {
  switch (method) {
    case COLLIDE_POLYGON: return tree ? tree->Query(ray, radius, transform, hit) : 0;
    case COLLIDE_SPHERE:
      return hit.SphereTest(ray, radius, transform.position, state.target_radius);
    case COLLIDE_BOX: return BoxHitTest(ray, radius, transform, hit, state);
    default: return 0;
  }
}

SweepState::SweepState(const Vector& destination, const Vector& start_point,
                       const Vector& mover_radii)
    : dest(destination),
      start(start_point),
      radii(mover_radii),
      first_start(start_point),
      radius(mover_radii.x) {
  // Scaling applies only when the radii differ and both are positive. For radii (2, 1), s = 2: the
  // y of start and dest is doubled, and the ellipsoid becomes a sphere of radius 2.
  if (radii.x != radii.y && radii.x > 0 && radii.y > 0) {
    const float s = radii.x / radii.y;
    // Rejects a ratio that overflows or vanishes, such as 1e30 / 1e-30.
    if (s > 0 && std::isfinite(s) && std::isfinite(1 / s)) {
      y_scale = s;
      inv_y_scale = 1 / s;
      space.basis.rows[1].y = s;
      start.y *= s;
      dest.y *= s;
    }
  }
  // The direction is not normalised, so hit times run 0 at start to 1 at dest.
  ray = Ray(start, dest - start);
  first_dir = ray.direction;
  length_left = Length(first_dir);
  // Horizontal length, unaffected by the y scaling.
  flat_length_left = std::sqrt(first_dir.x * first_dir.x + first_dir.z * first_dir.z);
}

void SweepState::SetRadiusAndBox(float target_r, float min_x, float min_y, float min_z, float max_x,
                                 float max_y, float max_z) {
  target_radius = target_r;
  target_box_min = {min_x, min_y, min_z};
  target_box_max = {max_x, max_y, max_z};
}

int SweepState::Collide(SweepHit& hit, const RigidTransform& transform, const CollisionTree* tree,
                        int method) {
  // Targets are tested in the scaled space, where the mover is a sphere.
  const RigidTransform scaled = y_scale != 1.0f ? transform.Then(space) : transform;
  if (!Ray::HitTest(ray, radius, scaled, tree, method, hit, *this)) return 0;
  SweepResults::RecordHit(hit);
  return 1;
}

// Putting dest at start makes Finish report where the leg was halted. The 0 lets callers return it
// as the end of the move.
int SweepState::End() {
  dest = start;
  return 0;
}

// Plane n is n.X = k; the held plane q is q.X + e = 0.
bool SweepState::CreaseDestination(const Vector& n, float k, const Vector& q, float e) {
  const double agree = std::fabs(static_cast<double>(q.x) * n.x + static_cast<double>(q.y) * n.y +
                                 static_cast<double>(q.z) * n.z);
  Vector u = Cross(n, q);
  // Normals this close give no usable crease line, and a zero cross product cannot be normalised.
  if (agree >= static_cast<double>(kParallelCosine) || !Normalise(u)) return false;
  // The point of the new plane reached inside the old one, then along the crease line u.
  const Vector x0 = n * k;
  const Vector w = Cross(n, u);
  const float qw = Dot(q, w);
  if (qw == 0.0f) return false;
  // Step from x0 along w, which lies in plane n, by t = -(q.x0 + e) / q.w, so that x1 lies on both
  // planes.
  const Vector x1 = x0 + w * (-(Dot(q, x0) + e) / qw);
  // Projects the old destination onto the crease line through x1.
  dest = x1 + u * Dot(dest - x1, u);
  return true;
}

bool SweepState::SlideDestination(const Vector& n, float k, const Vector& projected) {
  const Vector q(planes[0][0], planes[0][1], planes[0][2]);
  const float e = planes[0][3];
  // A held plane is passed when the projected point lies on or in front of it.
  const bool before_first = plane_count == 0 || Dot(q, projected) + e >= 0;
  const Vector q1(planes[1][0], planes[1][1], planes[1][2]);
  const bool before_second = plane_count < 2 || Dot(q1, projected) + planes[1][3] >= 0;
  if (before_first && before_second) {
    dest = projected;
    // A slide clear of every held plane forgets them; Respond then holds only the new plane.
    plane_count = 0;
    return true;
  }
  if (plane_count == 2) return false;
  // Only held plane 0 is used for the crease.
  if (CreaseDestination(n, k, q, e)) return true;
  hits = kMaxHits;  // caught between two planes: the move is undone
  return false;
}

// RESPONSE_SLIDE caps the full length: a slide of 5 with length_left 2 is scaled by 0.4.
// RESPONSE_SLIDE_LIMITED caps the horizontal length instead. Other responses pass v unchanged.
bool SweepState::LimitSlide(Vector& v, int response) const {
  if (response == RESPONSE_SLIDE) {
    const float len = Length(v);
    if (len <= kShortest) return false;
    if (len > length_left) v = v * (length_left / len);
  } else if (response == RESPONSE_SLIDE_LIMITED) {
    const float h = std::sqrt(v.x * v.x + v.z * v.z);
    if (h <= kShortest) return false;
    if (h > flat_length_left) v = v * (flat_length_left / h);
  }
  return true;
}

int SweepState::Respond(const SweepHit& hit, int response) {
  // Counted first, so the kMaxHits-th hit ends the move.
  ++hits;
  const Vector d = ray.direction, n = hit.Normal();
  const Vector centre = ray.At(hit.time);
  // The contact is in scaled space; only its y needs unscaling.
  Vector contact = centre - n * radius;
  contact.y *= inv_y_scale;
  RecordContact(contact);
  if (hits >= kMaxHits) return End();
  // The plane through the centre at contact, moved out along the normal.
  const float k = Dot(n, centre) + kSkin;
  // Where the centre is on that plane: (k - n.o) / (n.d), without the cancellation of the
  // large terms.
  const double along = static_cast<double>(n.x) * d.x + static_cast<double>(n.y) * d.y +
                       static_cast<double>(n.z) * d.z;
  // along = n.d is negative while moving into the plane, so back falls just before the hit time.
  // With time 0.5 and along -0.1, back = 0.5 - 0.01 = 0.49.
  const auto back = static_cast<float>(hit.time + kSkin / along);
  if (back > 0) {
    start = ray.At(back);
    // The allowances shrink by the part of the leg still unused: 1 - 0.49 = 0.51.
    length_left *= 1 - back;
    flat_length_left *= 1 - back;
  }
  if (response == RESPONSE_STOP) return End();
  // The old destination dropped onto plane n.X = k along n.
  if (!SlideDestination(n, k, dest - n * (Dot(n, dest) - k))) return End();
  Vector v = dest - start;
  // Never slide backwards.
  if (Dot(v, first_dir) <= 0) return End();
  if (!LimitSlide(v, response)) return End();
  ray = Ray(start, v);
  dest = start + v;
  // plane_count is 0 or 1 here, since a clear slide resets it and a full pair ends the move first.
  float* plane = planes[plane_count];
  // d = -k, so n.X + d >= 0 is the front side.
  plane[0] = n.x, plane[1] = n.y, plane[2] = n.z, plane[3] = -k;
  ++plane_count;
  return 1;
}

int SweepState::Finish() {
  if (hits == 0) return 0;
  // first_start is stored unscaled; dest needs its y unscaled.
  Vector final_pos = hits >= kMaxHits ? first_start : Vector(dest.x, dest.y * inv_y_scale, dest.z);
  // A non-finite result falls back to the start of the move.
  if (!IsFinite(final_pos)) final_pos = first_start;
  SweepResults::sweep_x = final_pos.x;
  SweepResults::sweep_y = final_pos.y;
  SweepResults::sweep_z = final_pos.z;
  return 1;
}

// Unlike Collide, the transform is not y-scaled and the contact is recorded in the ray's own
// space.
int CollideAndRecord(const SweepState& state, const Ray& ray, float radius, SweepHit& hit,
                     const RigidTransform& transform, const CollisionTree* tree, int method) {
  if (!Ray::HitTest(ray, radius, transform, tree, method, hit, state)) return 0;
  SweepResults::RecordHit(hit);
  RecordContact(ray.At(hit.time) - hit.Normal() * radius);
  return 1;
}
