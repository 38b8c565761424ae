// The loading folder's entries in the core's subsystem table.
#pragma once

struct Subsystems;

void InstallLoading(Subsystems& table);
