#include "engine/core/camera.h"
#include "engine/core/light.h"

// The camera pass so far: the view set-up and the lights. The walk of the scene tree and
// the drawing of the render list come with the mesh renderer, which replaces this file.
void Camera::Render() {
  Update();
  for (Light* light : Light::light_list) light->Update();
}
