// 2D text over the current OpenGL context in the built-in 8 x 16 font.
#pragma once

#include <string_view>

namespace framework {

// The 2D drawing colour, 0..255 each (values outside are clamped).
void SetColor(int red, int green, int blue);
void GetColor(int& red, int& green, int& blue);

// Draws text with its top-left corner at pixel (x, y) of the current context's framebuffer,
// y counted down from the top row, in the 2D colour (set through glColor). Characters outside
// ASCII 32..126 leave a blank cell. It is drawn with no GLSL program in use. Every GL state
// the drawing touches is restored (the program in use too), so the renderers' state cache stays
// true.
void DrawText(std::string_view text, int x, int y);

namespace detail {
// The window's height as DrawText last asked it goes; the next call asks again. Called where
// window events are handled, which is where a new size shows.
void ForgetWindowHeight();
}  // namespace detail

}  // namespace framework
