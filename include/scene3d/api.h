// The application API over the engine and the framework.
#pragma once
#include "api/commands.h"
#include "api/flat.h"
#include "api/glue.h"
#include "api/hardware_info.h"
#include "api/wrappers.h"
#include "scene3d/engine.h"
#include "scene3d/framework.h"
