// A hidden GLFW window with a compatibility-profile context for rendering tests,
// and read-back helpers that compare pixels and dump the framebuffer on failure.
#pragma once

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

struct GLFWwindow;

namespace testsupport {

inline constexpr GLenum kNoError = GL_NO_ERROR;

inline GLint GlInteger(GLenum name) {
  GLint value = 0;
  glGetIntegerv(name, &value);
  return value;
}

// Where a test keeps the files it writes.
inline std::string OutputPath(const std::string& name) {
  return std::string(SCENE3D_TEST_OUTPUT_DIR) + "/" + name;
}

struct Rgba {
  int r = 0, g = 0, b = 0, a = 255;
};

std::ostream& operator<<(std::ostream& os, const Rgba& c);

// Owns one hidden window and its context; the context is current while the object lives.
class GlContext {
 public:
  // The window has a stencil buffer of stencil_bits (0: none).
  GlContext(int width, int height, int stencil_bits = 8);
  ~GlContext();
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;

  bool ok() const { return window_ != nullptr; }
  const std::string& error() const { return error_; }
  GLFWwindow* window() const { return window_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  GLFWwindow* window_ = nullptr;
  int width_;
  int height_;
  std::string error_;
};

// Reads the current read buffer as rows bottom-up, RGBA 8 each.
std::vector<uint8_t> ReadFramebuffer(int width, int height);

// The colour at (x, y) with y counted from the top row, as a person looks at the window.
Rgba PixelAt(int x, int y);

// Writes RGBA rows bottom-up (as GL returns them) to a PNG, top row first.
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height);

// Reads a PNG as RGBA 8 each, top row first. False when the file is missing or not a PNG.
bool ReadPng(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height);

::testing::AssertionResult ColourNear(const Rgba& got, const Rgba& want, int tolerance);

// Fixture: a fresh context per test. When a test fails, the framebuffer is written to
// <test-output>/<Suite>.<Test>.png and the path is printed.
class GlTest : public ::testing::Test {
 protected:
  // 128, or 64 in the 32-bit build, whose GL runs emulated. Only the tests labelled i386-gl
  // probe points relative to the size; the others probe a 128 x 128 picture.
  static constexpr int kWidth = SCENE3D_GL_TEST_SIZE;
  static constexpr int kHeight = SCENE3D_GL_TEST_SIZE;

  void SetUp() override;
  void TearDown() override;

  // Checks and clears the GL error state.
  static GLenum TakeGlError();

  GlContext& gl() { return *context_; }

  // The stencil depth the window asks for; a fixture may set it before SetUp (0: none).
  int window_stencil_bits_ = 8;

 private:
  std::unique_ptr<GlContext> context_;
};

}  // namespace testsupport
