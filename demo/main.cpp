// cubedemo: cubes falling onto a ground slab, with stencil shadows.
#include "demo/cube_demo.h"
#include "framework/runtime.h"

int main() {
  return framework::RunProgram([] { cubedemo::RunDemo(); });
}
