/*
 * Runs a falling-cubes demo. It starts the runtime modules once and opens graphics. It then builds
 * a scene in a kit world: a camera, a light, a static ground and a batch of randomly sized,
 * placed, turned and coloured cubes. Each frame reads keys to turn and move the camera and to add
 * or remove a batch of cubes. It then steps the world by a fixed time, renders, and draws a text
 * overlay, until Escape or a close request ends the loop.
 */
#include "demo/cube_demo.h"

#include <string>

#include "api/commands.h"
#include "framework/graphics.h"
#include "framework/input.h"
#include "framework/random.h"
#include "framework/runtime.h"
#include "framework/text2d.h"

namespace cubedemo {

namespace {

// Virtual-key codes.
constexpr int kEscape = 27;
// Virtual-key codes for the arrows and the A and Z movement keys.
constexpr int kLeft = 37, kUp = 38, kRight = 39, kDown = 40;
constexpr int kKeyA = 65, kKeyZ = 90;
constexpr int kLeftShift = 160;
constexpr int kPlus = 187, kKeypadPlus = 107;
constexpr int kMinus = 189, kKeypadMinus = 109;

// Every frame advances the world by the same 1/30 s, whatever the real frame time.
constexpr float kFrameStep = 1.0f / 30.0f;

float Random(double low, double high) { return float(framework::RandomBetween(low, high)); }

void AddCubes(DemoState& state) {
  for (int i = 0; i < kCubesPerBatch; ++i) state.cubes.Append(CreateRandomCube(state.world));
}

// The oldest cubes, up to a batch; the cache is invalidated only when more were there.
void RemoveOldestCubes(DemoState& state) {
  // Starting at batch+1 removes at most kCubesPerBatch cubes. With a batch of 100, 100 cubes are
  // removed; on reaching a 101st non-null cube the counter hits 0, and the cache is invalidated
  // instead. Null entries are skipped and never counted.
  int counter = kCubesPerBatch + 1;
  for (const std::shared_ptr<TNewtonCube>& cube : state.cubes) {
    if (!cube) continue;
    if (--counter == 0) {
      state.world->InvalidateCache();
      break;
    }
    cube->Remove();
    state.cubes.Remove(cube);
  }
}

void TurnCamera(const DemoState& state) {
  // Left and right yaw the camera about Y; up and down pitch it about X. Each turn happens every
  // frame the key is held.
  if (framework::KeyDown(kLeft)) api::TurnEntity(state.camera, 0, 1, 0, 1);
  if (framework::KeyDown(kRight)) api::TurnEntity(state.camera, 0, -1, 0, 1);
  if (framework::KeyDown(kUp)) api::TurnEntity(state.camera, 1, 0, 0);
  if (framework::KeyDown(kDown)) api::TurnEntity(state.camera, -1, 0, 0);
}

void MoveCamera(const DemoState& state) {
  const float shift = framework::KeyDown(kLeftShift) ? 1.0f : 0.0f;
  // The camera moves 0.1 per frame, or 0.6 while left Shift is held.
  const float step = 0.1f + 0.5f * shift;
  if (framework::KeyDown(kKeyA)) api::MoveEntity(state.camera, 0, 0, step);
  if (framework::KeyDown(kKeyZ)) api::MoveEntity(state.camera, 0, 0, -step);
}

}  // namespace

void StartDemoModules() {
  // The static flag makes later calls do nothing. Setup runs the runtime, then the command
  // wrappers, then the binding.
  static bool started = false;
  if (started) return;
  started = true;
  framework::StartRuntime();
  api::InitCommandWrappers();
  binding::StartBinding();
}

void OpenDemoGraphics() { api::Graphics3D(1024, 768, 0, 60, 60, -1, 0); }

std::unique_ptr<DemoState> SetUpScene(const SceneOptions& options) {
  // With a given seed the scene repeats, because every random draw happens in a fixed order.
  framework::SeedRandom(options.seed ? *options.seed : framework::Millisecs());
  auto state = std::make_unique<DemoState>();
  state->world = options.create_world();
  // World factories may return no object, and TNWorld::Create returns one with a null worldPtr
  // when the kit gives no world. Both cases end setup with an error.
  if (!state->world || !state->world->worldPtr) {
    throw framework::RuntimeError(kNoKitWorldMessage);
  }
  state->camera = api::CreateCamera();
  api::CameraClsColor(state->camera, 32, 64, 128);
  api::MoveEntity(state->camera, 0, 0, -25);
  api::AmbientLight(255, 255, 255);
  state->light = api::CreateLight(1);
  api::LightRange(state->light, 2000);
  api::MoveEntity(state->light, -1000, 1000, -500);
  state->ground = TNewtonGround::New(state->world, 100, 1, 100);
  api::EntityColor(state->ground->mesh, 0, 64, 0);
  AddCubes(*state);
  api::PointEntity(state->light, state->ground->mesh, 0);
  // The cache is invalidated after the first batch of bodies is added.
  state->world->InvalidateCache();
  return state;
}

std::shared_ptr<TNewtonCube> CreateRandomCube(const std::shared_ptr<binding::TNWorld>& world) {
  std::shared_ptr<api::TMesh> mesh = api::CreateCube();
  // A size in 0.1 to 1 scales the mesh and is also passed to TNewtonCube::New.
  const float size = Random(0.1, 1);
  api::ScaleMesh(mesh, size, size, size);
  // One draw after another: the order of the values is the program's.
  const float x = Random(-25, 25), y = Random(0, 50), z = Random(-25, 25);
  api::MoveEntity(mesh, x, y, z);
  const float pitch = Random(-360, 360), yaw = Random(-360, 360), roll = Random(-360, 360);
  api::TurnEntity(mesh, pitch, yaw, roll);
  std::shared_ptr<TNewtonCube> cube = TNewtonCube::New(world, mesh, size);
  const float red = Random(0, 255), green = Random(0, 255), blue = Random(0, 255);
  api::EntityColor(mesh, red, green, blue);
  cube->shadow = api::CreateShadow(mesh, 0);
  return cube;
}

void DrawShadowText(std::string_view text, int x, int y) {
  // The caller's draw colour is saved here and restored at the end.
  int red = 0, green = 0, blue = 0;
  framework::GetColor(red, green, blue);
  framework::SetColor(0, 0, 0);
  // The black copy is drawn one pixel down and right, under the white text.
  framework::DrawText(text, x + 1, y + 1);
  framework::SetColor(255, 255, 255);
  framework::DrawText(text, x, y);
  framework::SetColor(red, green, blue);
}

void HandleKeys(DemoState& state) {
  TurnCamera(state);
  MoveCamera(state);
  // The keypad's hits are read only when the main key has none.
  if (framework::KeyHit(kPlus) || framework::KeyHit(kKeypadPlus)) {
    AddCubes(state);
    state.world->InvalidateCache();
  }
  // Removal is skipped when the list is empty.
  if ((framework::KeyHit(kMinus) || framework::KeyHit(kKeypadMinus)) && !state.cubes.IsEmpty()) {
    RemoveOldestCubes(state);
  }
}

void StepPhysics(DemoState& state) { state.world->Update(kFrameStep); }

void RenderScene() { api::RenderWorld(); }

void DrawOverlay(const DemoState& state) {
  api::BeginDral2D();
  DrawShadowText("Cursors to rotate", 20, 20);
  DrawShadowText("A/Z to move; SHIFT to move faster", 20, 40);
  DrawShadowText("+/- to add/remove 100 cubes", 20, 60);
  DrawShadowText("Cubes: " + std::to_string(state.cubes.Count()), 20, 100);
  api::EndDral2D();
}

void RunFrame(DemoState& state) {
  HandleKeys(state);
  StepPhysics(state);
  RenderScene();
  DrawOverlay(state);
}

// Returns true while the loop should go on.
bool FinishFrame(int sync) {
  framework::Flip(sync);
  return !(framework::KeyHit(kEscape) || framework::AppTerminate());
}

void RunDemo() {
  StartDemoModules();
  OpenDemoGraphics();
  std::unique_ptr<DemoState> state = SetUpScene();
  // The do-while loop runs at least one frame before checking for exit.
  do {
    RunFrame(*state);
  } while (FinishFrame(-1));
  // The world, the bodies and the entities go with the process.
  framework::EndProgram();
}

}  // namespace cubedemo
