// An outside program: every umbrella header compiles and each layer's code links and runs.
#include <scene3d/api.h>
#include <scene3d/engine.h>
#include <scene3d/framework.h>
#include <scene3d/physics.h>

#include <cstdio>

int main() {
  Pivot* pivot = Pivot::CreatePivot();
  Pivot::CreatePivot(pivot);
  const bool tree_ok = pivot->CountChildren() == 1;
  pivot->FreeEntity();

  NewtonWorld* world = NewtonCreate();
  const bool physics_ok = world != nullptr;
  NewtonDestroy(world);

  const bool framework_ok = framework::Lower("ABC") == "abc";

  if (!(tree_ok && physics_ok && framework_ok)) return 1;
  std::puts("scene3d package ok");
  return 0;
}
