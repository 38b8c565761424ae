// The kit's 16-float matrix as a value: rows front, up, right and position, each x, y, z, w. An
// engine entity matrix has the same layout, so the two copy into each other float for float.
#pragma once

#include <array>

namespace binding {

struct TNMatrix {
  using Floats = std::array<float, 16>;

  // All zeros, not the identity.
  float frontX = 0, frontY = 0, frontZ = 0, frontW = 0;
  float upX = 0, upY = 0, upZ = 0, upW = 0;
  float rightX = 0, rightY = 0, rightZ = 0, rightW = 0;
  float positX = 0, positY = 0, positZ = 0, positW = 0;

  static TNMatrix GetIdentityMatrix();
  // The two pitch, yaw, roll solutions, in radians.
  void GetEulerAngles(float& pitch0, float& yaw0, float& roll0, float& pitch1, float& yaw1,
                      float& roll1) const;

  // The 16 floats in the kit's order, and back.
  Floats ToFloats() const;
  static TNMatrix FromFloats(const float* floats);
};

}  // namespace binding
