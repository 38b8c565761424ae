#include "api/class_state.h"

#include "api/t_camera.h"
#include "api/t_entity.h"
#include "api/t_pivot.h"
#include "api/t_shader.h"
#include "api/t_surface.h"
#include "api/t_texture.h"

namespace api {

namespace {

std::unique_ptr<ClassState>& Current() {
  static auto* state = new std::unique_ptr<ClassState>(std::make_unique<ClassState>());
  return *state;
}

template <class T>
void LetGo(std::shared_ptr<T>& note, const TObject& wrapper) {
  if (note.get() == &wrapper) note.reset();
}

}  // namespace

void ClassState::ForgetEnded(const TObject& wrapper) {
  LetGo(camera_in_use, wrapper);
  LetGo(ambient_shader, wrapper);
  LetGo(picked_ent, wrapper);
  LetGo(picked_surface, wrapper);
}

ClassState& Classes() { return *Current(); }

void ResetClasses() {
  // The old state goes only once the new one is in place: ending what it holds may ask for it.
  std::unique_ptr<ClassState> old = std::move(Current());
  Current() = std::make_unique<ClassState>();
  old.reset();
}

}  // namespace api
