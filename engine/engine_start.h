// The engine's start: every folder fills in its entries of the core's subsystem table.
#pragma once

namespace scene3d {

// Runs before main in every program that links scene3d::engine; calling it again does
// nothing.
void StartEngine();

}  // namespace scene3d
