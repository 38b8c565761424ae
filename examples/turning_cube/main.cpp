// A cube turning in a window of its own, drawn through the procedural commands. Esc or
// closing the window ends it; a number given as argument ends it after that many frames.
#include <scene3d/api.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const long frames = argc > 1 ? std::atol(argv[1]) : -1;
  return framework::RunProgram([frames] {
    api::Graphics3D(640, 480, 0, 0, 60, -4);  // a window with a back and a depth buffer
    auto camera = api::CreateCamera();
    api::CameraClsColor(camera, 32, 64, 128);
    auto light = api::CreateLight();
    api::TurnEntity(light, 45, 45, 0);
    auto cube = api::CreateCube();
    api::PositionEntity(cube, 0, 0, 5);
    api::EntityColor(cube, 255, 160, 0);
    long shown = 0;
    while (shown != frames && !framework::KeyHit(27) && !framework::AppTerminate()) {
      api::TurnEntity(cube, 0.5f, 1, 0);
      api::RenderWorld();
      framework::Flip();  // shows the frame, paced to the rate given to Graphics3D
      ++shown;
    }
    std::printf("%ld frames shown\n", shown);
  });
}
