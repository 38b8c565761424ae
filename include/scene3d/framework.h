// The application framework's services: window, keys, 2D text, pixmaps, files, strings, lists,
// maps.
#pragma once

#include "framework/graphics.h"
#include "framework/input.h"
#include "framework/list.h"
#include "framework/pixmap.h"
#include "framework/random.h"
#include "framework/runtime.h"
#include "framework/stream.h"
#include "framework/strings.h"
#include "framework/text2d.h"
#include "framework/text_map.h"
