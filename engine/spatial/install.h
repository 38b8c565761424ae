// The spatial folder's entries in the core's subsystem table.
#pragma once

struct Subsystems;

void InstallSpatial(Subsystems& table);
