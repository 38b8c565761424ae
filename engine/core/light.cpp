/*
 * Drives the fixed-function GL lights from Light entities. Creating or copying a light takes the
 * next unit, up to the smaller of max_lights and eight, and freeing one disables every unit in use
 * and gives one back. Update hands out units in the order it is called, through light_no, so a
 * light's unit follows that order rather than staying with the light.
 */
#include "engine/core/light.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdint>

#include "engine/core/colour.h"
#include "engine/core/render/gl_state.h"

std::vector<Light*> Light::light_list;
constinit int Light::no_lights = 0;
constinit int Light::max_lights = Light::kMaxLights;
constinit int Light::gl_light[Light::kMaxLights] = {GL_LIGHT0, GL_LIGHT1, GL_LIGHT2, GL_LIGHT3,
                                                    GL_LIGHT4, GL_LIGHT5, GL_LIGHT6, GL_LIGHT7};
constinit int Light::light_no = 0;

namespace {

// max_lights is open to the application; GL has eight units whatever it says.
bool LightsFull() { return Light::no_lights >= std::min(Light::max_lights, Light::kMaxLights); }

}  // namespace

void Light::TakeUnit() {
  // The new unit is the light count before this light: with three lights, a fourth takes unit 3.
  const int unit = no_lights++;
  // The next pass hands out the units from the start of light_list again.
  light_no = 0;
  gl_state::Enable(static_cast<GLenum>(gl_light[unit]));
  SetUnitParameters(unit);
}

Light* Light::CreateLight(int type, Entity* parent) {
  if (LightsFull()) return nullptr;
  Light* light = new Light();
  // Type 0 stores 0, which the GL code treats as directional like 1; type -2 gives a point light
  // that casts no shadow.
  if (type <= 0) {
    light->cast_shadow = 0;
    light->light_type = static_cast<uint8_t>(-static_cast<int64_t>(type));  // INT_MIN too
  } else {
    light->light_type = static_cast<uint8_t>(type);
  }
  light->class_name = "Light";
  light->TakeUnit();
  light_list.push_back(light);
  light->AddParent(parent);
  light->JoinEntityList();
  light->UpdateMat();
  return light;
}

// Only the light's own fields are copied here; FinishCopy adds the entity fields and puts the copy
// in light_list.
Entity* Light::StartCopy() const {
  if (LightsFull()) return nullptr;
  Light* light = new Light();
  light->cast_shadow = cast_shadow;
  light->light_type = light_type;
  light->Range = Range;
  light->red = red, light->green = green, light->blue = blue;
  light->inner_ang = inner_ang, light->outer_ang = outer_ang;
  light->TakeUnit();
  return light;
}

void Light::FinishCopy(Entity& copy, Entity* new_parent, const CopiedBelow&) const {
  Light* light = static_cast<Light*>(&copy);
  light->CopyEntityBase(*this, new_parent);
  light_list.push_back(light);
}

// Units follow call order, so after a free the highest unit would stay lit with no light: with
// three lights on units 0 to 2 and one freed, the next pass lights units 0 and 1, and unit 2 stays
// off.
void Light::EndFree() {
  // The remaining lights are enabled again by their Update in the next pass.
  for (int i = 0; i < no_lights && i < kMaxLights; ++i)
    gl_state::Disable(static_cast<GLenum>(gl_light[i]));
  const auto it = std::find(light_list.begin(), light_list.end(), this);
  if (it != light_list.end()) light_list.erase(it);
  --no_lights;
  light_no = 0;
  delete this;
}

void Light::SetUnitParameters(int unit) const {
  const GLenum id = static_cast<GLenum>(gl_light[unit]);
  static constexpr GLfloat kWhite[4] = {1, 1, 1, 1};
  glLightfv(id, GL_SPECULAR, kWhite);
  // Every parameter a type uses is set for the unit each time, so that no light keeps what
  // another light left on the unit.
  if (light_type > 1) {
    glLightf(id, GL_CONSTANT_ATTENUATION, 0.0f);
    glLightf(id, GL_LINEAR_ATTENUATION, Range);
  } else {
    glLightf(id, GL_CONSTANT_ATTENUATION, 1.0f);
    glLightf(id, GL_LINEAR_ATTENUATION, 0.0f);
  }
  if (light_type == LIGHT_SPOT) {
    static constexpr GLfloat kDown[3] = {0, 0, -1};
    glLightfv(id, GL_SPOT_DIRECTION, kDown);
    glLightf(id, GL_SPOT_EXPONENT, 10.0f);
    // GL takes cut-offs of 0..90 only (or 180, which is no cone).
    glLightf(id, GL_SPOT_CUTOFF, std::clamp(outer_ang, 0.0f, 90.0f));
  } else {
    glLightf(id, GL_SPOT_EXPONENT, 0.0f);
    glLightf(id, GL_SPOT_CUTOFF, 180.0f);
  }
}

void Light::Update() {
  int unit = light_no++;
  // A call past no_lights starts a new pass: with two lights, the calls give units 0, 1, then 0
  // again.
  if (light_no > no_lights) {
    light_no = 1;
    unit = 0;
  }
  if (unit >= kMaxLights) return;
  const GLenum id = static_cast<GLenum>(gl_light[unit]);
  if (hide == 1) {
    gl_state::Disable(id);
    return;
  }
  gl_state::Enable(id);
  glPushMatrix();
  glMultMatrixf(&mat.grid[0][0]);
  static constexpr GLfloat kDirectional[4] = {0, 0, 1, 0};
  static constexpr GLfloat kPositional[4] = {0, 0, 0, 1};
  // A w of 0 makes GL take the vector as a direction, so types 1 and below shine along local z; a
  // w of 1 places a point at the entity's origin.
  glLightfv(id, GL_POSITION, light_type <= 1 ? kDirectional : kPositional);
  const GLfloat diffuse[4] = {red, green, blue, 1};
  glLightfv(id, GL_DIFFUSE, diffuse);
  // This runs under the entity's matrix, so GL transforms the spot direction and the cone points
  // down local -z.
  SetUnitParameters(unit);
  glPopMatrix();
}

// LightRange(1000) gives the default 0.001, so the linear term Range times distance reaches 1 at
// distance 1000.
void Light::LightRange(float range) { Range = 1.0f / range; }

void Light::LightColor(float r, float g, float b) {
  red = ColourUnit(r), green = ColourUnit(g), blue = ColourUnit(b);
}

void Light::LightConeAngles(float inner, float outer) {
  // LightConeAngles(30, 90) stores 15 and a cut-off of 45, the half angle that GL expects.
  inner_ang = inner * 0.5f;
  outer_ang = outer * 0.5f;
}
