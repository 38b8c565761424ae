// The shadow pass of a camera: per shadow-casting light, the volumes in reach are built,
// counted in the stencil buffer by depth-fail and the pixels inside them darkened.
#include <cmath>
#include <limits>

#include "engine/core/camera.h"
#include "engine/core/global.h"
#include "engine/core/light.h"
#include "engine/core/mesh.h"
#include "engine/core/render/gl_state.h"
#include "engine/effects/screen_quad.h"
#include "engine/effects/shadow_object.h"
#include "engine/effects/stencil_base.h"

namespace {

// How far a light reaches: the reciprocal of its stored range; without a range, everywhere.
float Reach(const Light& light) {
  return light.Range > 0 ? 1.0f / light.Range : std::numeric_limits<float>::infinity();
}

// One quad over the view in the shadow colour, where the count is off the base value.
void Darken() {
  gl_state::ColorMask(true);
  gl_state::Enable(GL_LIGHTING);
  gl_state::DepthMask(true);
  gl_state::StencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  gl_state::CullFace(GL_BACK);
  gl_state::StencilFunc(GL_NOTEQUAL, ShadowObject::midStencilVal, 0xFFFFFFu);
  gl_state::Blending(true);
  gl_state::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  gl_state::Disable(GL_DEPTH_TEST);
  glColor4f(0, 0, 0, 1);
  const GLfloat ambient[4] = {ShadowObject::ShadowRed, ShadowObject::ShadowGreen,
                              ShadowObject::ShadowBlue, 1};
  screen_quad::Draw(ambient, ShadowObject::ShadowAlpha);
  // Blending stays on, as the cache says.
  gl_state::Enable(GL_DEPTH_TEST);
  gl_state::Disable(GL_STENCIL_TEST);
}

}  // namespace

// Every face of the marked volumes counts where it lies behind the scene: back faces up,
// front faces down, so that a pixel inside a volume ends off the base value. Both kinds in
// one draw where each face has operations of its own; else one draw per kind.
void ShadowObject::CountVolumes() {
  const GLint base = midStencilVal;
  gl_state::Enable(GL_STENCIL_TEST);
  gl_state::ClearStencil(base);
  glClear(GL_STENCIL_BUFFER_BIT);
  gl_state::DepthMask(false);
  gl_state::ColorMask(false);
  // Depth-fail counts nothing without the depth test, which an ordered mesh drawn last
  // leaves off.
  gl_state::Enable(GL_DEPTH_TEST);
  // Only the counts matter here: no colour is worked out for the volumes.
  gl_state::Disable(GL_LIGHTING);
  gl_state::StencilFunc(GL_ALWAYS, base, ~0u);
  if (gl_state::Caps().separate_stencil) {
    gl_state::Disable(GL_CULL_FACE);
    gl_state::StencilOpSeparate(GL_BACK, GL_KEEP, GL_INCR_WRAP, GL_KEEP);
    gl_state::StencilOpSeparate(GL_FRONT, GL_KEEP, GL_DECR_WRAP, GL_KEEP);
    DrawVolumes();
    gl_state::Enable(GL_CULL_FACE);
    return;
  }
  gl_state::Enable(GL_CULL_FACE);
  gl_state::StencilOp(GL_KEEP, GL_INCR_WRAP, GL_KEEP);
  gl_state::CullFace(GL_FRONT);
  DrawVolumes();
  gl_state::StencilOp(GL_KEEP, GL_DECR_WRAP, GL_KEEP);
  gl_state::CullFace(GL_BACK);
  DrawVolumes();
}

void ShadowObject::RenderVolume() {
  GatherVolumes();
  DrawVolumes();
}

// The base value comes from the buffer drawn into now: a render target's stencil may differ
// from the window's, which the first shadow read.
void ShadowObject::ShadowRenderWorldZFail() {
  const int bits = stencil_base::DrawnIntoBits();
  midStencilVal = stencil_base::BaseValue(bits);
  if (!stencil_base::CanCount(stencil_base::Pass::kShadows, bits)) return;
  GatherVolumes();
  CountVolumes();
  Darken();
}

bool ShadowObject::InReach(const Camera& camera, const Light& light) {
  const Mesh* caster = Caster();
  const float to_light = caster->EntityDistance(&light);
  if (!(to_light < Reach(light))) return false;
  // A caster at the light has no direction to throw its shadow in.
  const float spread = to_light + std::fabs(caster->cull_radius);
  if (!(to_light > 0) || !(spread > 0)) return false;
  // Beyond the camera's far range the volume would reach back towards the light.
  const float length = (camera.range_far - caster->EntityDistance(&camera)) / spread;
  if (!(length > 0) || !std::isfinite(length)) return false;
  VolumeLength = length;
  return true;
}

void ShadowObject::Update(Camera* camera) {
  DropOrphans();
  if (!camera) return;
  const gl_state::ProgramOff fixed_function;
  for (const Light* light : Light::light_list) {
    if (light->hide != 0 || light->cast_shadow == 0) continue;
    const float scale = static_cast<float>(parallel) + 1;
    light_x = light->EntityX(1) * scale;
    light_y = light->EntityY(1) * scale;
    light_z = light->EntityZ(1) * scale;
    camera->CameraClsMode(0, 0);
    camera->Update();
    for (ShadowObject* s : shadow_list) {
      s->Render = 0;
      if (s->Caster()->hide != 0 || !s->InReach(*camera, *light)) continue;
      // Bounds of the volume as last built; unchanged volumes keep theirs.
      s->VolumeMesh()->GetBounds();
      s->UpdateCaster();
      s->Render = 1;
    }
    camera->CameraClsMode(0, 0);
    ShadowRenderWorldZFail();
  }
  camera->CameraClsMode(1, 1);
}
