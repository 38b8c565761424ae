// The application API over the engine and the framework.
#pragma once
#include "scene3d/engine.h"
#include "scene3d/framework.h"
