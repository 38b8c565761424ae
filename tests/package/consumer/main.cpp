// An outside program: every umbrella header compiles, even after the system's own GL header
// (the package's headers bring in no GL loader that would refuse it), each layer's code links
// and runs, and a full-bright red cube is drawn through the API's wrapper objects alone, in a
// window the API opens, then read back at the centre and a corner.
#include <GL/gl.h>
#include <dlfcn.h>
#include <scene3d/api.h>
#include <scene3d/engine.h>
#include <scene3d/framework.h>
#include <scene3d/physics.h>

#include <cstdio>

namespace {

constexpr int kSize = 64;

// Mesa's drivers unload at exit and leave an allocation that the leak checker blames on an
// unknown module; kept loaded, they do not.
__attribute__((constructor)) void KeepMesaLoaded() {
  dlopen("libGLX_mesa.so.0", RTLD_NOW | RTLD_NODELETE);
  dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
}

bool Near(const unsigned char rgba[4], int r, int g, int b) {
  const int want[3] = {r, g, b};
  for (int i = 0; i < 3; ++i) {
    const int d = rgba[i] - want[i];
    if (d > 8 || d < -8) return false;
  }
  return true;
}

bool LayersWork() {
  Pivot* pivot = Pivot::CreatePivot();
  Pivot::CreatePivot(pivot);
  const bool tree_ok = pivot->CountChildren() == 1;
  pivot->FreeEntity();
  NewtonWorld* world = NewtonCreate();
  const bool physics_ok = world != nullptr;
  NewtonDestroy(world);
  return tree_ok && physics_ok && framework::Lower("ABC") == "abc";
}

bool DrawsARedCube() {
  using namespace api;
  InitEngineBindingModule();
  TGlobal::Graphics3D(kSize, kSize, 0, 0, 60, -2, 0);
  auto camera = TCamera::CreateCamera();
  camera->CameraClsColor(0, 0, 255);
  auto cube = TMesh::CreateCube();
  cube->PositionEntity(0, 0, 5);
  cube->EntityColor(255, 0, 0);
  cube->EntityFX(1);
  TGlobal::RenderWorld();
  unsigned char centre[4] = {}, corner[4] = {};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(kSize / 2, kSize / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, centre);
  glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, corner);
  const GLenum error = glGetError();
  TGlobal::ClearWorld(1, 1, 1);
  TGlobal::gfx().reset();
  std::printf("centre %d %d %d, corner %d %d %d, GL error 0x%x\n", centre[0], centre[1], centre[2],
              corner[0], corner[1], corner[2], static_cast<unsigned>(error));
  return Near(centre, 255, 0, 0) && Near(corner, 0, 0, 255) && error == GL_NO_ERROR;
}

}  // namespace

int main() {
  if (!LayersWork()) return 1;
  try {
    if (!DrawsARedCube()) return 1;
  } catch (const framework::RuntimeError& error) {
    std::printf("%s\n", error.what());
    return 2;
  }
  std::puts("scene3d package ok");
  return 0;
}
