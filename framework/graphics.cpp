/*
 * Opens a GLFW window or full-screen mode with a legacy OpenGL context, keeps track of one current
 * graphics, and presents frames. OpenGraphics starts GLFW if needed, resets the window hints and
 * sets them for the context and the buffers, then creates the window. It routes the window's key
 * events to the input module, clears key state and makes the new window current. Current() holds
 * only a weak pointer, so once the last shared owner lets go, the free functions see no graphics
 * and do nothing. Every event pump here is followed by detail::ForgetWindowHeight.
 */
#include "framework/graphics.h"

#include <GLFW/glfw3.h>

#include <chrono>
#include <thread>

#include "framework/input.h"
#include "framework/text2d.h"

namespace framework {

namespace {

// GLFW stays initialised for the rest of the process once a window or the desktop was asked
// for: other code in the process may share it, so it is never torn down from here. A busy X
// server now and then refuses a connection, so a failed start is tried again a few times.
bool EnsureGlfw() {
  static bool ready = false;
  for (int attempt = 0; !ready && attempt < 4; ++attempt) {
    // The waits double each time: attempt 1 waits 200 ms, attempt 2 waits 400 ms and attempt 3
    // waits 800 ms. Once ready is true the loop is skipped, so later calls return at once. If all
    // four attempts fail, ready stays false and the next call tries four more times.
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100 << attempt));
    ready = glfwInit() == GLFW_TRUE;
  }
  return ready;
}

// The pointer is weak, so this record never keeps a window open, and lock() gives null after the
// Graphics is destroyed.
std::weak_ptr<Graphics>& Current() {
  static std::weak_ptr<Graphics> current;
  return current;
}

GraphicsDriver*& Driver() {
  // Starts at the OpenGL driver's static object. SetGraphicsDriver stores the address of whatever
  // it is given, so that object must outlive later calls.
  static GraphicsDriver* driver = &OpenGlDriver();
  return driver;
}

void SetBufferHints(int flags, int depth) {
  // Depth 16 asks for 5-6-5 colour; any other value, including 0 for a window, asks for 8 bits per
  // channel.
  const bool deep = depth != 16;
  glfwWindowHint(GLFW_RED_BITS, deep ? 8 : 5);
  glfwWindowHint(GLFW_GREEN_BITS, deep ? 8 : 6);
  glfwWindowHint(GLFW_BLUE_BITS, deep ? 8 : 5);
  glfwWindowHint(GLFW_DOUBLEBUFFER, (flags & kBackBuffer) ? GLFW_TRUE : GLFW_FALSE);
  glfwWindowHint(GLFW_ALPHA_BITS, (flags & kAlphaBuffer) ? 8 : 0);
  glfwWindowHint(GLFW_DEPTH_BITS, (flags & kDepthBuffer) ? 24 : 0);
  glfwWindowHint(GLFW_STENCIL_BITS, (flags & kStencilBuffer) ? 8 : 0);
  // All four accumulation channels get 16 bits, or none do.
  const int accum = (flags & kAccumBuffer) ? 16 : 0;
  glfwWindowHint(GLFW_ACCUM_RED_BITS, accum);
  glfwWindowHint(GLFW_ACCUM_GREEN_BITS, accum);
  glfwWindowHint(GLFW_ACCUM_BLUE_BITS, accum);
  glfwWindowHint(GLFW_ACCUM_ALPHA_BITS, accum);
}

void SetContextHints() {
  // A legacy context request: the driver gives its compatibility profile.
  glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_API);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_ANY_PROFILE);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 1);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
  glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_FALSE);
}

// Window, scancode and modifiers are dropped. Repeat actions also arrive here and are passed on to
// OnKey.
void OnKeyEvent(GLFWwindow*, int key, int, int action, int) { detail::OnKey(key, action); }

// A deadline already in the past returns without sleeping.
void SleepUntil(double when) {
  double wait = when - glfwGetTime();
  if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

}  // namespace

GraphicsDriver& OpenGlDriver() {
  static GraphicsDriver driver;
  return driver;
}

void SetGraphicsDriver(GraphicsDriver& driver, int default_flags) {
  // The default flags are written into the given driver object itself, not into a copy.
  driver.default_flags = default_flags;
  Driver() = &driver;
}

GraphicsDriver& CurrentGraphicsDriver() { return *Driver(); }

Graphics::Graphics(GLFWwindow* window, int width, int height, int depth, int rate, int flags)
    : window_(window), width_(width), height_(height), depth_(depth), rate_(rate), flags_(flags) {}

Graphics::~Graphics() {
  // The context is detached first when it is current on this thread, so no context is left current
  // on a destroyed window.
  if (glfwGetCurrentContext() == window_) glfwMakeContextCurrent(nullptr);
  glfwDestroyWindow(window_);
}

std::shared_ptr<Graphics> OpenGraphics(int width, int height, int depth, int rate, int flags) {
  // A bad size is refused before GLFW is started at all.
  if (width <= 0 || height <= 0 || !EnsureGlfw()) return nullptr;
  if (flags == -1) flags = CurrentGraphicsDriver().default_flags;
  GLFWmonitor* monitor = nullptr;
  // Any non-zero depth asks for full screen on the primary monitor. With no monitor it fails
  // before any hint is touched.
  if (depth != 0) {
    monitor = glfwGetPrimaryMonitor();
    if (!monitor) return nullptr;
  }
  // Resets the hints so that hints set for an earlier window do not carry over.
  glfwDefaultWindowHints();
  SetContextHints();
  SetBufferHints(flags, depth);
  glfwWindowHint(GLFW_REFRESH_RATE, rate > 0 ? rate : GLFW_DONT_CARE);
  GLFWwindow* window = glfwCreateWindow(width, height, "scene3d", monitor, nullptr);
  if (!window) return nullptr;
  // The constructor is private, which std::make_shared cannot reach, hence the plain new.
  std::shared_ptr<Graphics> graphics(new Graphics(window, width, height, depth, rate, flags));
  glfwSetKeyCallback(window, OnKeyEvent);
  // Clears held keys and hits left over from before this window existed.
  FlushKeys();
  // This has to come after the shared_ptr exists, because weak_from_this only works on an object
  // owned by one.
  graphics->MakeCurrent();
  return graphics;
}

void Graphics::MakeCurrent() {
  glfwMakeContextCurrent(window_);
  Current() = weak_from_this();
}

void Graphics::Flip(int sync) {
  if (glfwGetCurrentContext() != window_) glfwMakeContextCurrent(window_);
  // Any positive sync turns vertical-blank waiting on, and 0 or -1 turns it off. swap_interval_
  // starts at -1, so the first Flip always sets the interval.
  const int interval = sync > 0 ? 1 : 0;
  if (interval != swap_interval_) {
    glfwSwapInterval(interval);
    swap_interval_ = interval;
  }
  // Example: at rate 60 the period is about 16.7 ms, and next_frame_ advances by exactly that each
  // flip, so frames keep to a fixed grid even if one flip comes early.
  if (sync < 0 && rate_ > 0) {
    const double period = 1.0 / rate_;
    const double now = glfwGetTime();
    // First paced flip, or too far behind to catch up: start the schedule from now.
    if (next_frame_ <= 0 || now - next_frame_ > period) next_frame_ = now;
    SleepUntil(next_frame_);
    next_frame_ += period;
  }
  glfwSwapBuffers(window_);
  glfwPollEvents();
  detail::ForgetWindowHeight();
}

std::shared_ptr<Graphics> CurrentGraphics() { return Current().lock(); }

int GraphicsWidth() {
  std::shared_ptr<Graphics> graphics = CurrentGraphics();
  return graphics ? graphics->Width() : 0;
}

int GraphicsHeight() {
  std::shared_ptr<Graphics> graphics = CurrentGraphics();
  return graphics ? graphics->Height() : 0;
}

void Flip(int sync) {
  if (std::shared_ptr<Graphics> graphics = CurrentGraphics()) graphics->Flip(sync);
}

DesktopMode GetDesktopMode() {
  DesktopMode desktop;
  if (!EnsureGlfw()) return desktop;
  GLFWmonitor* monitor = glfwGetPrimaryMonitor();
  const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
  if (!mode) return desktop;
  desktop.width = mode->width;
  desktop.height = mode->height;
  // Only the colour bits are summed, e.g. 8 + 8 + 8 = 24; alpha is not counted.
  desktop.depth = mode->redBits + mode->greenBits + mode->blueBits;
  desktop.rate = mode->refreshRate;
  return desktop;
}

void PollEvents() {
  // With no current graphics, no events are pumped at all.
  if (CurrentGraphics()) {
    glfwPollEvents();
    detail::ForgetWindowHeight();
  }
}

}  // namespace framework
