// The demonstration: a camera, a light and a green ground slab with cubes of random size,
// place, turn and colour dropped onto it and moved by the physics kit. The user turns and moves
// the camera and adds and removes cubes in batches of 100; four lines of text sit over the
// view. The start-up and the frame are functions here, so that the program, its tests and its
// benchmark run the same code.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "api/t_camera.h"
#include "api/t_light.h"
#include "demo/binding/binding.h"
#include "demo/newton_body.h"
#include "framework/list.h"

namespace cubedemo {

inline constexpr const char* kNoKitWorldMessage =
    "CreateNewtonWorld: Failed to create Newton world!";
inline constexpr int kCubesPerBatch = 100;

struct DemoState {
  std::shared_ptr<binding::TNWorld> world;
  std::shared_ptr<api::TCamera> camera;
  std::shared_ptr<api::TLight> light;
  std::shared_ptr<TNewtonGround> ground;
  framework::List<TNewtonCube> cubes;  // oldest first
};

// What a test or the benchmark may choose instead of the program's own.
struct SceneOptions {
  std::optional<int> seed;  // none: the millisecond timer
  std::function<std::shared_ptr<binding::TNWorld>()> create_world = binding::TNWorld::Create;
};

// The framework runtime, the API and the physics binding, once.
void StartDemoModules();
// The 1024 x 768 window with back, alpha, depth, stencil and accumulation buffers, paced to 60.
void OpenDemoGraphics();
// The scene on the current graphics: world, camera, light, ground and the first 100 cubes.
// No kit world is a runtime error.
std::unique_ptr<DemoState> SetUpScene(const SceneOptions& options = {});

std::shared_ptr<TNewtonCube> CreateRandomCube(const std::shared_ptr<binding::TNWorld>& world);
// White text with a black shadow one pixel down and right; the 2D colour is kept.
void DrawShadowText(std::string_view text, int x, int y);

// The frame's parts, in their order.
void HandleKeys(DemoState& state);
void StepPhysics(DemoState& state);
void RenderScene();
void DrawOverlay(const DemoState& state);
// All of the above.
void RunFrame(DemoState& state);
// Flips the buffers (sync -1 paces frames to the rate), then false once Esc was hit or the
// window was asked to close.
bool FinishFrame(int sync = -1);

// The program: start-up, then frames until Esc or a close request; ends the process with
// exit code 0 and frees nothing first.
[[noreturn]] void RunDemo();

}  // namespace cubedemo
