#include "engine/spatial/collision_passes.h"

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/codes.h"
#include "engine/core/entity.h"
#include "engine/core/global.h"
#include "engine/core/mesh.h"
#include "engine/spatial/collision_tree.h"
#include "engine/spatial/octree.h"
#include "engine/spatial/sweep_hit.h"
#include "engine/spatial/sweep_state.h"
#include "engine/spatial/terrain.h"

namespace {

// The entities of a collision type; null for a type no entity can have.
const Entity::List* TypeList(int type) {
  if (type <= 0 || type >= Entity::kCollisionTypes) return nullptr;
  const Entity::List& list = Entity::collision_type_lists[type];
  return list.empty() ? nullptr : &list;
}

Vector GlobalPosition(const Entity& e) { return {e.EntityX(1), e.EntityY(1), e.EntityZ(1)}; }
Vector OldPosition(const Entity& e) { return {e.old_x, e.old_y, e.old_z}; }

const CollisionTree* MeshTree(Mesh& mesh) {
  mesh.TreeCheck();
  return mesh.col_tree.get();
}

// The triangle tree of a polygon target, built when stale (for a terrain, along the leg);
// null for anything without one.
const CollisionTree* TargetTree(Entity& target, const SweepState& state) {
  if (auto* mesh = dynamic_cast<Mesh*>(&target)) return MeshTree(*mesh);
  if (auto* terrain = dynamic_cast<Terrain*>(&target)) {
    terrain->TreeCheck(state);
    return terrain->col_tree.get();
  }
  return nullptr;
}

// A record of the last hit, the contact and normal given in world space.
void AddRecord(Entity& source, Entity& target, const Vector& contact, const Vector& normal) {
  auto record = std::make_unique<CollisionRecord>();
  record->x = contact.x, record->y = contact.y, record->z = contact.z;
  record->nx = normal.x, record->ny = normal.y, record->nz = normal.z;
  record->time = LastHitTime();
  record->entity = EntityRef(&target);
  auto* mesh = dynamic_cast<Mesh*>(&target);
  record->surface = SurfaceRef(mesh ? mesh->GetSurface(LastHitSurface()) : nullptr);
  record->triangle = LastHitTriangle();
  source.collisions.push_back(std::move(record));
  ++source.no_collisions;
}

Vector LastContact() { return {LastHitX(), LastHitY(), LastHitZ()}; }
Vector LastNormal() { return {LastHitNX(), LastHitNY(), LastHitNZ()}; }
Vector LastSweep() { return {LastSweepX(), LastSweepY(), LastSweepZ()}; }

void MoveTo(Entity& e, const Vector& p) {
  e.new_x = p.x, e.new_y = p.y, e.new_z = p.z;
  e.PositionEntity(p.x, p.y, p.z, 1);
}

// A rule of a source type with the targets it names.
struct RuleTargets {
  const CollisionRule* rule;
  const Entity::List* targets;
};

// The nearest target of one leg and the rule that named it.
struct NearestTarget {
  Entity* target = nullptr;
  const CollisionRule* rule = nullptr;
};

// One leg of a source against the targets of all its rules, each met by its rule's method.
NearestTarget CollideWithTargets(SweepState& state, SweepHit& hit, const Entity& source,
                                 const std::vector<RuleTargets>& rules,
                                 const Entity::HiddenPass& hidden) {
  NearestTarget nearest;
  for (const RuleTargets& named : rules) {
    const int method = named.rule->method;
    for (Entity* target : *named.targets) {
      if (target == &source || hidden.Hidden(*target)) continue;
      const Matrix& m = target->dynamic == 1 ? target->old_mat : target->mat;
      if (method != COLLIDE_POLYGON) {
        state.SetRadiusAndBox(target->radius_x, target->box_x, target->box_y, target->box_z,
                              target->box_x + target->box_w, target->box_y + target->box_h,
                              target->box_z + target->box_d);
      }
      const CollisionTree* tree = method == COLLIDE_POLYGON ? TargetTree(*target, state) : nullptr;
      // Each accepted hit is no later than the one before, so the last target hit is nearest.
      if (state.Collide(hit, RigidTransform::FromMatrix(m), tree, method)) {
        nearest = {target, named.rule};
      }
    }
  }
  return nearest;
}

// One move of a source against everything its rules name: a slide off one rule's target
// then meets the others' on the way, where a move per rule would end inside them.
void SweepSource(Entity& source, const std::vector<RuleTargets>& rules,
                 const Entity::HiddenPass& hidden) {
  // The records tell what this update met.
  source.collisions.clear();
  source.no_collisions = 0;
  if (rules.empty() || hidden.Hidden(source)) return;
  SweepState state(GlobalPosition(source), OldPosition(source),
                   {source.radius_x, source.radius_y, source.radius_x});
  for (;;) {
    SweepHit hit;
    const NearestTarget nearest = CollideWithTargets(state, hit, source, rules, hidden);
    if (!nearest.target) break;
    // The response computes this hit's contact point; the record takes it afterwards.
    const int goes_on = state.Respond(hit, nearest.rule->response);
    AddRecord(source, *nearest.target, LastContact(), LastNormal());
    if (!goes_on) break;
  }
  if (state.Finish()) MoveTo(source, LastSweep());
}

// The 3 x 3 part of a world matrix in API orientation, inverted; false when singular.
bool InverseFrame(const Matrix& m, Basis& out) {
  return RigidTransform::FromMatrix(m).basis.Inverse(out);
}

// How a target's frame scales each axis: 1 / |row / w| with w the sum of the last column.
Vector AxisScales(const Matrix& m) {
  const auto& g = m.grid;
  const float w = std::fabs(g[0][3] + g[1][3] + g[2][3] + g[3][3]);
  Vector k;
  for (int i = 0; i < 3; ++i) {
    const float len = std::sqrt(g[i][0] * g[i][0] + g[i][1] * g[i][1] + g[i][2] * g[i][2]);
    k[i] = len > 0 ? w / len : 0;
  }
  return k;
}

// The source's move in a moving target's frame: from where it was against the target at the
// last render to where it is against it now. Plain matrix arithmetic, nothing in the scene.
void CarryOnTarget(Entity& source, Entity& target, int response) {
  auto* mesh = dynamic_cast<Mesh*>(&target);
  if (!mesh) return;  // only meshes have a tree here
  Basis now_frame, then_frame;
  if (!InverseFrame(target.mat, now_frame) || !InverseFrame(target.old_mat, then_frame)) return;
  const Vector now = now_frame.Apply(GlobalPosition(source) - GlobalPosition(target));
  const Vector then = then_frame.Apply(OldPosition(source) - OldPosition(target));
  const Vector k = AxisScales(target.mat);
  const float r = source.radius_x;
  SweepState state(now, then, {r * k.x, r * k.y, r * k.z});
  const CollisionTree* tree = MeshTree(*mesh);
  if (!tree) return;
  const RigidTransform identity;
  for (;;) {
    SweepHit hit;
    if (!state.Collide(hit, identity, tree, COLLIDE_POLYGON)) break;
    if (!state.Respond(hit, response)) break;
  }
  if (!state.Finish()) return;
  const RigidTransform to_world = RigidTransform::FromMatrix(target.mat);
  // The normal goes through the frame's 3 x 3 part as it stands, scale included.
  AddRecord(source, target, to_world.Apply(LastContact()), to_world.basis.Apply(LastNormal()));
  MoveTo(source, to_world.Apply(LastSweep()));
}

}  // namespace

// Source types in the order of their first rule, each with the rules that name targets.
void UpdateCollisionsStatic() {
  const Entity::HiddenPass hidden;
  const std::vector<CollisionRule*>& list = CollisionRule::collision_list;
  std::array<bool, Entity::kCollisionTypes> swept{};
  std::vector<RuleTargets> rules;
  for (auto first = list.begin(); first != list.end(); ++first) {
    const int type = (*first)->src_type;
    const Entity::List* sources = TypeList(type);
    if (!sources || swept[type]) continue;
    swept[type] = true;
    rules.clear();
    for (auto rule = first; rule != list.end(); ++rule) {
      if ((*rule)->src_type != type) continue;
      if (const Entity::List* targets = TypeList((*rule)->dst_type))
        rules.push_back({*rule, targets});
    }
    for (Entity* source : *sources) SweepSource(*source, rules, hidden);
  }
}

void UpdateCollisionsDynamic() {
  const Entity::HiddenPass hidden;
  for (const CollisionRule* rule : CollisionRule::collision_list) {
    const Entity::List* sources = TypeList(rule->src_type);
    const Entity::List* targets = TypeList(rule->dst_type);
    if (!sources || !targets) continue;
    for (Entity* source : *sources) {
      if (hidden.Hidden(*source)) continue;
      for (Entity* target : *targets) {
        if (target->dynamic != 1 || target == source || hidden.Hidden(*target)) continue;
        CarryOnTarget(*source, *target, rule->response);
      }
    }
  }
}

void UpdateCollisions() {
  UpdateCollisionsStatic();
  UpdateCollisionsDynamic();
  // Placed meshes of octrees were shown only to be collided with.
  OcTree::HideShownMeshes();
}
