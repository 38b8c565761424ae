// TZorvik2D: switches OpenGL between the engine's 3D state and the 2D drawing state saved by
// the graphics start-up, so that text can be drawn over a rendered frame, and draws a line of
// text in the framework's built-in font. Type functions only; each returns 0.
#pragma once

#include <string>

#include "api/wrapper.h"

namespace api {

class TZorvik2D : public TObject {
 public:
  TZorvik2D() = default;

  // Saves the 2D state and sets up the engine's 3D state again, with the renderers' state
  // cache true to what it now is, and puts back the GLSL program BeginDral2D found in use.
  static int EndDral2D();
  // Returns to the 2D state saved by the last EndDral2D (or by the graphics start-up), with no
  // GLSL program in use. Every BeginDral2D is to be matched by an EndDral2D before the next 3D
  // rendering.
  static int BeginDral2D();
  // Draws text in white with its top-left corner at pixel (x, y), y counted down from the top;
  // the framework's 2D colour stays as it was. Leaves blending off and lighting on.
  static int Text(int x, int y, const std::string& text);
};

}  // namespace api
