// The effects folder's entries in the core's subsystem table.
#pragma once

struct Subsystems;

void InstallEffects(Subsystems& table);
