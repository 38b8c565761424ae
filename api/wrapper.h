// What every wrapper type shares: the engine address it stands for, whether its engine object
// still lives, the views of engine fields, and the mirrored lists it is listed in.
//
// A reference to a wrapper is a std::shared_ptr; the null object is the empty pointer. The
// engine holds no wrapper, the family maps and the mirrors do. Every free the API makes ends
// the wrappers of everything the engine frees with it (Kill): they leave every map and mirror,
// their views are cleared, and they stand for address 0 from then on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "api/flat.h"
#include "api/glue.h"
#include "engine/core/entity_ref.h"
#include "framework/runtime.h"

namespace api {

class FamilyMap;
class MirrorBase;
template <class T>
class Mirror;

// The wrapper types, which the methods of each take and give.
class TAction;
class TAnimationKeys;
class TBlob;
class TBone;
class TBrush;
class TCamera;
class TConstraint;
class TEntity;
class TFluid;
class TGeosphere;
class TLight;
class TMaterial;
class TMatrix;
class TMesh;
class TOcTree;
class TParticleBatch;
class TParticleEmitter;
class TPivot;
class TRigidBody;
class TShader;
class TShadowObject;
class TSprite;
class TStencil;
class TSurface;
class TTerrain;
class TTexture;
class TVoxelSprite;

class TObject : public std::enable_shared_from_this<TObject> {
 public:
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;

  // The engine address the wrapper was made for; null for one made for none, and once ended.
  const void* Address() const { return address_; }
  // False once the API has freed the object, or the engine has ended it: the wrapper then
  // stands for address 0.
  bool Lives() const {
    return address_ && (!has_holder_ || holder_.get()) && (!own_check_ || ObjectLives());
  }

  // Ties a new wrapper to its object, once. holder, when given, is the entity the object lives
  // in (the entity itself for an entity's wrapper): the object ends when that entity does.
  void Attach(const void* address, Entity* holder);
  // The object now lives in holder (a free-standing copy that a mesh has taken over).
  void Rehold(Entity* holder);

 protected:
  TObject() = default;
  // For kinds whose objects the engine may end on its own (actions, shaders): asked by Lives.
  virtual bool ObjectLives() const { return true; }
  void CheckObjectToo() { own_check_ = true; }
  // Clears the views, object fields, own mirrors and typed instance of an ended wrapper.
  virtual void Unbind() {}
  // The family map the wrapper's type registers in; null for types that keep none.
  virtual FamilyMap* Family() const { return nullptr; }
  // The entity the object lives in while it lives (see Attach), else null.
  Entity* Holder() const { return holder_.get(); }

  template <class T>
  std::shared_ptr<T> Self() {
    return std::static_pointer_cast<T>(shared_from_this());
  }

 private:
  friend void Kill(TObject& wrapper);
  template <class T>
  friend class Mirror;
  // Remembers a mirror the wrapper was appended to, so that its end takes it out.
  void JoinedMirror(std::weak_ptr<MirrorBase> joined);

  const void* address_ = nullptr;
  EntityRef holder_;
  bool has_holder_ = false;
  bool own_check_ = false;
  // The mirrors the wrapper was appended to: most wrappers are in one or two.
  std::weak_ptr<MirrorBase> mirrors_[2];
  std::vector<std::weak_ptr<MirrorBase>> more_mirrors_;
};

// A bound address of one engine value: reading or writing it reaches the engine member in
// place. An unbound view (unknown code, or a wrapper that has ended) raises the framework's
// null-object error.
template <class T>
class View {
 public:
  T& operator()() const {
    if (!at_) throw framework::NullObjectError();
    return *at_;
  }
  T* address() const { return at_; }
  void Bind(T* at) { at_ = at; }

 private:
  T* at_ = nullptr;
};

// A bound engine array of fixed size (a camera's matrices and planes, a surface's buffer
// names): its storage never moves.
template <class T, size_t N>
class FixedView {
 public:
  std::span<T, N> operator()() const {
    if (!at_) throw framework::NullObjectError();
    return std::span<T, N>(at_, N);
  }
  T* address() const { return at_; }
  void Bind(T* at) { at_ = at; }

 private:
  T* at_ = nullptr;
};

// The object behind a wrapper that lives, for the views fetched at each use; the null-object
// error for an ended one.
template <class E>
E* LiveOrRaise(E* instance) {
  if (!instance) throw framework::NullObjectError();
  return instance;
}

// An engine text as the view of it: the empty text for none.
inline std::string_view TextView(const char* text) { return text ? text : ""; }

}  // namespace api
