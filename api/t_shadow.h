// TShadowObject: the wrapper of a mesh's stencil shadow, with the wrapper of the mesh that
// holds its volume; the class mirror shadow_list lists the wrapped shadows of the engine's
// list. TStencil: the wrapper of a stencil pass.
#pragma once

#include <cstdint>
#include <memory>

#include "api/mirror.h"
#include "api/wrapper.h"
#include "engine/core/weak_ref.h"
#include "framework/list.h"

class ShadowObject;
class Stencil;

namespace api {

class TCamera;
class TMesh;
class TSurface;

class TShadowObject : public TObject {
 public:
  ShadowObject* instance = nullptr;
  std::shared_ptr<TMesh> Parent;  // the caster's wrapper when it had one: a lookup only
  View<int32_t> cnt_tris;
  std::shared_ptr<TMesh> ShadowMesh;       // the volume mesh's
  std::shared_ptr<TSurface> ShadowVolume;  // not bound: the null object
  View<uint8_t> Render, Static, VCreated;

  int exists() const { return exists_ && Lives() ? 1 : 0; }

  static framework::List<TShadowObject>& shadow_list();
  static int32_t& shadow_list_id();
  static float& VolumeLength();
  static uint8_t& top_caps();
  static int32_t& parallel();
  static float& light_x();
  static float& light_y();
  static float& light_z();
  static int32_t& midStencilVal();
  static float& ShadowRed();
  static float& ShadowGreen();
  static float& ShadowBlue();
  static float& ShadowAlpha();

  TShadowObject();

  ShadowObject* Receiver() const { return Lives() ? instance : nullptr; }

  static ShadowObject* GetInstance(const std::shared_ptr<TShadowObject>& s) {
    return s ? s->Receiver() : nullptr;
  }
  static std::shared_ptr<TShadowObject> GetObject(const ShadowObject* s);
  static int FreeObject(const ShadowObject* s);
  static std::shared_ptr<TShadowObject> CreateObject(ShadowObject* s);
  static void InitGlobals();
  static void AddList_(ListRef list);
  static void CopyList_(ListRef list);

  void InitFields();
  // Frees the shadow and its volume mesh, ending both wrappers first; once.
  void FreeShadow();
  // A static shadow builds its volume once more.
  void ResetShadow();

#include "api/generated/shadow_methods.inc"

 protected:
  bool ObjectLives() const override;
  void Unbind() override;
  FamilyMap* Family() const override;

 private:
  void BindViews(ShadowObject* s);

  WeakRef<ShadowObject> shadow_;  // not taken in by a later shadow at the address
  int32_t exists_ = 0;
};

class TStencil : public TObject {
 public:
  Stencil* instance = nullptr;

  TStencil();

  Stencil* Receiver() const { return Lives() ? instance : nullptr; }

  static Stencil* GetInstance(const std::shared_ptr<TStencil>& s) {
    return s ? s->Receiver() : nullptr;
  }
  static std::shared_ptr<TStencil> GetObject(const Stencil* s);
  static int FreeObject(const Stencil* s);
  static std::shared_ptr<TStencil> CreateObject(Stencil* s);

  // Frees the stencil once; later calls do nothing.
  void FreeStencil();

#include "api/generated/stencil_methods.inc"

 protected:
  bool ObjectLives() const override;
  void Unbind() override { instance = nullptr; }
  FamilyMap* Family() const override;

 private:
  WeakRef<Stencil> stencil_;  // not taken in by a later stencil at the address
};

}  // namespace api

#include "api/generated/shadow_inline.inc"
#include "api/generated/stencil_inline.inc"
