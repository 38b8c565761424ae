// The commands' module start-up, and Graphics3D, which runs it.
#include "api/commands.h"
#include "api/module_start.h"
#include "api/t_global.h"
#include "framework/runtime.h"

namespace api {

void InitCommandWrappers() {
  static bool started = false;
  if (started) return;
  started = true;
  framework::StartRuntime();
  InitEngineBindingModule();
}

int Graphics3D(int width, int height, int depth, int mode, int rate, int selector, int last) {
  InitCommandWrappers();
  TGlobal::Graphics3D(width, height, depth, mode, rate, selector, last);
  return 0;
}

}  // namespace api
