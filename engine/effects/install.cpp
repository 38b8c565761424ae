#include "engine/effects/install.h"

#include "engine/core/subsystems.h"
#include "engine/effects/shader.h"
#include "engine/effects/shadow_object.h"

namespace {

void TurnOn(Shader* shader, const Matrix& mat, Surface* surface) { shader->TurnOn(mat, surface); }
void TurnOff(Shader* shader) { shader->TurnOff(); }

}  // namespace

void InstallEffects(Subsystems& table) {
  table.shaders.is_live = Shader::IsLive;
  table.shaders.turn_on = TurnOn;
  table.shaders.turn_off = TurnOff;
  table.update_shadows = ShadowObject::Update;
}
