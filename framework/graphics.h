// The window and its OpenGL context (GLFW on X11), the desktop mode and the buffer flip.
#pragma once

#include <memory>

struct GLFWwindow;

namespace framework {

// Buffer flags of a graphics mode.
enum BufferFlags : int {
  kBackBuffer = 2,
  kAlphaBuffer = 4,
  kDepthBuffer = 8,
  kStencilBuffer = 16,
  kAccumBuffer = 32,
};

// The graphics driver: OpenGL is the only one. Its default flags apply when OpenGraphics is
// given flags -1.
struct GraphicsDriver {
  int default_flags = kBackBuffer;
};
GraphicsDriver& OpenGlDriver();
void SetGraphicsDriver(GraphicsDriver& driver, int default_flags);
GraphicsDriver& CurrentGraphicsDriver();

struct DesktopMode {
  int width = 0;
  int height = 0;
  int depth = 0;
  int rate = 0;
};

// An open window with its compatibility-profile OpenGL context. The window closes when the
// last reference goes.
class Graphics : public std::enable_shared_from_this<Graphics> {
 public:
  ~Graphics();
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  int Depth() const { return depth_; }
  int Rate() const { return rate_; }
  int Flags() const { return flags_; }
  GLFWwindow* Window() const { return window_; }

  // Makes this window's context current and the target of Flip and the keyboard.
  void MakeCurrent();
  // Shows the back buffer. sync 0 flips at once, 1 waits for the display's vertical blank,
  // -1 paces frames in software to the rate given at opening. Then handles window events.
  void Flip(int sync);

 private:
  friend std::shared_ptr<Graphics> OpenGraphics(int, int, int, int, int);
  Graphics(GLFWwindow* window, int width, int height, int depth, int rate, int flags);

  GLFWwindow* window_;
  int width_, height_, depth_, rate_, flags_;
  int swap_interval_ = -1;
  double next_frame_ = 0;  // seconds on the GLFW clock when the next paced flip is due
};

// Opens a window (depth 0) or a full-screen mode (depth 16, 24 or 32) at the given refresh
// rate, with the buffers the flags ask for. The context is current afterwards.
// The null object when GLFW, the display or the mode is not available.
std::shared_ptr<Graphics> OpenGraphics(int width, int height, int depth = 0, int rate = 60,
                                       int flags = -1);

// The graphics last opened or made current, while it is open; else the null object.
std::shared_ptr<Graphics> CurrentGraphics();
// Height and width of the current graphics, 0 when none is open.
int GraphicsWidth();
int GraphicsHeight();

// Flips the current graphics; nothing when none is open.
void Flip(int sync = -1);

// The primary monitor's mode; zeros when there is no display.
DesktopMode GetDesktopMode();

// Handles pending window events (keys, close requests) without flipping.
void PollEvents();

}  // namespace framework
