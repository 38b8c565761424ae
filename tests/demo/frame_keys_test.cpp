#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "demo/cube_demo.h"
#include "demo_fixture.h"

namespace {

using demotest::DemoTest;
using demotest::Press;

struct CameraCase {
  const char* name;
  std::vector<int> held;         // GLFW keys
  float start_pitch, start_yaw;  // turned before the frame
  float yaw, pitch;              // expected change in degrees
  float forward;                 // expected move along the camera's own z
};

// What one frame's held keys do to the camera, against what it was before.
TEST_F(DemoTest, HeldKeysTurnAndMoveTheCamera) {
  const CameraCase cases[] = {
      {"nothing", {}, 0, 0, 0, 0, 0},
      {"Left turns the yaw up", {GLFW_KEY_LEFT}, 0, 0, 1, 0, 0},
      {"Right turns it down", {GLFW_KEY_RIGHT}, 0, 0, -1, 0, 0},
      {"Left and Right cancel", {GLFW_KEY_LEFT, GLFW_KEY_RIGHT}, 0, 0, 0, 0, 0},
      // The yaw turns about the world's y axis, the pitch about the camera's own x axis:
      // either way a turned camera keeps its other angle and gets no roll.
      {"Left on a pitched camera", {GLFW_KEY_LEFT}, 30, 0, 1, 0, 0},
      {"Up raises the pitch", {GLFW_KEY_UP}, 0, 0, 0, 1, 0},
      {"Down lowers it", {GLFW_KEY_DOWN}, 0, 0, 0, -1, 0},
      {"Up on a turned camera", {GLFW_KEY_UP}, 0, 90, 0, 1, 0},
      {"A moves forward", {GLFW_KEY_A}, 0, 0, 0, 0, 0.1f},
      {"Z moves back", {GLFW_KEY_Z}, 0, 0, 0, 0, -0.1f},
      {"A with left Shift", {GLFW_KEY_A, GLFW_KEY_LEFT_SHIFT}, 0, 0, 0, 0, 0.6f},
      {"Z with left Shift", {GLFW_KEY_Z, GLFW_KEY_LEFT_SHIFT}, 0, 0, 0, 0, -0.6f},
      {"left Shift alone", {GLFW_KEY_LEFT_SHIFT}, 0, 0, 0, 0, 0},
      {"right Shift is no Shift", {GLFW_KEY_A, GLFW_KEY_RIGHT_SHIFT}, 0, 0, 0, 0, 0.1f},
      {"A and Z cancel", {GLFW_KEY_A, GLFW_KEY_Z}, 0, 0, 0, 0, 0},
  };
  api::TCamera& camera = *state->camera;
  for (const CameraCase& c : cases) {
    SCOPED_TRACE(c.name);
    camera.RotateEntity(c.start_pitch, c.start_yaw, 0);
    camera.PositionEntity(0, 0, -25);
    for (int key : c.held) Press(key);
    cubedemo::HandleKeys(*state);
    framework::FlushKeys();
    EXPECT_NEAR(camera.EntityYaw(1), c.start_yaw + c.yaw, 1e-3);
    EXPECT_NEAR(camera.EntityPitch(1), c.start_pitch + c.pitch, 1e-3);
    EXPECT_NEAR(camera.EntityRoll(1), 0, 1e-3);
    // Forward is along the camera's own z, which the pitch tilts.
    const float pitch = (c.start_pitch + c.pitch) * 3.14159265f / 180;
    EXPECT_NEAR(camera.EntityZ(1), -25 + c.forward * std::cos(pitch), 1e-4);
    EXPECT_NEAR(camera.EntityY(1), c.forward * std::sin(pitch), 1e-4);
    EXPECT_NEAR(camera.EntityX(1), 0, 1e-4);
  }
}

TEST_F(DemoTest, HeldKeysActEveryFrame) {
  Press(GLFW_KEY_LEFT);
  Press(GLFW_KEY_A);
  for (int i = 0; i < 10; ++i) cubedemo::HandleKeys(*state);
  EXPECT_NEAR(state->camera->EntityYaw(1), 10, 1e-3);
  // Ten steps of 0.1 along a yaw that turned before each.
  EXPECT_GT(std::hypot(state->camera->EntityX(1), state->camera->EntityZ(1) + 25), 0.99);
}

}  // namespace
