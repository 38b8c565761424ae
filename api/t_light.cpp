/*
 * Wraps engine lights. Each TLight binds views onto one light's fields, a class mirror follows the
 * engine's light list, and class arrays hold the state of up to eight GL lights. InitGlobals binds
 * the views behind the class counters. AddList_ appends one wrapper, while CopyList_ rebuilds the
 * mirror from Light::light_list. GetLightValues and SetLightValues share one walk, so both cover
 * the same parameters.
 */
#include "api/t_light.h"

#include <GL/glew.h>

#include <algorithm>

#include "api/glue.h"
#include "engine/core/light.h"

namespace api {

namespace {

// Pairs each float view with the field code BindLightViews hands to fields_Light_Float, so one
// loop binds all six views.
constexpr struct {
  View<float> TLight::*view;
  int code;
} kFloatFields[] = {
    {&TLight::Range, 8}, {&TLight::red, 9},        {&TLight::green, 10},
    {&TLight::blue, 11}, {&TLight::inner_ang, 12}, {&TLight::outer_ang, 13},
};

bool Listed(const Entity* e) {
  return std::find(Light::light_list.begin(), Light::light_list.end(), e) !=
         Light::light_list.end();
}

// The GL light state TLight's arrays copy, row by row.
template <class Each>
void ForEachLightValue(LightArrays& a, Each&& each) {
  // The arrays have eight rows, one per GL light, so no_lights is clamped: a count of 10 walks
  // lights 0..7, and a negative count walks none.
  for (int i = 0, n = std::clamp(TLight::no_lights(), 0, 8); i < n; ++i) {
    const GLenum light = GL_LIGHT0 + static_cast<GLenum>(i);
    const auto row = static_cast<size_t>(i);
    each(light, GL_AMBIENT, a.ambient[row].data(), 4);
    each(light, GL_DIFFUSE, a.diffuse[row].data(), 4);
    each(light, GL_SPECULAR, a.specular[row].data(), 4);
    each(light, GL_POSITION, a.position[row].data(), 4);
    each(light, GL_SPOT_DIRECTION, a.spotDirection[row].data(), 3);
    each(light, GL_SPOT_EXPONENT, &a.spotExponent[row], 1);
    each(light, GL_SPOT_CUTOFF, &a.spotCutoff[row], 1);
    each(light, GL_CONSTANT_ATTENUATION, &a.constantAtt[row], 1);
    each(light, GL_LINEAR_ATTENUATION, &a.linearAtt[row], 1);
    each(light, GL_QUADRATIC_ATTENUATION, &a.quadraticAtt[row], 1);
  }
}

}  // namespace

framework::List<TLight>& TLight::light_list() { return Classes().light_list->list; }
int32_t& TLight::light_list_id() { return Classes().light_list->cursor; }
int32_t& TLight::light_no() { return Classes().statics.light_no(); }
int32_t& TLight::no_lights() { return Classes().statics.no_lights(); }
int32_t& TLight::max_lights() { return Classes().statics.max_lights(); }
std::span<int32_t, 8> TLight::gl_light() { return Classes().statics.gl_light(); }
LightArrays& TLight::arrays() { return Classes().light; }

void TLight::InitGlobals() {
  StaticViews& v = Classes().statics;
  v.light_no.Bind(statics_Int(GLUE_LIGHT, 1));
  v.no_lights.Bind(statics_Int(GLUE_LIGHT, 2));
  v.max_lights.Bind(statics_Int(GLUE_LIGHT, 3));
  v.gl_light.Bind(statics_Int(GLUE_LIGHT, 4));
}

void TLight::AddList_(ListRef list) {
  TEntity::AddList_(list);
  Mirror<TLight>& m = *Classes().light_list;
  // Nothing is appended unless list is this class's light mirror and the engine list at code 5
  // holds an item. The item read is the one at the mirror's cursor.
  if (!list.Names(Classes().light_list) || statics_ListSize(GLUE_LIGHT, 5) == 0) return;
  m.Add(framework::Cast<TLight>(GetObject(statics_ListItem_Light(GLUE_LIGHT, 5, &m.cursor))));
}

void TLight::CopyList_(ListRef list) {
  TEntity::CopyList_(list);
  if (!list.Names(Classes().light_list)) return;
  Mirror<TLight>& m = *Classes().light_list;
  m.Clear();
  for (Light* l : Light::light_list) {
    ++m.cursor;
    m.Add(framework::Cast<TLight>(GetObject(l)));
  }
}

void TLight::GetLightValues() {
  ForEachLightValue(arrays(), [](GLenum light, GLenum name, float* values, int /*count*/) {
    // The count is unused because glGetLightfv writes as many floats as the parameter has, which
    // is 4, 3 or 1 here.
    glGetLightfv(light, name, values);
  });
}

void TLight::SetLightValues() {
  ForEachLightValue(arrays(), [](GLenum light, GLenum name, float* values, int count) {
    if (count == 1) {
      glLightf(light, name, *values);
    } else {
      glLightfv(light, name, values);
    }
  });
}

void TLight::BindLightViews(Entity* e) {
  cast_shadow.Bind(fields_Light_Byte(e, 6));
  light_type.Bind(fields_Light_Byte(e, 7));
  for (const auto& f : kFloatFields) (this->*f.view).Bind(fields_Light_Float(e, f.code));
}

void TLight::InitFields() {
  InitEntityFields();
  BindLightViews(instance);
  // Entity fields are set up first, then the light views. Join is told whether the engine already
  // lists this light.
  Join(*Classes().light_list, Self<TLight>(), statics_ListSize(GLUE_LIGHT, 5), Listed(instance));
}

std::shared_ptr<TEntity> TLight::CopyEntity(const std::shared_ptr<TEntity>& new_parent) {
  return WrapCopy(api_CopyEntity(Receiver(), GetInstance(new_parent)));
}

void TLight::Update() { glue_TLight_Update(Receiver()); }

void TLight::Unbind() {
  BindLightViews(nullptr);
  TEntity::Unbind();
}

}  // namespace api
