#include "engine/effects/install.h"

#include "engine/core/subsystems.h"
#include "engine/effects/shader.h"

namespace {

void TurnOn(Shader* shader, const Matrix& mat, Surface* surface) { shader->TurnOn(mat, surface); }
void TurnOnArray(Shader* shader, const Matrix& mat, const float* vertex_array) {
  shader->TurnOn(mat, nullptr, vertex_array);
}
void TurnOff(Shader* shader) { shader->TurnOff(); }

}  // namespace

void InstallEffects(Subsystems& table) {
  table.shaders.is_live = Shader::IsLive;
  table.shaders.turn_on = TurnOn;
  table.shaders.turn_on_array = TurnOnArray;
  table.shaders.turn_off = TurnOff;
}
