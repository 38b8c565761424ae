// Entity: the base of every scene object, its place in the scene tree and its transform.
//
// The engine owns every entity: one is made by a creation, loading or copy operation and
// ends only through its FreeEntity. Lists hold plain pointers. An entity made without a
// parent hangs in the root pivot's child_list (Global::root_ent).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/brush.h"
#include "engine/core/collision_record.h"
#include "engine/core/engine_list.h"
#include "engine/core/matrix.h"

class Bone;
class Camera;
class Mesh;
class Surface;
class Texture;

class Entity {
 public:
  using List = EngineList<Entity*>;
  static constexpr int kCollisionTypes = 100;

  // Fields in the order the field-access glue counts them (statics included).
  static List entity_list;  // every live entity but the root, in order of creation
  List child_list;
  Entity* parent = nullptr;      // null for an entity hanging directly under the root
  Matrix mat;                    // world matrix
  Matrix rotmat;                 // local rotation (3 x 3 part only)
  float px = 0, py = 0, pz = 0;  // local position, API coordinates
  float sx = 1, sy = 1, sz = 1;
  float rx = 0, ry = 0, rz = 0, qw = 1, qx = 0, qy = 0, qz = 0;
  Brush brush;
  int order = 0;
  float alpha_order = 0;
  int hide = 0;
  float cull_radius = 0;
  std::string name;
  std::string class_name;
  static List animate_list;
  int anim = 0;
  int anim_render = 0;
  int anim_mode = 0;
  float anim_time = 0;
  float anim_speed = 0;
  int anim_seq = 0;
  int anim_trans = 0;
  int anim_dir = 1;
  std::vector<int> anim_seqs_first{0};
  std::vector<int> anim_seqs_last{0};
  int no_seqs = 0;
  int anim_update = 0;
  int anim_list = 0;
  int collision_type = 0;
  float radius_x = 1, radius_y = 1;
  float box_x = -1, box_y = -1, box_z = -1, box_w = 2, box_h = 2, box_d = 2;
  int no_collisions = 0;
  std::vector<std::unique_ptr<CollisionRecord>> collisions;
  float old_x = 0, old_y = 0, old_z = 0;
  float old_pitch = 0, old_yaw = 0, old_roll = 0;
  float new_x = 0, new_y = 0, new_z = 0;
  int new_no = 0;
  Matrix old_mat;
  int dynamic = 0;
  float dynamic_x = 0, dynamic_y = 0, dynamic_z = 0;
  float dynamic_yaw = 0, dynamic_pitch = 0, dynamic_roll = 0;
  int pick_mode = 0;
  int obscurer = 0;
  static float tformed_x, tformed_y, tformed_z;  // result of the last TForm* call

  // Engine-wide membership lists kept by the collision settings (the pick list is PickList's).
  static List collision_type_lists[kCollisionTypes];

  const uint64_t serial;  // never reused; see EntityRef

  Entity(const Entity&) = delete;
  Entity& operator=(const Entity&) = delete;

  // The entity interface, in slot order.
  // A copy of the subtree under new_parent: CopyTree. A class overrides it only to name its
  // own type; how it copies is its StartCopy and FinishCopy.
  virtual Entity* CopyEntity(Entity* new_parent = nullptr) { return CopyTree(new_parent); }
  // Frees the subtree depth first: each entity leaves every engine list (its class's own
  // first, BeginFree) before its children are freed first to last, and is deleted after
  // them (EndFree). The root is never freed.
  virtual void FreeEntity() final;
  virtual void Update() {}
  virtual void Render() {}
  // This entity as a mesh (of any class built on Mesh), or null: what the per-entity paths
  // of a pass ask of every entity, without the cost of a cast.
  virtual Mesh* AsMesh() { return nullptr; }
  virtual Bone* AsBone() { return nullptr; }

  // Copies the subtree depth first: each entity's copy is made (StartCopy), its children are
  // copied under it in order, and then it is linked under new_parent and takes its settings
  // (FinishCopy). Entities for which leave_out holds are not copied, nor anything below
  // them. Null when this entity itself is not copied.
  Entity* CopyTree(Entity* new_parent, bool (*leave_out)(const Entity&) = nullptr) const;

  // Tree.
  void AddParent(Entity* p);
  Entity* GetParent() const { return parent; }
  int CountChildren() const { return child_list.size(); }
  Entity* GetChild(int n) const;
  Entity* FindChild(const std::string& child_name) const;
  int CountAllChildren(int count = 0) const;
  // A walk by the next number (or the same, or the one before) costs a step per call while
  // the tree keeps its shape: the place the last call reached is remembered.
  Entity* GetChildFromAll(int n, int& counter, Entity* start = nullptr);
  void ForEachVisibleDescendant(const std::function<void(Entity*, Camera*)>& fn, Camera* camera);
  bool IsRoot() const;
  // The entity after e in a depth-first pre-order walk of top's subtree (top comes first), or
  // null past its end; with descend false the walk passes over e's own subtree. The walk
  // climbs back through the child lists, so it needs no memory, works at any depth and
  // reaches children appended while it runs; e must stay in the tree until it has moved on.
  static Entity* NextInWalk(const Entity* top, const Entity* e, bool descend = true);
  // The entity before e in that walk (top for the first below it), or null for top itself.
  static Entity* PrevInWalk(const Entity* top, const Entity* e);
  // fn(entity) for every entity below this one, in the order of NextInWalk.
  template <class Fn>
  void ForEachDescendant(Fn&& fn) {
    for (Entity* e = NextInWalk(this, this); e; e = NextInWalk(this, e)) fn(*e);
  }
  // True when e is this entity or lies below it in the tree.
  bool Contains(const Entity* e) const;

  // Membership of the engine-wide lists; each entity is in each list at most once and leaves
  // it in constant time.
  void JoinEntityList();
  void JoinAnimateList();
  void JoinCollisionList(int type);  // leaves the current type's list; types 1..99 join
  void LeaveCollisionList();
  void JoinPickList();
  void LeavePickList();
  // Whether the entity is in each of those lists now, and the entity whose child_list holds
  // it (null for the root and for entities hanging nowhere): what holders outside the engine
  // check before they mirror a list.
  bool InEntityList() const { return entity_list_pos_ != nullptr; }
  bool InAnimateList() const { return animate_list_pos_ != nullptr; }
  bool InPickList() const { return pick_list_pos_ != nullptr; }
  const Entity* ListedUnder() const { return linked_under_; }

  // World matrix.
  void MQ_GetMatrix(Matrix& out) const;
  void MQ_Update();
  void UpdateMat(int flag = 0);
  static void UpdateChildren(Entity* e);
  void MQ_GetInvMatrix(Matrix& out) const;
  void MQ_GetScaleXYZ(float& x, float& y, float& z) const;
  void MQ_Turn(float angle, float ax, float ay, float az, int global);

  // Reads.
  // Inline: the camera pass reads them for every entity it visits.
  float EntityX(int global = 0) const { return global != 0 ? mat.grid[3][0] : px; }
  float EntityY(int global = 0) const { return global != 0 ? mat.grid[3][1] : py; }
  float EntityZ(int global = 0) const { return global != 0 ? -mat.grid[3][2] : pz; }
  float EntityPitch(int global = 0) const;
  float EntityYaw(int global = 0) const;
  float EntityRoll(int global = 0) const;
  float EntityScaleX(int global = 0) const;
  float EntityScaleY(int global = 0) const;
  float EntityScaleZ(int global = 0) const;
  float EntityDistance(const Entity* other) const;
  float EntityDistanceSquared(const Entity* other) const;
  float DeltaYaw(const Entity* other) const;
  float DeltaPitch(const Entity* other) const;

  // Changes; each recomputes the entity's subtree.
  void PositionEntity(float x, float y, float z, int global = 0);
  void MoveEntity(float x, float y, float z);
  void TranslateEntity(float x, float y, float z, int global = 0);
  void ScaleEntity(float x, float y, float z, int global = 0);
  void RotateEntity(float pitch, float yaw, float roll, int global = 0);
  void TurnEntity(float pitch, float yaw, float roll, int global = 0);
  void PointEntity(const Entity* target, float roll = 0);
  void AlignToVector(float vx, float vy, float vz, int axis, float rate = 1);
  // Refused (nothing changes) when new_parent is this entity or lies below it, and for the
  // root, so that the tree never holds a cycle.
  void EntityParent(Entity* new_parent, int global = 0);
  // Takes the entity out of its parent's (or the root's) child list and forgets the parent:
  // no walk of the tree reaches it and no freeing of the tree frees it; its owner frees it.
  // It stays in every other list, and EntityParent links it into the tree again.
  void DetachFromTree();

  // Appearance. With recursive exactly 1 the same call is made down the whole subtree.
  void EntityColor(float r, float g, float b, int recursive = 0);
  void EntityAlpha(float a, int recursive = 0);
  void EntityShininess(float s, int recursive = 0);
  // On a mesh the blend of its surfaces' brushes too.
  void EntityBlend(int mode, int recursive = 0);
  void EntityFX(int flags, int recursive = 0);
  // Slots outside 0..7 and a null texture are ignored.
  void EntityTexture(Texture* texture, int frame = 0, int index = 0, int recursive = 0);
  void PaintEntity(const Brush& paint);
  // A new brush copied from the entity's; the caller frees it with Brush::FreeBrush.
  Brush* GetEntityBrush() const;
  void EntityOrder(int new_order, int recursive = 0);
  void ShowEntity() { hide = 0; }
  void HideEntity() { hide = 1; }
  // 1 when this entity or an ancestor is hidden.
  int Hidden() const {
    for (const Entity* e = this; e; e = e->parent) {
      if (e->hide == 1) return 1;
    }
    return 0;
  }
  // Hidden() for a pass that asks it of many entities. Within one pass each entity climbs
  // only as far as the first entity answered before, so the pass costs a step per entity
  // however deep the tree. The answers hold while no hide flag and no parent changes: code
  // that changes a flag while a pass may be asking (a callback into the application among
  // them) calls Forget.
  class HiddenPass {
   public:
    // A pass of its own: it answers afresh.
    HiddenPass() {
      Forget();
      ++open_;
    }
    // A pass within the passes open now (a camera's within the world's), sharing their
    // answers; afresh when none is open.
    struct Within {};
    explicit HiddenPass(Within) {
      if (open_ == 0) Forget();
      ++open_;
    }
    ~HiddenPass() { --open_; }
    HiddenPass(const HiddenPass&) = delete;
    HiddenPass& operator=(const HiddenPass&) = delete;
    int Hidden(const Entity& e) const;
    // Every pass from now on answers afresh.
    static void Forget() { stamp_ += 2; }

   private:
    // Marks the answers of the current pass; the low bit of an entity's mark is its answer.
    static inline uint64_t stamp_ = 0;
    static inline int open_ = 0;
  };
  void NameEntity(const std::string& new_name) { name = new_name; }
  std::string EntityName() const { return name; }
  std::string EntityClass() const { return class_name; }

  // Animation control. Sequence numbers outside 0..no_seqs are ignored.
  bool ValidSeq(int seq) const;
  void Animate(int mode = 1, float speed = 1, int seq = 0, int trans = 0);
  void SetAnimTime(float time, int seq = 0);
  int AnimLength() const;
  float AnimTime() const;
  // Frame numbers of sequences lie in 0..kMaxAnimFrames, so that their sums and differences
  // are ints and every bone's key lists have a bounded size.
  static constexpr int kMaxAnimFrames = 1 << 20;
  // 0 (nothing changed) when first or last, taken from seq's start, leaves that range.
  int ExtractAnimSeq(int first, int last, int seq = 0);
  // no_seqs, and nothing changed, for n below 0 or a whole animation longer than the range.
  int AddAnimSeq(int n);
  int LoadAnimSeq(const std::string& file);
  // Nothing for a frame that is not a number or lies beyond an int's range.
  void SetAnimKey(float frame, int pos_key = 1, int rot_key = 1, int scale_key = 1);

  // Collision settings and queries; records are numbered from 1. Types outside -99..99 are
  // ignored.
  void EntityType(int type, int recursive = 0);
  int GetEntityType() const { return collision_type; }
  void EntityRadius(float rx, float ry = 0);
  void EntityBox(float x, float y, float z, float w, float h, float d);
  void ResetEntity();
  Entity* EntityCollided(int type) const;
  int CountCollisions() const { return no_collisions; }
  float CollisionX(int i) const;
  float CollisionY(int i) const;
  float CollisionZ(int i) const;
  float CollisionNX(int i) const;
  float CollisionNY(int i) const;
  float CollisionNZ(int i) const;
  float CollisionTime(int i) const;
  Entity* CollisionEntity(int i) const;
  Surface* CollisionSurface(int i) const;
  int CollisionTriangle(int i) const;
  void EntityPickMode(int mode, int obscurer_flag = 0);

  // Conversions between spaces; a null entity stands for world space.
  static void TFormPoint(float x, float y, float z, const Entity* source, const Entity* dest);
  static void TFormVector(float x, float y, float z, const Entity* source, const Entity* dest);
  static void TFormNormal(float x, float y, float z, const Entity* source, const Entity* dest);
  static float TFormedX() { return tformed_x; }
  static float TFormedY() { return tformed_y; }
  static float TFormedZ() { return tformed_z; }

 protected:
  Entity();
  virtual ~Entity();

  // What a copy learns of its subtree once that is copied: the bones copied below it, depth
  // first (a mesh lists them).
  struct CopiedBelow {
    std::span<Bone* const> bones;
  };
  // The steps of CopyTree for one entity of this class. StartCopy makes the new entity with
  // the creation defaults, before its children are copied under it; null leaves this entity
  // and its subtree out. FinishCopy completes that copy afterwards, given the copy's parent.
  virtual Entity* StartCopy() const = 0;
  virtual void FinishCopy(Entity& copy, Entity* new_parent, const CopiedBelow& below) const = 0;

  // The shared part of every FinishCopy: links this under parent (the root's child_list when
  // null) and into the engine lists, takes src mat * parent mat (identity for a null parent)
  // and copies the transform, naming, order, cull radius, collision and pick settings; hide
  // becomes 0. The children are in place already, copied while mat was still the identity.
  void CopyEntityBase(const Entity& src, Entity* parent);

  // The steps of FreeEntity for one entity of this class. BeginFree runs before the children
  // are freed: a class does its own unlinking, then Entity's, which leaves the engine lists;
  // false when the entity has ended already. EndFree runs after them: a class's last steps,
  // then the delete.
  virtual bool BeginFree();
  virtual void EndFree() { delete this; }

 private:
  void LeaveEngineLists();
  // r := r * this entity's own world-to-local step (translation, rotation, scale).
  void AppendLocalInverse(Matrix& r) const;
  // Joins the list of collision type t (0..99) and starts its sweeps from where it stands.
  void SetCollisionType(int t);
  // The record numbered i from 1, or null out of range.
  const CollisionRecord* Record(int i) const;
  static void PrefetchSiblingsAfter(const Entity* e);
  // Linking into and out of a child_list; every change to the tree's shape is counted.
  void LinkUnder(Entity* owner);
  void Unlink();
  static uint64_t tree_changes_;
  // Where GetChildFromAll's last walk ended: the index-th descendant of the start with that
  // serial, while tree_changes_ is still what it was.
  struct WalkMemo {
    uint64_t start_serial = 0;
    uint64_t tree_changes = 0;
    int64_t index = 0;
    Entity* at = nullptr;
  };
  static WalkMemo walk_memo_;

  friend EntityRef;
  explicit Entity(EntityRef::Registration r);
  const uint32_t ref_slot_;           // this entity's slot in the live table
  mutable uint64_t hidden_mark_ = 0;  // HiddenPass's stamp and answer

  // Positions of this entity's entries, for constant-time removal.
  List::Pos entity_list_pos_ = nullptr;
  List::Pos animate_list_pos_ = nullptr;
  List::Pos collision_list_pos_ = nullptr;
  int collision_list_type_ = 0;
  List::Pos pick_list_pos_ = nullptr;
  List::Pos child_pos_ = nullptr;   // in the parent's (or the root's) child_list
  Entity* linked_under_ = nullptr;  // the entity whose child_list holds child_pos_
};
