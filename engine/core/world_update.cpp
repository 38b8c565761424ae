// The world update and the per-mesh animation step it runs.
#include <cmath>

#include "engine/core/anim/animation.h"
#include "engine/core/anim_time.h"
#include "engine/core/global.h"
#include "engine/core/mesh.h"
#include "engine/core/subsystems.h"

namespace {

// Returns true when the transition took this step.
bool StepTransition(Mesh* mesh, int first, int last) {
  if (mesh->anim_trans <= 0) return false;
  const int n = --mesh->anim_trans;
  const auto start = static_cast<float>(StartFrame(mesh->anim_speed, first, last));
  if (n == 1) {
    mesh->anim_time = 1.0f;
    Animation::AnimateMesh2(mesh, 1.0f, first, last);
    mesh->anim_time = start;
    return true;
  }
  if (n >= 2) {
    mesh->anim_time += (1.0f - mesh->anim_time) / static_cast<float>(n);
    Animation::AnimateMesh2(mesh, mesh->anim_time, first, last);
    return true;
  }
  // A transition of one step ends here: play on from the sequence's start frame, not from
  // the blend factor.
  mesh->anim_time = start;
  return false;
}

// Ping-pong turns at whichever end the time would pass, in either direction of play.
void StepPingPong(Mesh* mesh, float step, float first, float last) {
  const auto inside = [first, last](float t) { return t >= first && t <= last; };
  if (mesh->anim_dir == 1) {
    const float t = mesh->anim_time + step;
    if (inside(t)) {
      mesh->anim_time = t;
      return;
    }
    mesh->anim_dir = -1;
  }
  if (mesh->anim_dir == -1) {
    const float t = mesh->anim_time - step;
    if (inside(t)) {
      mesh->anim_time = t;
    } else {
      mesh->anim_dir = 1;
    }
  }
}

// Each mode keeps the time within first..last, whichever way and however far a step goes.
void AdvanceTime(Mesh* mesh, int first, int last) {
  float step = mesh->anim_speed * Global::anim_speed;
  if (std::isnan(step)) step = 0;  // a speed that is not a number holds the frame
  const float lo = static_cast<float>(first), hi = static_cast<float>(last);
  const int mode = mesh->anim_mode;
  if (mode == ANIM_STOPPED) {
    mesh->anim_update = 0;
    return;
  }
  if (mode != ANIM_LOOP && mode != ANIM_PING_PONG && mode != ANIM_ONE_SHOT) return;
  // A time set from outside the sequence (the field, a sequence changed under it) starts at
  // its first frame.
  if (!(mesh->anim_time >= lo && mesh->anim_time <= hi)) mesh->anim_time = lo;
  if (mode == ANIM_PING_PONG) {
    StepPingPong(mesh, step, lo, hi);
    return;
  }
  const float t = mesh->anim_time + step;
  if (t >= lo && t <= hi) {
    mesh->anim_time = t;
  } else if (mode == ANIM_LOOP) {
    // Past either end the time wraps in by whole lengths.
    mesh->anim_time = last > first ? WrapAnimTime(t, first, last) : lo;
  } else {
    // A one-shot ends at the end it runs into: the last frame forwards, the first backwards.
    mesh->anim_time = t > hi ? hi : lo;
    mesh->anim_mode = ANIM_STOPPED;
  }
}

}  // namespace

void Global::UpdateWorld(float speed) {
  anim_speed = speed;
  const Subsystems& sub = Subsystems::Table();
  if (sub.update_emitters) sub.update_emitters();
  if (sub.update_actions) sub.update_actions();
  for (Entity* e : Entity::animate_list) {
    if (Mesh* mesh = e->AsMesh()) UpdateEntityAnim(mesh);
  }
  if (sub.update_constraints) sub.update_constraints();
  if (sub.update_rigid_bodies) sub.update_rigid_bodies();
  if (sub.update_collisions) sub.update_collisions();
}

void Global::UpdateEntityAnim(Mesh* mesh) {
  if (mesh->anim != 0 && mesh->anim_update == 1) StepEntityAnim(mesh);
}

void Global::StepEntityAnim(Mesh* mesh) {
  if (!mesh->ValidSeq(mesh->anim_seq)) return;
  const int first = mesh->anim_seqs_first[mesh->anim_seq];
  const int last = mesh->anim_seqs_last[mesh->anim_seq];
  if (StepTransition(mesh, first, last)) return;
  if (mesh->anim_mode == ANIM_FROM_BONES) {
    Animation::AnimateMesh3(mesh);
    return;
  }
  Animation::AnimateMesh(mesh, mesh->anim_time, first, last);
  AdvanceTime(mesh, first, last);
}
