#include "engine/core/entity.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/global.h"
#include "engine/core/pick_list.h"
#include "engine/core/pivot.h"

constinit Entity::List Entity::entity_list;
constinit Entity::List Entity::animate_list;
constinit Entity::List Entity::collision_type_lists[Entity::kCollisionTypes];
constinit float Entity::tformed_x = 0;
constinit float Entity::tformed_y = 0;
constinit float Entity::tformed_z = 0;
constinit uint64_t Entity::tree_changes_ = 0;
constinit Entity::WalkMemo Entity::walk_memo_;

Entity::Entity() : Entity(EntityRef::Register(this)) {}

Entity::Entity(EntityRef::Registration r) : serial(r.serial), ref_slot_(r.slot) {}

Entity::~Entity() {
  LeaveEngineLists();
  // Children still linked here (only possible when freeing was bypassed) are orphaned cleanly.
  for (Entity* child : child_list) child->linked_under_ = nullptr;
  if (!child_list.empty()) ++tree_changes_;
  child_list.clear();
  EntityRef::Unregister(ref_slot_);
}

void Entity::LinkUnder(Entity* owner) {
  owner->child_list.push_back(this, &child_pos_);
  linked_under_ = owner;
  ++tree_changes_;
}

void Entity::Unlink() {
  if (!linked_under_) return;
  linked_under_->child_list.erase(child_pos_);
  linked_under_ = nullptr;
  ++tree_changes_;
}

bool Entity::IsRoot() const { return this == Global::root_ent; }

void Entity::LeaveEngineLists() {
  entity_list.erase(entity_list_pos_);
  animate_list.erase(animate_list_pos_);
  LeaveCollisionList();
  LeavePickList();
  Unlink();
}

bool Entity::BeginFree() {
  LeaveEngineLists();
  return true;
}

void Entity::FreeEntity() {
  if (IsRoot() || !BeginFree()) return;
  if (child_list.empty()) return EndFree();  // nothing below: no walk
  // The entities begun and not yet ended, from this one down; each child leaves its parent's
  // child_list as it begins, so the first child is always the next one.
  std::vector<Entity*> open{this};
  while (!open.empty()) {
    Entity* e = open.back();
    if (!e->child_list.empty()) {
      Entity* child = e->child_list.front();
      if (child->BeginFree()) open.push_back(child);
      continue;
    }
    open.pop_back();
    e->EndFree();
  }
}

Entity* Entity::CopyTree(Entity* new_parent, bool (*leave_out)(const Entity&)) const {
  auto start = [leave_out](const Entity& src) {
    return leave_out && leave_out(src) ? nullptr : src.StartCopy();
  };
  Entity* top = start(*this);
  if (!top) return nullptr;
  if (child_list.empty()) {  // nothing below (a particle, mostly): no walk
    FinishCopy(*top, new_parent, CopiedBelow{});
    return top;
  }
  // The copies begun and not yet finished, from the top down, each with the next child of
  // its source to copy and the number of bones copied before its subtree.
  struct Open {
    const Entity* src;
    Entity* copy;
    Entity* copy_parent;
    List::iterator next_child;
    size_t bones_before;
  };
  std::vector<Open> open{{this, top, new_parent, child_list.begin(), 0}};
  std::vector<Bone*> bones;  // every bone copied so far, depth first
  while (!open.empty()) {
    Open& o = open.back();
    if (o.next_child != o.src->child_list.end()) {
      const Entity* child = *o.next_child;
      ++o.next_child;
      Entity* copy = start(*child);
      if (!copy) continue;
      if (Bone* bone = copy->AsBone()) bones.push_back(bone);
      Entity* copy_parent = o.copy;
      open.push_back({child, copy, copy_parent, child->child_list.begin(), bones.size()});
      continue;
    }
    const CopiedBelow below{std::span<Bone* const>(bones).subspan(o.bones_before)};
    o.src->FinishCopy(*o.copy, o.copy_parent, below);
    open.pop_back();
  }
  return top;
}

void Entity::AddParent(Entity* p) {
  parent = p;
  if (p) {
    mat = p->mat;
  } else {
    p = Global::root_ent;
  }
  Unlink();
  if (!p || p == this) return;
  LinkUnder(p);
}

void Entity::DetachFromTree() {
  if (IsRoot()) return;
  Unlink();
  parent = nullptr;
}

Entity* Entity::GetChild(int n) const { return n < 1 ? nullptr : child_list.at(n - 1); }

Entity* Entity::NextInWalk(const Entity* top, const Entity* e, bool descend) {
  if (descend && !e->child_list.empty()) return e->child_list.front();
  // Climb until an entity of the way down has a next sibling; top's own siblings are not
  // part of the walk.
  for (; e && e != top; e = e->linked_under_) {
    if (e->child_pos_ && e->child_pos_->next) return e->child_pos_->next->value;
  }
  return nullptr;
}

Entity* Entity::FindChild(const std::string& child_name) const {
  for (Entity* e = NextInWalk(this, this); e; e = NextInWalk(this, e)) {
    if (e->name == child_name) return e;
  }
  return nullptr;
}

int Entity::CountAllChildren(int count) const {
  for (const Entity* e = NextInWalk(this, this); e; e = NextInWalk(this, e)) ++count;
  return count;
}

Entity* Entity::PrevInWalk(const Entity* top, const Entity* e) {
  if (e == top) return nullptr;
  // The previous sibling's last descendant, else the entity whose list holds e.
  if (const List::Pos before = e->child_pos_ ? e->child_pos_->prev : nullptr) {
    Entity* last = before->value;
    while (!last->child_list.empty()) last = last->child_list.back();
    return last;
  }
  return e->linked_under_;
}

Entity* Entity::GetChildFromAll(int n, int& counter, Entity* start) {
  if (!start) start = this;
  // The entity the walk reaches when the counter comes to n: the want-th after start.
  const int64_t want = int64_t{n} - counter;
  // Start from the place the last call reached when the tree is as it was then, so that
  // asking for the next number, the same or the one before costs a step.
  WalkMemo& memo = walk_memo_;
  const bool known = memo.start_serial == start->serial && memo.tree_changes == tree_changes_ &&
                     memo.at != nullptr;
  int64_t at = 0;
  Entity* e = start;
  if (known && want > 0 && (want >= memo.index || memo.index - want < want)) {
    at = memo.index, e = memo.at;
  }
  for (; at > want && at > 0; --at) e = PrevInWalk(start, e);
  while (want < 1 || at < want) {
    Entity* next = NextInWalk(start, e);
    if (!next) break;
    e = next, ++at;
  }
  memo = at > 0 ? WalkMemo{start->serial, tree_changes_, at, e} : WalkMemo{};
  // The counter goes up once for each entity visited, held to the int's range.
  const int64_t visited = want >= 1 && at == want ? want : at;
  counter = static_cast<int>(std::min<int64_t>(int64_t{counter} + visited, INT32_MAX));
  return want >= 1 && at == want ? e : nullptr;
}

bool Entity::Contains(const Entity* e) const {
  // Walk up from e; an entity with a null parent hangs under whatever linked it (the root).
  while (e) {
    if (e == this) return true;
    e = e->parent ? e->parent : e->linked_under_;
  }
  return false;
}

namespace {

// A walk over many entities waits on memory for each one's fields in turn. Asking early for
// the lines the camera pass reads of the next sibling, and for the list entry after that,
// overlaps those waits. Only a hint: nothing is read through these addresses.
void PrefetchForPass(const Entity* e) {
  __builtin_prefetch(e);
  __builtin_prefetch(&e->mat.grid[3][0]);
  __builtin_prefetch(&e->brush.alpha);
  __builtin_prefetch(&e->brush.tex[0]);
  __builtin_prefetch(&e->hide);
  __builtin_prefetch(&e->old_x, 1);
  __builtin_prefetch(&e->old_mat.grid[3][3], 1);
  // The fields of the classes built on Entity (a mesh's surfaces and bounds, a sprite's
  // settings) follow its own; as plain numbers, since a smaller entity ends before them.
  const uintptr_t tail = reinterpret_cast<uintptr_t>(e) + sizeof(Entity);
  for (uintptr_t line = 0; line < 5; ++line) {
    __builtin_prefetch(reinterpret_cast<const void*>(tail + 64 * line));
  }
}

}  // namespace

void Entity::PrefetchSiblingsAfter(const Entity* e) {
  if (!e->child_pos_) return;
  if (const List::Pos next = e->child_pos_->next) {
    if (next->next) __builtin_prefetch(next->next);
    PrefetchForPass(next->value);
  }
}

void Entity::ForEachVisibleDescendant(const std::function<void(Entity*, Camera*)>& fn,
                                      Camera* camera) {
  for (const Entity* e = this; e; e = e->parent) {
    if (e->hide == 1) return;
  }
  // Past this test the ancestors of every entity met are known to be visible, so only each
  // entity's own flag decides whether the walk goes below it.
  for (Entity* e = NextInWalk(this, this); e; e = NextInWalk(this, e, e->hide != 1)) {
    PrefetchSiblingsAfter(e);
    fn(e, camera);
  }
}

int Entity::HiddenPass::Hidden(const Entity& e) const {
  // Climb to the first entity that answers by itself: one answered in this pass, a hidden
  // one, or the top of the chain; everything passed on the way shares that answer.
  uint64_t answer = 0;
  const Entity* stop = &e;
  for (; stop; stop = stop->parent) {
    if ((stop->hidden_mark_ & ~uint64_t{1}) == stamp_) {
      answer = stop->hidden_mark_ & 1;
      break;
    }
    if (stop->hide == 1) {
      answer = 1;
      break;
    }
  }
  for (const Entity* p = &e; p != stop; p = p->parent) p->hidden_mark_ = stamp_ | answer;
  return static_cast<int>(answer);
}

void Entity::JoinEntityList() {
  if (!entity_list_pos_) entity_list.push_back(this, &entity_list_pos_);
}

void Entity::JoinAnimateList() {
  if (!animate_list_pos_) animate_list.push_back(this, &animate_list_pos_);
}

void Entity::JoinCollisionList(int type) {
  if (collision_list_pos_ && collision_list_type_ == type) return;
  LeaveCollisionList();
  if (type <= 0 || type >= kCollisionTypes) return;
  collision_type_lists[type].push_back(this, &collision_list_pos_);
  collision_list_type_ = type;
}

void Entity::LeaveCollisionList() {
  if (collision_list_pos_) collision_type_lists[collision_list_type_].erase(collision_list_pos_);
  collision_list_type_ = 0;
}

void Entity::JoinPickList() {
  if (!pick_list_pos_) PickList::ent_list.push_back(this, &pick_list_pos_);
}

void Entity::LeavePickList() { PickList::ent_list.erase(pick_list_pos_); }

void Entity::CopyEntityBase(const Entity& src, Entity* new_parent) {
  AddParent(new_parent);
  JoinEntityList();
  if (src.collision_type != 0) JoinCollisionList(src.collision_type);
  if (src.pick_mode != 0) JoinPickList();
  mat = src.mat;
  if (new_parent) mat.Multiply2(new_parent->mat);
  rotmat = src.rotmat;
  px = src.px, py = src.py, pz = src.pz;
  sx = src.sx, sy = src.sy, sz = src.sz;
  rx = src.rx, ry = src.ry, rz = src.rz;
  qw = src.qw, qx = src.qx, qy = src.qy, qz = src.qz;
  name = src.name;
  class_name = src.class_name;
  order = src.order;
  cull_radius = src.cull_radius;
  radius_x = src.radius_x, radius_y = src.radius_y;
  collision_type = src.collision_type;
  box_x = src.box_x, box_y = src.box_y, box_z = src.box_z;
  box_w = src.box_w, box_h = src.box_h, box_d = src.box_d;
  pick_mode = src.pick_mode;
  obscurer = src.obscurer;
  hide = 0;
}
