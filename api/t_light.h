// TLight: the wrapper of a light; the class mirror light_list lists the wrapped lights of the
// engine's light list, and the class arrays copy the state of the eight GL lights.
#pragma once

#include <cstdint>
#include <memory>

#include "api/class_state.h"
#include "api/t_entity.h"

namespace api {

class TLight : public TEntity {
 public:
  View<uint8_t> cast_shadow, light_type;
  View<float> Range, red, green, blue, inner_ang, outer_ang;

  static framework::List<TLight>& light_list();
  static int32_t& light_list_id();
  static int32_t& light_no();
  static int32_t& no_lights();
  static int32_t& max_lights();
  static std::span<int32_t, 8> gl_light();
  // Row i: the values of GL light i, as GetLightValues read them or SetLightValues sets them.
  static LightArrays& arrays();

  static std::shared_ptr<TLight> CreateObject(Entity* e) { return CreateEntityWrapper<TLight>(e); }
  static void InitGlobals();
  static void AddList_(ListRef list);
  static void CopyList_(ListRef list);
  // From or into GL lights 0 .. no_lights - 1.
  static void GetLightValues();
  static void SetLightValues();

  void InitFields() override;
  std::shared_ptr<TEntity> CopyEntity(const std::shared_ptr<TEntity>& parent = nullptr) override;
  // The engine light's own update: its GL light in the current camera pass.
  void Update() override;

#include "api/generated/light_methods.inc"

 protected:
  std::shared_ptr<TEntity> CreateObjectLike(Entity* e) const override { return CreateObject(e); }
  void Unbind() override;

 private:
  void BindLightViews(Entity* e);
};

}  // namespace api

#include "api/generated/light_inline.inc"
