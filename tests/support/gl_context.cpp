/*
 * Gives rendering tests a hidden GLFW window with a current GL context, and reads its pixels back
 * for checks and PNG dumps. GlTest::SetUp builds one GlContext per test, and tests draw and then
 * probe with PixelAt. On failure, TearDown reads the framebuffer and writes it to a PNG before it
 * drops the context, since every read-back needs that context current. GLFW is initialised in each
 * constructor and terminated in the matching destructor.
 */
#include "support/gl_context.h"

#include <GLFW/glfw3.h>
#include <png.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

namespace testsupport {

std::ostream& operator<<(std::ostream& os, const Rgba& c) {
  return os << "(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

namespace {

// With many test programs starting at once, the X server now and then refuses a connection;
// a second try a moment later gets through.
std::string& LastGlfwError() {
  static std::string text;
  return text;
}

bool InitGlfwWithRetries() {
  // The callback is set before glfwInit, so that errors from initialisation itself land in
  // LastGlfwError.
  glfwSetErrorCallback([](int code, const char* what) {
    LastGlfwError() = "GLFW error " + std::to_string(code) + ": " + (what ? what : "");
  });
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (glfwInit()) return true;
    // Waits 200, 400, 800, 1600 and then 3200 ms, so five failed tries take 6.2 s before false is
    // returned.
    std::this_thread::sleep_for(std::chrono::milliseconds(200 << attempt));
  }
  return false;
}

}  // namespace

GlContext::GlContext(int width, int height, int stencil_bits) : width_(width), height_(height) {
  if (!InitGlfwWithRetries()) {
    error_ = "glfwInit failed (is DISPLAY set to a running X server?) " + LastGlfwError();
    return;
  }
  // Starts from GLFW's defaults, so only the hints set below differ from them.
  glfwDefaultWindowHints();
  glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
  glfwWindowHint(GLFW_RED_BITS, 8);
  glfwWindowHint(GLFW_GREEN_BITS, 8);
  glfwWindowHint(GLFW_BLUE_BITS, 8);
  glfwWindowHint(GLFW_ALPHA_BITS, 8);
  glfwWindowHint(GLFW_DEPTH_BITS, 24);
  glfwWindowHint(GLFW_STENCIL_BITS, stencil_bits);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_ANY_PROFILE);
  window_ = glfwCreateWindow(width, height, "scene3d test", nullptr, nullptr);
  if (!window_) {
    error_ = "glfwCreateWindow failed";
    // The destructor terminates GLFW only when a window exists, so this path must undo glfwInit
    // itself.
    glfwTerminate();
    return;
  }
  glfwMakeContextCurrent(window_);
  // Makes GLEW look up every entry point, not only those the extension string advertises.
  glewExperimental = GL_TRUE;
  if (glewInit() != GLEW_OK) {
    error_ = "glewInit failed";
  }
  glGetError();  // glewInit may leave an enum error behind on some drivers
  glViewport(0, 0, width, height);
}

GlContext::~GlContext() {
  if (window_) {
    // Releases the context from this thread before its window is destroyed.
    glfwMakeContextCurrent(nullptr);
    glfwDestroyWindow(window_);
    glfwTerminate();
  }
}

std::vector<uint8_t> ReadFramebuffer(int width, int height) {
  // Casting width first makes the product size_t; 128 x 128 gives 65536 bytes.
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return rgba;
}

Rgba PixelAt(int x, int y) {
  // Rows count from the bottom in GL: flip against the height of what is being read.
  GLint read_fbo = 0;
  // Binding 0 is the window, whose height comes from GLFW; for an FBO the top of the viewport
  // stands in. With height 128, y = 10 reads GL row 117.
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read_fbo);
  int height = 0;
  if (read_fbo == 0) {
    int width = 0;
    if (GLFWwindow* w = glfwGetCurrentContext()) glfwGetFramebufferSize(w, &width, &height);
  } else {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    height = viewport[1] + viewport[3];
  }
  uint8_t p[4] = {0, 0, 0, 0};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return Rgba{p[0], p[1], p[2], p[3]};
}

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
  // A 1 x 2 image needs 8 bytes; 2 x 2 needs 16 and is refused with those 8.
  if (rgba.size() < static_cast<size_t>(width) * height * 4) return false;
  // Declared before setjmp, so the file is also closed when libpng longjmps back on an error.
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // The last row in memory is the top of the picture, and PNG stores the top first; row y starts
  // at byte y * width * 4.
  for (int y = height - 1; y >= 0; --y) {
    png_write_row(png, const_cast<png_bytep>(&rgba[static_cast<size_t>(y) * width * 4]));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool ReadPng(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // Set after begin_read, so libpng converts any stored format to 8-bit RGBA.
  image.format = PNG_FORMAT_RGBA;
  rgba.assign(PNG_IMAGE_SIZE(image), 0);
  // A row stride of 0 means packed rows, top first; on success, finish_read frees the image
  // itself.
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return true;
}

::testing::AssertionResult ColourNear(const Rgba& got, const Rgba& want, int tolerance) {
  // Each channel is checked on its own: 254 against 255 passes with tolerance 1, and 253 fails.
  auto near = [tolerance](int a, int b) { return std::abs(a - b) <= tolerance; };
  if (near(got.r, want.r) && near(got.g, want.g) && near(got.b, want.b) && near(got.a, want.a)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "got " << got << ", want " << want << " within " << tolerance;
}

void GlTest::SetUp() {
  context_ = std::make_unique<GlContext>(kWidth, kHeight, window_stencil_bits_);
  // A fatal failure in SetUp keeps the test body from running on a missing context.
  ASSERT_TRUE(context_->ok()) << context_->error();
}

void GlTest::TearDown() {
  if (context_ && context_->ok() && HasFailure()) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string file = std::string(info->test_suite_name()) + "." + info->name() + ".png";
    // Parameterised and typed test names hold characters such as '/', so "Suite/0.Name" becomes
    // "Suite_0.Name.png".
    for (char& c : file) {
      if (c == '/' || c == '<' || c == '>' || c == ' ' || c == ',') c = '_';
    }
    std::string path = std::string(SCENE3D_TEST_OUTPUT_DIR) + "/" + file;
    if (WritePng(path, ReadFramebuffer(context_->width(), context_->height()), context_->width(),
                 context_->height())) {
      std::printf("framebuffer written to %s\n", path.c_str());
    }
  }
  context_.reset();
}

GLenum GlTest::TakeGlError() {
  // GL keeps error flags until they are read; draining them all gives the next call a clean start.
  GLenum first = glGetError();
  while (glGetError() != GL_NO_ERROR) {
  }
  return first;
}

}  // namespace testsupport
