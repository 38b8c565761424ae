#include "api/module_start.h"

#include "api/class_state.h"
#include "api/hardware_info.h"
#include "framework/graphics.h"
#include "framework/runtime.h"

namespace api {

void InitEngineBindingModule() {
  static bool started = false;
  if (started) return;
  started = true;
  framework::StartRuntime();
  // The engine's own state exists from program start; the OpenGL driver is the graphics
  // driver from now on.
  framework::SetGraphicsDriver(framework::OpenGlDriver(), framework::kBackBuffer);
  ResetClasses();
  const framework::DesktopMode desktop = framework::GetDesktopMode();
  THardwareInfo::ScreenWidth = desktop.width;
  THardwareInfo::ScreenHeight = desktop.height;
  THardwareInfo::ScreenDepth = desktop.depth;
  THardwareInfo::ScreenHertz = desktop.rate;
}

}  // namespace api
