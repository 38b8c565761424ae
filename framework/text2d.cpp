#include "framework/text2d.h"

#include <GLFW/glfw3.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>

#include "framework/font_8x16.h"

// GLFW's X11 entry (glfw3native.h declares it, but its X11 part needs headers we do not use).
extern "C" unsigned long glfwGetX11Window(GLFWwindow* window);

namespace framework {

namespace {

struct Colour {
  int red = 255, green = 255, blue = 255;
};

Colour& CurrentColour() {
  static Colour colour;
  return colour;
}

constexpr int kGlyphs = kLastGlyph - kFirstGlyph + 1;
using BottomUpFont = std::array<std::array<GLubyte, kGlyphHeight>, kGlyphs>;

// glBitmap takes rows from the bottom up.
const BottomUpFont& BitmapRows() {
  static const BottomUpFont rows = [] {
    BottomUpFont out{};
    for (int g = 0; g < kGlyphs; ++g) {
      const uint8_t* top_down = GlyphRows(kFirstGlyph + g);
      for (int r = 0; r < kGlyphHeight; ++r) out[g][r] = top_down[kGlyphHeight - 1 - r];
    }
    return out;
  }();
  return rows;
}

struct Entry {
  PFNGLWINDOWPOS2IPROC window_pos = nullptr;
  PFNGLACTIVETEXTUREPROC active_texture = nullptr;
  PFNGLUSEPROGRAMPROC use_program = nullptr;
  PFNGLGETPROGRAMIVPROC get_program = nullptr;
};

template <class Proc>
Proc Load(const char* name) {
  return reinterpret_cast<Proc>(glfwGetProcAddress(name));
}

Entry LoadEntries() {
  Entry e;
  e.window_pos = Load<PFNGLWINDOWPOS2IPROC>("glWindowPos2i");
  e.active_texture = Load<PFNGLACTIVETEXTUREPROC>("glActiveTexture");
  e.use_program = Load<PFNGLUSEPROGRAMPROC>("glUseProgram");
  e.get_program = Load<PFNGLGETPROGRAMIVPROC>("glGetProgramiv");
  return e;
}

// Asking the X server for a window's size is a round trip, longer than drawing a line of text:
// the height is kept for the window until the framework next handles window events. The X
// window tells a new window from an old one at the same address.
struct KnownHeight {
  GLFWwindow* window = nullptr;
  unsigned long x_window = 0;
  int height = 0;
};

KnownHeight& Known() {
  static KnownHeight known;
  return known;
}

int FramebufferHeight() {
  if (GLFWwindow* window = glfwGetCurrentContext()) {
    KnownHeight& known = Known();
    const unsigned long x_window = glfwGetX11Window(window);
    if (known.window != window || known.x_window != x_window || known.height <= 0) {
      int width = 0, height = 0;
      glfwGetFramebufferSize(window, &width, &height);
      known = KnownHeight{window, x_window, height};
    }
    if (known.height > 0) return known.height;
  }
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  return viewport[1] + viewport[3];
}

void DisableTexturing(const Entry& gl) {
  const GLenum targets[] = {GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_3D, GL_TEXTURE_CUBE_MAP};
  GLint units = 1;
  if (gl.active_texture) glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
  GLint active = GL_TEXTURE0;
  if (gl.active_texture) glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
  for (GLint unit = 0; unit < std::max(units, 1); ++unit) {
    if (gl.active_texture) gl.active_texture(GL_TEXTURE0 + unit);
    for (GLenum target : targets) glDisable(target);
  }
  if (gl.active_texture) gl.active_texture(static_cast<GLenum>(active));
}

// A GLSL program in use would colour the bitmap's fragments: it is switched off, and put back
// after, so that the program in use is the same before and after the text. One whose last
// link failed could not be put back (GL refuses it): it stays off.
GLuint ProgramOff(const Entry& gl) {
  if (!gl.use_program || !gl.get_program) return 0;
  GLint program = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  if (program == 0) return 0;
  gl.use_program(0);
  GLint linked = 0;
  gl.get_program(static_cast<GLuint>(program), GL_LINK_STATUS, &linked);
  return linked ? static_cast<GLuint>(program) : 0;
}

void ProgramBack(const Entry& gl, GLuint program) {
  if (program != 0) gl.use_program(program);
}

// Bitmap fragments go through texturing, fog and the per-fragment tests: switch them off.
void EnterBitmapState(const Entry& gl) {
  glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  const GLenum off[] = {GL_LIGHTING,      GL_FOG,          GL_DEPTH_TEST, GL_ALPHA_TEST,
                        GL_STENCIL_TEST,  GL_SCISSOR_TEST, GL_BLEND,      GL_COLOR_LOGIC_OP,
                        GL_COLOR_MATERIAL};
  for (GLenum cap : off) glDisable(cap);
  DisableTexturing(gl);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
}

void LeaveBitmapState() {
  glPopClientAttrib();
  glPopAttrib();
}

}  // namespace

namespace detail {
void ForgetWindowHeight() { Known() = KnownHeight{}; }
}  // namespace detail

void SetColor(int red, int green, int blue) {
  CurrentColour() =
      Colour{std::clamp(red, 0, 255), std::clamp(green, 0, 255), std::clamp(blue, 0, 255)};
}

void GetColor(int& red, int& green, int& blue) {
  red = CurrentColour().red;
  green = CurrentColour().green;
  blue = CurrentColour().blue;
}

void DrawText(std::string_view text, int x, int y) {
  if (text.empty() || !glfwGetCurrentContext()) return;
  const Entry gl = LoadEntries();
  if (!gl.window_pos) return;
  const BottomUpFont& font = BitmapRows();
  const GLuint program = ProgramOff(gl);
  EnterBitmapState(gl);
  const Colour& c = CurrentColour();
  glColor4ub(static_cast<GLubyte>(c.red), static_cast<GLubyte>(c.green),
             static_cast<GLubyte>(c.blue), 255);
  // The raster position takes its colour now; it stays valid even off the window's edge. The
  // row is reckoned wide, so that no y overflows it, and held to what the GL takes.
  const int64_t row = int64_t{FramebufferHeight()} - y - kGlyphHeight;
  gl.window_pos(x, static_cast<int>(std::clamp<int64_t>(row, INT_MIN, INT_MAX)));
  for (unsigned char ch : text) {
    if (ch >= kFirstGlyph && ch <= kLastGlyph) {
      glBitmap(kGlyphWidth, kGlyphHeight, 0, 0, kGlyphWidth, 0, font[ch - kFirstGlyph].data());
    } else {
      glBitmap(0, 0, 0, 0, kGlyphWidth, 0, nullptr);
    }
  }
  LeaveBitmapState();
  ProgramBack(gl, program);
}

}  // namespace framework
