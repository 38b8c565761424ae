// TEntity: the wrapper of an engine entity, base of the entity family. Its views reach the
// engine entity's fields in place; its child_list mirrors the entity's children; the class
// mirrors entity_list and animate_list list every wrapped entity of those engine lists.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "api/family_map.h"
#include "api/flat.h"
#include "api/mirror.h"
#include "api/wrapper.h"
#include "framework/list.h"

namespace api {

class TBrush;
class TMatrix;
class TSurface;
class TTexture;

class TEntity : public TObject {
 public:
  Entity* instance = nullptr;

  // Views of the engine entity's fields, bound by InitFields.
  View<float> px, py, pz, sx, sy, sz, rx, ry, rz, qw, qx, qy, qz;
  View<int32_t> order;
  View<float> alpha_order;
  View<int32_t> hide;
  View<float> cull_radius;
  View<int32_t> anim, anim_render, anim_mode;
  View<float> anim_time, anim_speed;
  View<int32_t> anim_seq, anim_trans, anim_dir;
  View<int32_t> no_seqs, anim_update, anim_list, collision_type;
  View<float> radius_x, radius_y, box_x, box_y, box_z, box_w, box_h, box_d;
  View<int32_t> no_collisions;
  View<float> old_x, old_y, old_z, old_pitch, old_yaw, old_roll, new_x, new_y, new_z;
  View<int32_t> new_no;
  View<int32_t> dynamic;
  View<float> dynamic_x, dynamic_y, dynamic_z, dynamic_yaw, dynamic_pitch, dynamic_roll;
  View<int32_t> pick_mode, obscurer;

  // Object fields, bound by InitFields: the parent's wrapper when it had one, and the wrappers
  // of the entity's matrices and of the brush record inside it.
  std::weak_ptr<TEntity> parent;
  std::shared_ptr<TMatrix> mat, rotmat, old_mat;
  std::shared_ptr<TBrush> brush;

  // Views of storage the engine may move or replace, fetched from it at each use.
  std::string_view name() const;
  std::string_view class_name() const;
  std::span<int32_t> anim_seqs_first() const;
  std::span<int32_t> anim_seqs_last() const;

  // 1 while the fields are bound and the entity lives, else 0.
  int exists() const { return exists_ && Lives() ? 1 : 0; }

  framework::List<TEntity>& child_list() { return child_mirror()->list; }
  int32_t& child_list_id() { return child_mirror()->cursor; }
  const std::shared_ptr<Mirror<TEntity>>& child_mirror() { return MadeOnUse(child_list_); }

  // Class-level mirrors and views.
  static framework::List<TEntity>& entity_list();
  static int32_t& entity_list_id();
  static framework::List<TEntity>& animate_list();
  static int32_t& animate_list_id();
  static framework::List<TEntity>& child_list_queue();
  static float& tformed_x();
  static float& tformed_y();
  static float& tformed_z();

  TEntity();
  ~TEntity() override;

  // The engine entity while the wrapper lives, else null: what every method hands the engine.
  Entity* Receiver() const { return Lives() ? instance : nullptr; }

  // Type functions of the whole entity family.
  template <class W>
  static Entity* GetInstance(const std::shared_ptr<W>& e) {
    return e ? e->Receiver() : nullptr;
  }
  static std::shared_ptr<TEntity> GetObject(const Entity* e);
  static int FreeObject(const Entity* e);
  static void InitGlobals();
  // The class mirror the list is, advanced (AddList_) or rebuilt (CopyList_) from the engine
  // list by cursor; any other list: nothing (CopyList_ clears it).
  static void AddList_(ListRef list);
  static void CopyList_(ListRef list);

  virtual void InitFields();
  // The receiver's child_list (or the root's), advanced by cursor or rebuilt in full.
  virtual void AddList(ListRef list);
  virtual void CopyList(ListRef list);
  // Appends object's engine element to the engine list the mirror stands for, then mirrors it.
  virtual void ListPushBack(ListRef list, const std::shared_ptr<TObject>& object);

  // Every concrete entity type overrides these two; here they report an abstract method.
  virtual std::shared_ptr<TEntity> CopyEntity(const std::shared_ptr<TEntity>& parent = nullptr);
  virtual void Update();

  // Ends the wrappers of everything the engine frees with the entity, then frees it. The
  // root pivot is never freed.
  virtual void FreeEntity();
  // The wrapper side of FreeEntity alone: the engine is not called.
  void FreeEntityList();

  // Methods with more than forwarding.
  void RotateEntity(float pitch, float yaw, float roll, int global = 0);
  void TurnEntity(float pitch, float yaw, float roll, int global = 0);
  float EntityPitch(int global = 0);
  float DeltaPitch(const std::shared_ptr<TEntity>& other);
  void Animate(int mode = 1, float speed = 1, int seq = 0, int trans = 0);
  void SetAnimTime(float time, int seq = 0);
  void EntityTexture(const std::shared_ptr<TTexture>& texture, int frame = 0, int index = 0);
  void PaintEntity(const std::shared_ptr<TBrush>& paint);
  void ShowEntity();
  void EntityPickMode(int mode, int obscurer_flag = 0);
  std::shared_ptr<TEntity> EntityPick(float range);
  // These two ignore the receiver.
  std::shared_ptr<TEntity> LinePick(float x, float y, float z, float dx, float dy, float dz,
                                    float radius = 0);
  int EntityVisible(const std::shared_ptr<TEntity>& source, const std::shared_ptr<TEntity>& target);
  // Appends the parent's wrapper, the grandparent's and so on, up to the first without one.
  void ListParents(framework::List<TEntity>& list);
  // The value at row, column of the entity's world matrix.
  float GetMatElement(int row, int column);

#include "api/generated/entity_methods.inc"

 protected:
  friend void RegisterEntity(const std::shared_ptr<TEntity>& wrapper, Entity* e);
  // A new wrapper of the receiver's own type for e (CopyEntity and the like).
  virtual std::shared_ptr<TEntity> CreateObjectLike(Entity* e) const;
  // InitFields of TEntity alone, for types whose own binding comes first.
  void InitEntityFields();
  // The wrapper of a copy the engine made of the receiver, of the receiver's type; the pick
  // mirror takes the copy when the receiver is pickable and the engine listed the copy.
  std::shared_ptr<TEntity> WrapCopy(Entity* copy, bool advance_pick = true);
  void Unbind() override;
  FamilyMap* Family() const override;

 private:
  void BindEntityViews(Entity* e);
  void JoinClassMirrors();
  // Entities of child_list_queue whose children all have wrappers now get a full child mirror
  // and leave the queue.
  static void RefillQueued();

  std::shared_ptr<Mirror<TEntity>> child_list_;
  int32_t exists_ = 0;
};

// Ends the wrappers of everything the engine frees with e (FreeEntity), or with every entity
// below root (ClearWorld).
void EndWrappersFreedWith(Entity* e);
void EndWrappersBelow(Entity* root);

// The wrapped entities at and below the live particles of every emitter, with everything that
// ends with each: the world update frees particles whose life is over by itself.
class ParticleWatch {
 public:
  ParticleWatch();
  // Ends the wrappers of the watched particles that have been freed since.
  void EndFreed();

 private:
  struct Ending {
    FamilyMap* family;
    const void* address;
  };
  struct Watched {
    EntityRef particle;
    std::vector<Ending> endings;
  };
  std::vector<Watched> watched_;
};

// Registers a new wrapper for e in ent_map, in place of any before it, and binds its fields.
void RegisterEntity(const std::shared_ptr<TEntity>& wrapper, Entity* e);

// CreateObject of an entity type T: a new T registered for e, its fields bound; null for null.
template <class T>
std::shared_ptr<T> CreateEntityWrapper(Entity* e) {
  if (!e) return nullptr;
  auto wrapper = std::make_shared<T>();
  RegisterEntity(wrapper, e);
  return wrapper;
}

}  // namespace api

#include "api/generated/entity_inline.inc"
