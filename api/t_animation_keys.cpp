/*
 * Wraps a bone's key frames. Only the frame count is a bound view. The per-frame arrays are
 * fetched from the engine at each call and returned as spans sized by the engine's vectors. A
 * wrapper made by Copy owns its AnimationKeys through owned_. On destruction it ends its own
 * registration in animkeys_map, before the member frees the copy.
 */
#include "api/t_animation_keys.h"

#include <vector>

#include "api/class_state.h"
#include "api/glue.h"
#include "api/lifetime.h"
#include "engine/core/anim/bone.h"

namespace api {

namespace {

// The key array a field code names, for its size.
const std::vector<float>* FloatArray(const AnimationKeys& k, int code) {
  // Ordered by field code: code 3 is px and code 12 is qz. For example, code 7 gives arrays[4],
  // which is sy. Codes outside 3 to 12 give null.
  const std::vector<float>* arrays[] = {&k.px, &k.py, &k.pz, &k.sx, &k.sy,
                                        &k.sz, &k.qw, &k.qx, &k.qy, &k.qz};
  return code >= 3 && code <= 12 ? arrays[code - 3] : nullptr;
}

}  // namespace

TAnimationKeys::TAnimationKeys() = default;

TAnimationKeys::~TAnimationKeys() {
  // The destructor body runs before owned_ is destroyed, so the map entry is ended while the
  // copy's address still belongs to it.
  if (owned_) Classes().animkeys_map.KillAt(owned_.get());
}

std::span<int32_t> TAnimationKeys::flags() const {
  AnimationKeys* k = LiveOrRaise(Receiver());
  int32_t* data = fields_AnimationKeys_Int(k, 2);
  // The length is the engine vector's current size, and it is 0 when the field pointer is null. A
  // span stays right only until keys are added again.
  return {data, data ? k->flags.size() : 0};
}

std::span<float> TAnimationKeys::Floats(int code) const {
  AnimationKeys* k = LiveOrRaise(Receiver());
  float* data = fields_AnimationKeys_Float(k, code);
  // FloatArray is read only when the engine returned a pointer.
  return {data, data ? FloatArray(*k, code)->size() : 0};
}

std::span<float> TAnimationKeys::px() const { return Floats(3); }
std::span<float> TAnimationKeys::py() const { return Floats(4); }
std::span<float> TAnimationKeys::pz() const { return Floats(5); }
std::span<float> TAnimationKeys::sx() const { return Floats(6); }
std::span<float> TAnimationKeys::sy() const { return Floats(7); }
std::span<float> TAnimationKeys::sz() const { return Floats(8); }
std::span<float> TAnimationKeys::qw() const { return Floats(9); }
std::span<float> TAnimationKeys::qx() const { return Floats(10); }
std::span<float> TAnimationKeys::qy() const { return Floats(11); }
std::span<float> TAnimationKeys::qz() const { return Floats(12); }

std::shared_ptr<TAnimationKeys> TAnimationKeys::GetObject(const AnimationKeys* k) {
  return LookUp<TAnimationKeys>(Classes().animkeys_map, k);
}

int TAnimationKeys::FreeObject(const AnimationKeys* k) {
  Classes().animkeys_map.Forget(k);
  return 0;
}

std::shared_ptr<TAnimationKeys> TAnimationKeys::CreateObject(AnimationKeys* k) {
  if (!k) return nullptr;
  // No holder here; GetOrMake passes the bone instead.
  auto made = MakeWrapper<TAnimationKeys>(&Classes().animkeys_map, k, nullptr);
  made->InitFields();
  return made;
}

std::shared_ptr<TAnimationKeys> TAnimationKeys::GetOrMake(AnimationKeys* k, Entity* bone) {
  if (!k) return nullptr;
  // A registered wrapper that lives is returned as it is, whatever bone is passed.
  if (std::shared_ptr<TAnimationKeys> found = GetObject(k)) return found;
  auto made = MakeWrapper<TAnimationKeys>(&Classes().animkeys_map, k, bone);
  made->InitFields();
  return made;
}

void TAnimationKeys::InitFields() { frames.Bind(fields_AnimationKeys_Int(instance, 1)); }

std::shared_ptr<TAnimationKeys> TAnimationKeys::Copy() {
  // The unique_ptr frees the copy if no wrapper is made; ownership moves to the wrapper only on
  // success.
  std::unique_ptr<AnimationKeys> copy(glue_TAnimationKeys_Copy(Receiver()));
  std::shared_ptr<TAnimationKeys> made = CreateObject(copy.get());
  if (made) made->owned_ = std::move(copy);
  return made;
}

void TAnimationKeys::Unbind() {
  // Binding to null detaches the view.
  frames.Bind(nullptr);
  instance = nullptr;
}

FamilyMap* TAnimationKeys::Family() const { return &Classes().animkeys_map; }

}  // namespace api
