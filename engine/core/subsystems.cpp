#include "engine/core/subsystems.h"

Subsystems& Subsystems::Table() {
  // Made on first use, so that a folder filling it in from its own start-up code never
  // finds it unconstructed.
  static Subsystems table;
  return table;
}
