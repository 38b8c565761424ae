// The quad the stencil passes draw over the whole view: it colours (or clears) the pixels the
// stencil test lets through.
#pragma once

#include <GL/glew.h>

namespace screen_quad {

// Draws the quad lit by white ambient light alone, so that it takes the material's ambient
// colour as it is and the diffuse alpha as its opacity; under an identity projection and
// the view-filling box as model-view, with no texture, alpha test, normal or colour array.
// Blending, depth and stencil are the caller's; the matrices are restored afterwards.
void Draw(const GLfloat ambient[4], GLfloat alpha);

}  // namespace screen_quad
