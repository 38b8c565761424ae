// An outside program: every umbrella header compiles and every layer links.
#include <scene3d/api.h>
#include <scene3d/engine.h>
#include <scene3d/framework.h>
#include <scene3d/physics.h>

#include <cstdio>

int main() {
  std::puts("scene3d package ok");
  return 0;
}
