// The world update and the per-mesh animation step it runs.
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
  if (n == 1) {
    mesh->anim_time = 1.0f;
    Animation::AnimateMesh2(mesh, 1.0f, first, last);
    mesh->anim_time = static_cast<float>(first);
    return true;
  }
  if (n >= 2) {
    mesh->anim_time += (1.0f - mesh->anim_time) / static_cast<float>(n);
    Animation::AnimateMesh2(mesh, mesh->anim_time, first, last);
    return true;
  }
  // A transition of one step ends here: play on from the sequence's first frame, not from
  // the blend factor.
  mesh->anim_time = static_cast<float>(first);
  return false;
}

void StepPingPong(Mesh* mesh, float step, float first, float last) {
  if (mesh->anim_dir == 1) {
    const float t = mesh->anim_time + step;
    if (t <= last) {
      mesh->anim_time = t;
      return;
    }
    mesh->anim_dir = -1;
  }
  if (mesh->anim_dir == -1) {
    const float t = mesh->anim_time - step;
    if (t < first) {
      mesh->anim_dir = 1;
    } else {
      mesh->anim_time = t;
    }
  }
}

void AdvanceTime(Mesh* mesh, int first, int last) {
  const float step = mesh->anim_speed * Global::anim_speed;
  const float lo = static_cast<float>(first), hi = static_cast<float>(last);
  switch (mesh->anim_mode) {
    case ANIM_STOPPED: mesh->anim_update = 0; break;
    case ANIM_LOOP: {
      // Any step length wraps into the sequence.
      const float t = mesh->anim_time + step;
      if (t > hi) {
        mesh->anim_time = last > first ? WrapAnimTime(t, first, last) : lo;
      } else {
        mesh->anim_time = t;
      }
      break;
    }
    case ANIM_PING_PONG: StepPingPong(mesh, step, lo, hi); break;
    case ANIM_ONE_SHOT: {
      const float t = mesh->anim_time + step;
      if (t > hi) {
        mesh->anim_time = hi;
        mesh->anim_mode = ANIM_STOPPED;
      } else {
        mesh->anim_time = t;
      }
      break;
    }
    default: break;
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
