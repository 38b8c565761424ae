// TAnimationKeys: the wrapper of a bone's key frames (or of a copy of them, which the wrapper
// owns: nothing frees a copy), and TAnimation, the posing functions.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "api/wrapper.h"

struct AnimationKeys;

namespace api {

class TMesh;

class TAnimationKeys : public TObject {
 public:
  AnimationKeys* instance = nullptr;
  View<int32_t> frames;

  // Per frame, fetched from the engine at each use (key additions move them).
  std::span<int32_t> flags() const;
  std::span<float> px() const;
  std::span<float> py() const;
  std::span<float> pz() const;
  std::span<float> sx() const;
  std::span<float> sy() const;
  std::span<float> sz() const;
  std::span<float> qw() const;
  std::span<float> qx() const;
  std::span<float> qy() const;
  std::span<float> qz() const;

  TAnimationKeys();
  ~TAnimationKeys() override;

  AnimationKeys* Receiver() const { return Lives() ? instance : nullptr; }

  static AnimationKeys* GetInstance(const std::shared_ptr<TAnimationKeys>& k) {
    return k ? k->Receiver() : nullptr;
  }
  static std::shared_ptr<TAnimationKeys> GetObject(const AnimationKeys* k);
  static int FreeObject(const AnimationKeys* k);
  static std::shared_ptr<TAnimationKeys> CreateObject(AnimationKeys* k);
  // The wrapper of the keys of bone: the registered one, else a new one.
  static std::shared_ptr<TAnimationKeys> GetOrMake(AnimationKeys* k, Entity* bone);

  void InitFields();
  // A deep copy, which the new wrapper owns.
  std::shared_ptr<TAnimationKeys> Copy();

#include "api/generated/animation_keys_methods.inc"

 protected:
  void Unbind() override;
  FamilyMap* Family() const override;

 private:
  std::span<float> Floats(int code) const;

  std::unique_ptr<AnimationKeys> owned_;
};

class TAnimation : public TObject {
 public:
#include "api/generated/animation_methods.inc"
};

}  // namespace api

#include "api/generated/animation_inline.inc"
#include "api/generated/animation_keys_inline.inc"
