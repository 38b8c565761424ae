/*
 * Fills the core's subsystem table with the effects folder's entry points, so the core reaches
 * shaders, particle emitters, particle batches and shadows through plain function pointers; the
 * small adapters turn member calls into free functions the table can hold.
 */
#include "engine/effects/install.h"

#include "engine/core/subsystems.h"
#include "engine/effects/particle_batch.h"
#include "engine/effects/particle_emitter.h"
#include "engine/effects/shader.h"
#include "engine/effects/shadow_object.h"

namespace {

void TurnOn(Shader* shader, const Matrix& mat, Surface* surface) { shader->TurnOn(mat, surface); }
// The array form turns the shader on with no surface, passing the vertex array in its place.
void TurnOnArray(Shader* shader, const Matrix& mat, const float* vertex_array) {
  shader->TurnOn(mat, nullptr, vertex_array);
}
void TurnOff(Shader* shader) { shader->TurnOff(); }
Mesh* ParticleBatchFor(Mesh* sprite) { return ParticleBatch::ParticleBatchFor(*sprite); }

}  // namespace

void InstallEffects(Subsystems& table) {
  table.shaders.turn_on = TurnOn;
  table.shaders.turn_on_array = TurnOnArray;
  table.shaders.turn_off = TurnOff;
  table.update_emitters = ParticleEmitter::UpdateEmitters;
  table.particle_batch_for = ParticleBatchFor;
  table.update_shadows = ShadowObject::Update;
}
