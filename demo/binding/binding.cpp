/*
 * Starts the framework runtime on the first call only; later calls do nothing.
 */
#include "demo/binding/binding.h"

#include "framework/runtime.h"

namespace binding {

bool StartBinding() {
  static bool started = false;
  if (started) return false;
  started = true;
  framework::StartRuntime();
  return true;
}

}  // namespace binding
