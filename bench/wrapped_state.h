// For benchmarks of the API's wrapper objects: a fresh class state with the engine-wide views
// bound for the benchmark's length; the world is cleared afterwards.
#pragma once

#include "api/wrappers.h"

namespace benchsupport {

struct Wrapped {
  Wrapped() {
    api::ResetClasses();
    api::TGlobal::InitGlobals();
  }
  ~Wrapped() {
    api::TGlobal::ClearWorld(1, 1, 1);
    api::ResetClasses();
  }
  Wrapped(const Wrapped&) = delete;
  Wrapped& operator=(const Wrapped&) = delete;
};

}  // namespace benchsupport
