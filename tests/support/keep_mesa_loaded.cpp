// Mesa's GLX and software rasteriser unload at exit and leave an allocation behind that
// LeakSanitizer reports from an unknown module. Keeping them loaded until the process ends
// removes that report while leaks from our own code are still found.
#include <dlfcn.h>

namespace {

const char* const kMesaLibraries[] = {
    "libGLX_mesa.so.0",
    "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
    "/usr/lib/i386-linux-gnu/dri/swrast_dri.so",
    "/usr/lib/dri/swrast_dri.so",
};

__attribute__((constructor)) void KeepMesaLoaded() {
  for (const char* name : kMesaLibraries) {
    dlopen(name, RTLD_NOW | RTLD_NODELETE);
  }
}

}  // namespace
