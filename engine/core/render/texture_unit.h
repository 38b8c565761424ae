// The fixed-function set-up of one texture unit for a draw, shared by the mesh renderer and
// shaders' sampler slots: bind, switches, filtering, wrapping, coordinate generation,
// environment, coordinate array and texture matrix, all through the GL state module.
#pragma once

#include <GL/glew.h>

class Texture;

namespace texture_unit {

// Where a unit reads its texture coordinates: a buffer object (data null) or client memory.
struct CoordSource {
  bool present = false;  // false: the unit keeps its current coordinate
  GLuint buffer = 0;
  const float* data = nullptr;
  GLint size = 2;      // floats read per vertex
  GLsizei stride = 0;  // bytes between vertices
};

struct UnitTexture {
  const Texture* texture = nullptr;
  GLuint name = 0;        // the GL name to bind
  bool material = false;  // a 3D material texture
};

// What one draw set up, for Reset.
struct UsedUnits {
  static constexpr int kMax = 32;
  int unit[kMax];
  int count = 0;
  bool generated = false;  // some unit used coordinate generation
};

// Sets up unit for t. fixed is false for a unit beyond the fixed-function ones, which only
// gets its texture bound for a program to sample. A unit without generation that follows one
// with generation switches the cube target and generation off.
void SetUp(int unit, const UnitTexture& t, const CoordSource& coords, bool fixed, UsedUnits& used);

// Undoes the units a draw used: identity texture matrix, targets, generation and
// coordinate arrays off; leaves model-view selected.
void Reset(const UsedUnits& used);

// Loads the texture's position, rotation and scale into the texture matrix of the active
// unit, flipped for sphere and cube maps, and for cube maps without the view's rotation.
// Leaves the texture matrix selected when it loaded one.
void LoadTextureMatrix(const Texture& t);

}  // namespace texture_unit
