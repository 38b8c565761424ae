// The window, the keyboard and the close request through a real GLFW window under Xvfb.
// Synthetic key events are sent to our window with xdotool, so parallel tests do not interfere.
#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "framework/graphics.h"
#include "framework/input.h"

// GLFW's native-access entry; its header needs X extension headers the build does not have.
extern "C" unsigned long glfwGetX11Window(GLFWwindow* window);

namespace {

using framework::Graphics;

// Runs through the shell: `command -v` exits with status 0 only when xdotool is found, and a zero
// from std::system means that status.
bool HaveXdotool() { return std::system("command -v xdotool >/dev/null 2>&1") == 0; }

// Each test gets a new 160 x 120 window with back and depth buffers, closed when graphics_ is
// released at the end of the test.
class WindowGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    graphics_ =
        framework::OpenGraphics(160, 120, 0, 60, framework::kBackBuffer | framework::kDepthBuffer);
    ASSERT_NE(graphics_, nullptr) << "no window: is DISPLAY set to a running X server?";
    framework::Flip(0);
  }

  // Sends xdotool arguments (e.g. "key Escape") to our window only.
  void Send(const std::string& args) {
    // The X11 window id lets xdotool aim at this window alone, so keys sent by tests running in
    // parallel on the same X server do not land here.
    const unsigned long id = glfwGetX11Window(graphics_->Window());
    const std::string command = "xdotool " + SplitVerb(args, id) + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }

  // Polls events until the predicate holds or the time is up.
  template <class Predicate>
  bool Eventually(Predicate done, double seconds = 2.0) {
    // The steady clock keeps a change of the wall clock from stretching or cutting the deadline.
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      // Polling lets the framework's key callbacks update its state before the predicate reads it.
      framework::PollEvents();
      if (done()) return true;
      // Sleeps until an event arrives or 10 ms pass, so the loop does not spin while waiting.
      glfwWaitEventsTimeout(0.01);
    }
    return false;
  }

  // Sends the events again while the predicate does not hold: with many windows on one X
  // server a synthetic event is now and then not delivered.
  template <class Predicate>
  bool SendUntil(const std::string& args, Predicate done) {
    // Five attempts of one second each, so a lost event costs about a second and a key that never
    // arrives fails after about five.
    for (int attempt = 0; attempt < 5; ++attempt) {
      Send(args);
      if (Eventually(done, 1.0)) return true;
    }
    return false;
  }

  std::shared_ptr<Graphics> graphics_;

 private:
  // Puts the window option right after the verb: "key Escape" with id 42 becomes "key --window 42
  // Escape".
  static std::string SplitVerb(const std::string& args, unsigned long id) {
    size_t space = args.find(' ');
    return args.substr(0, space) + " --window " + std::to_string(id) + args.substr(space);
  }
};

TEST_F(WindowGlTest, OpensCurrentWindowWithItsSize) {
  EXPECT_EQ(framework::CurrentGraphics(), graphics_);
  EXPECT_EQ(framework::GraphicsHeight(), 120);
  EXPECT_EQ(framework::GraphicsWidth(), 160);
  EXPECT_EQ(glfwGetCurrentContext(), graphics_->Window());
  // Fixed-function calls below need a context that is not core profile.
  EXPECT_NE(glfwGetWindowAttrib(graphics_->Window(), GLFW_OPENGL_PROFILE),
            GLFW_OPENGL_CORE_PROFILE);
  glMatrixMode(GL_MODELVIEW);  // fixed-function calls work in a compatibility context
  glLoadIdentity();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  // Releasing the fixture's pointer is enough to close the window: afterwards the framework
  // reports no current graphics and a height of 0.
  graphics_.reset();
  EXPECT_EQ(framework::CurrentGraphics(), nullptr);
  EXPECT_EQ(framework::GraphicsHeight(), 0);
}

TEST_F(WindowGlTest, AKeyStrokeIsAHitThatReadingClears) {
  if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  int hits = 0;
  // Hits are summed across polls because each KeyHit read clears the count; a retried send can add
  // a second hit, so the check is for more than zero.
  ASSERT_TRUE(SendUntil("key Escape", [&] { return (hits += framework::KeyHit(27)) > 0; }));
  EXPECT_EQ(framework::KeyHit(27), 0) << "hits are cleared by reading them";
  // The release may be handled on a later poll than the press, so the down state is waited for
  // rather than read once.
  EXPECT_TRUE(Eventually([] { return framework::KeyDown(27) == 0; }))
      << "released after the stroke";
}

// The letters map to their upper-case ASCII codes, the same numbering KeyDown('A') uses below.
TEST_F(WindowGlTest, TheKeysTheProgramsUseReachTheirCodes) {
  if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  const struct {
    const char* keysym;
    int vk;
  } cases[] = {
      {"Left", 37},
      {"Up", 38},
      {"Right", 39},
      {"Down", 40},
      {"a", 65},
      {"z", 90},
      {"Shift_L", 160},
      {"KP_Insert", 96},
      {"KP_End", 97},
      {"KP_Begin", 101},
      {"KP_Multiply", 106},
      {"KP_Add", 107},
      {"KP_Subtract", 109},
      {"KP_Divide", 111},
      {"equal", 187},
      {"minus", 189},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(SendUntil(std::string("key ") + c.keysym, [&] {
      return framework::KeyHit(c.vk) > 0;
    })) << c.keysym;
  }
  // Only left Shift was sent, so 161 staying at 0 shows the two sides get separate codes.
  EXPECT_EQ(framework::KeyHit(161), 0) << "the right Shift key was not pressed";
}

// Held keys and auto-repeat through the window's key callback entry.
TEST_F(WindowGlTest, HeldKeysAndAutoRepeat) {
  // Calls the key callback entry directly, so this test needs neither X events nor xdotool.
  framework::detail::OnKey(GLFW_KEY_LEFT_SHIFT, GLFW_PRESS);
  EXPECT_EQ(framework::KeyDown(160), 1);
  // The generic code 16 reports down when either side is held.
  EXPECT_EQ(framework::KeyDown(16), 1) << "generic Shift covers either side";
  EXPECT_EQ(framework::KeyDown(161), 0);
  framework::detail::OnKey(GLFW_KEY_LEFT_SHIFT, GLFW_RELEASE);
  EXPECT_EQ(framework::KeyDown(160), 0);

  framework::detail::OnKey(GLFW_KEY_A, GLFW_PRESS);
  // Repeats keep the key down but add no hit, so three callbacks give one hit.
  framework::detail::OnKey(GLFW_KEY_A, GLFW_REPEAT);
  framework::detail::OnKey(GLFW_KEY_A, GLFW_REPEAT);
  EXPECT_EQ(framework::KeyDown('A'), 1);
  EXPECT_EQ(framework::KeyHit('A'), 1) << "repeats are not hits";
  framework::detail::OnKey(GLFW_KEY_A, GLFW_RELEASE);
  // The read above cleared the earlier hit, so only these two full strokes are counted.
  framework::detail::OnKey(GLFW_KEY_A, GLFW_PRESS);
  framework::detail::OnKey(GLFW_KEY_A, GLFW_RELEASE);
  framework::detail::OnKey(GLFW_KEY_A, GLFW_PRESS);
  framework::detail::OnKey(GLFW_KEY_A, GLFW_RELEASE);
  EXPECT_EQ(framework::KeyDown('A'), 0);
  EXPECT_EQ(framework::KeyHit('A'), 2);
  // Codes 0 and 100000 name no key; reading them gives 0.
  EXPECT_EQ(framework::KeyHit(0), 0) << "a code without a key";
  EXPECT_EQ(framework::KeyHit(100000), 0);
  framework::detail::OnKey(GLFW_KEY_UNKNOWN, GLFW_PRESS);  // ignored
}

TEST_F(WindowGlTest, CloseRequestIsReportedOnceAndKeepsTheWindow) {
  EXPECT_EQ(framework::AppTerminate(), 0);
  // The flip is where the framework picks up the request: AppTerminate is 0 before it and 1 after.
  glfwSetWindowShouldClose(graphics_->Window(), GLFW_TRUE);  // what the window manager's close does
  framework::Flip(0);
  EXPECT_EQ(framework::AppTerminate(), 1);
  EXPECT_EQ(framework::AppTerminate(), 0) << "cleared by reading it";
  // The request does not close the window; it stays the current graphics.
  EXPECT_EQ(framework::CurrentGraphics(), graphics_);
}

TEST_F(WindowGlTest, PacedFlipsKeepTheRate) {
  const auto start = std::chrono::steady_clock::now();
  // Flip(-1) paces to the rate of 60 given when the window was opened, so 120 frames take about 2
  // s; the bounds leave room for timer slack and a slow machine.
  for (int i = 0; i < 120; ++i) framework::Flip(-1);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GT(seconds, 1.7);
  EXPECT_LT(seconds, 4.0);
}

TEST_F(WindowGlTest, UnpacedFlipsDoNotWait) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 30; ++i) framework::Flip(0);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 0.45) << "30 frames at 60 Hz would take half a second";
}

TEST(GraphicsGlTest, ImpossibleSizeGivesTheNullObject) {
  // A width of 0 or a negative height gives nullptr instead of a window.
  EXPECT_EQ(framework::OpenGraphics(0, 100), nullptr);
  EXPECT_EQ(framework::OpenGraphics(100, -5), nullptr);
}

// Each buffer a flag asks for is there; the driver may add others.
TEST(GraphicsGlTest, BufferFlagsChooseThePixelFormat) {
  struct Case {
    int flags;
    bool alpha, depth, stencil;
  };
  // Each case pairs a flag sum with the buffers it asks for; only buffers asked for are checked,
  // since a driver may supply more.
  for (Case c : {Case{62, true, true, true}, Case{10, false, true, false},
                 Case{18, false, false, true}, Case{6, true, false, false}}) {
    auto graphics = framework::OpenGraphics(64, 64, 0, 60, c.flags);
    ASSERT_NE(graphics, nullptr) << c.flags;
    GLint alpha = 0, depth = 0, stencil = 0, doubled = 0;
    glGetIntegerv(GL_ALPHA_BITS, &alpha);
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    glGetIntegerv(GL_DOUBLEBUFFER, &doubled);
    EXPECT_EQ(doubled, 1) << c.flags;
    if (c.depth) {
      EXPECT_GT(depth, 0) << c.flags;
    }
    if (c.stencil) {
      EXPECT_GT(stencil, 0) << c.flags;
    }
    if (c.alpha) {
      EXPECT_GT(alpha, 0) << c.flags;
    }
  }
}

TEST(GraphicsGlTest, DriverDefaultFlagsApplyToFlagsMinusOne) {
  // With flags left out of OpenGraphics, the driver default set here applies, so Flags reports 18,
  // the back and stencil bits together.
  framework::SetGraphicsDriver(framework::OpenGlDriver(),
                               framework::kBackBuffer | framework::kStencilBuffer);
  auto graphics = framework::OpenGraphics(64, 64);
  ASSERT_NE(graphics, nullptr);
  EXPECT_EQ(graphics->Flags(), 18);
  GLint stencil = 0;
  glGetIntegerv(GL_STENCIL_BITS, &stencil);
  EXPECT_GT(stencil, 0);
}

TEST(GraphicsGlTest, DesktopModeIsTheScreen) {
  framework::DesktopMode mode = framework::GetDesktopMode();
  EXPECT_GT(mode.width, 0);
  EXPECT_GT(mode.height, 0);
  // 15 lets 15-bit colour screens pass.
  EXPECT_GE(mode.depth, 15);
}

}  // namespace

namespace {

TEST(GraphicsGlTest, NonZeroDepthOpensTheFullScreen) {
  framework::DesktopMode desktop = framework::GetDesktopMode();
  ASSERT_GT(desktop.width, 0);
  // A non-zero depth asks for full screen: the window then has a monitor, and the desktop height
  // is kept as given.
  auto graphics =
      framework::OpenGraphics(desktop.width, desktop.height, 32, 60, framework::kBackBuffer);
  ASSERT_NE(graphics, nullptr);
  EXPECT_NE(glfwGetWindowMonitor(graphics->Window()), nullptr);
  EXPECT_EQ(graphics->Depth(), 32);
  EXPECT_EQ(framework::GraphicsHeight(), desktop.height);
  framework::Flip(0);
}

}  // namespace
