// The API module's start-up: run once, before anything of the API is used.
#pragma once

namespace api {

// Starts the framework runtime and the graphics driver, makes the class-level maps, mirrors
// and arrays, and takes the desktop mode into the hardware report. Later calls do nothing.
void InitEngineBindingModule();

}  // namespace api
