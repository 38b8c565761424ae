#include "engine/engine_start.h"

#include "engine/core/subsystems.h"
#include "engine/effects/install.h"
#include "engine/loading/install.h"
#include "engine/spatial/install.h"

namespace scene3d {

void StartEngine() {
  static const bool started = [] {
    Subsystems& table = Subsystems::Table();
    InstallLoading(table);
    InstallEffects(table);
    InstallSpatial(table);
    return true;
  }();
  (void)started;
}

}  // namespace scene3d

// The engine's link options name this symbol, so that the linker keeps this file even
// though no program calls into it, and the table is filled before main.
extern "C" const bool scene3d_engine_started = (scene3d::StartEngine(), true);
