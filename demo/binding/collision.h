// Collision shapes. The kit names the object from the handle its creator returns and from every
// copy a body keeps, so the object lives while any body uses the shape.
#pragma once

#include <memory>

#include "physics/newton.h"

namespace binding {

class TNCollision : public std::enable_shared_from_this<TNCollision> {
 public:
  TNCollision() = default;
  TNCollision(const TNCollision&) = delete;
  TNCollision& operator=(const TNCollision&) = delete;
  virtual ~TNCollision() = default;

  // Ends the creator's handle; bodies keep their copies. Twice does nothing.
  void Destroy();

  // Null before creation, after Destroy, and once the world that made it has gone.
  NewtonCollision* collisionPtr = nullptr;
};

// A static triangle mesh, built face by face.
class TNTreeCollision : public TNCollision {
 public:
  void BeginBuild();
  void AddFace(int vertexCount, const float* vertices, int strideInBytes, int faceAttribute);
  void EndBuild(int optimize);
};

}  // namespace binding
