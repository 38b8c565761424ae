// Light: an entity that drives one of the eight fixed-function OpenGL lights.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/entity.h"

class Light : public Entity {
 public:
  static constexpr int kMaxLights = 8;

  // Fields after the entity's, in the order the field-access glue counts them.
  uint8_t cast_shadow = 1;
  uint8_t light_type = 1;  // 1 directional, 2 point, 3 spot
  float Range = 0.001f;    // reciprocal of the range: the linear attenuation
  float red = 1, green = 1, blue = 1;
  float inner_ang = 0;   // half the inner cone angle, degrees
  float outer_ang = 45;  // half the outer cone angle (the cut-off), degrees

  static std::vector<Light*> light_list;  // every light, in creation order
  static int no_lights;
  static int max_lights;
  static int gl_light[kMaxLights];  // GL_LIGHT0 .. GL_LIGHT7
  static int light_no;              // the next unit Update hands out

  // Null when max_lights lights exist already. A type of 0 or below makes a light of type
  // -type that casts no shadow.
  static Light* CreateLight(int type = 1, Entity* parent = nullptr);
  // Null when max_lights lights exist already; child lights beyond the limit are not copied.
  Light* CopyEntity(Entity* new_parent = nullptr) override {
    return static_cast<Light*>(CopyTree(new_parent));
  }
  // Places the light in the GL state of the current camera pass (the view is loaded).
  void Update() override;

  void LightRange(float range);
  void LightColor(float r, float g, float b);
  void LightConeAngles(float inner, float outer);

 protected:
  Light() = default;
  ~Light() override = default;
  // Takes its unit before the children are copied, so that child lights count it.
  Entity* StartCopy() const override;
  void FinishCopy(Entity& copy, Entity* new_parent, const CopiedBelow& below) const override;
  // Gives up its unit once the children are freed.
  void EndFree() override;

 private:
  // The unit parameters that depend on the light's type.
  void SetUnitParameters(int unit) const;
  void TakeUnit();
};
