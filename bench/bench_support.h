// What the GL benchmarks share: one hidden window and context for the whole run, and a small
// seeded generator so that every run places the same scene.
#pragma once

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cstdint>

#include "engine/core/global.h"

namespace benchsupport {

// The window is made once, with depth and stencil; later calls return the first result.
// The engine's graphics size (the cameras' default viewport) is view_width x view_height.
inline bool OpenContext(int window_width, int window_height, int view_width, int view_height) {
  static const bool ok = [&] {
    if (!glfwInit()) return false;
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    glfwWindowHint(GLFW_STENCIL_BITS, 8);
    GLFWwindow* w = glfwCreateWindow(window_width, window_height, "bench", nullptr, nullptr);
    if (!w) return false;
    glfwMakeContextCurrent(w);
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK) return false;
    Global::width = view_width;
    Global::height = view_height;
    Global::Graphics3D();
    return true;
  }();
  return ok;
}

inline bool OpenContext(int size) { return OpenContext(size, size, size, size); }

inline uint32_t Next(uint32_t& s) { return s = s * 1664525u + 1013904223u; }

inline float Range(uint32_t& s, float lo, float hi) {
  return lo + (hi - lo) * static_cast<float>(Next(s) >> 8) / static_cast<float>(1u << 24);
}

}  // namespace benchsupport
