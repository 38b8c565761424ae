/*
 * Converts TNMatrix values to and from the kit's flat 16-float layout and builds the identity
 * matrix. Euler angles come from the glue, which reads a flattened copy of the matrix.
 */
#include "demo/binding/matrix.h"

#include "demo/binding/glue.h"

namespace binding {

TNMatrix TNMatrix::GetIdentityMatrix() {
  TNMatrix m;
  // Sets only the diagonal, that is front X, up Y, right Z and position W. The other twelve fields
  // keep their member default of 0.
  m.frontX = m.upY = m.rightZ = m.positW = 1;
  return m;
}

void TNMatrix::GetEulerAngles(float& pitch0, float& yaw0, float& roll0, float& pitch1, float& yaw1,
                              float& roll1) const {
  // The floats live in a local array, so the pointer handed to the glue stays valid for the whole
  // call.
  const Floats floats = ToFloats();
  glue_TNMatrix_GetEulerAngles(floats.data(), pitch0, yaw0, roll0, pitch1, yaw1, roll1);
}

TNMatrix::Floats TNMatrix::ToFloats() const {
  return {frontX, frontY, frontZ, frontW, upX,    upY,    upZ,    upW,
          rightX, rightY, rightZ, rightW, positX, positY, positZ, positW};
}

// f must hold at least 16 floats. Index 4*row+component maps them, so f[13] is positY.
TNMatrix TNMatrix::FromFloats(const float* f) {
  TNMatrix m;
  m.frontX = f[0], m.frontY = f[1], m.frontZ = f[2], m.frontW = f[3];
  m.upX = f[4], m.upY = f[5], m.upZ = f[6], m.upW = f[7];
  m.rightX = f[8], m.rightY = f[9], m.rightZ = f[10], m.rightW = f[11];
  m.positX = f[12], m.positY = f[13], m.positZ = f[14], m.positW = f[15];
  return m;
}

}  // namespace binding
