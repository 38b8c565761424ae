#include "demo/binding/collision.h"

namespace binding {

void TNCollision::Destroy() {
  if (!collisionPtr) return;
  // The kit's destructor callback may drop the last pin; the object lives until we return.
  std::shared_ptr<TNCollision> keep = weak_from_this().lock();
  NewtonDestroyCollision(collisionPtr);
  collisionPtr = nullptr;
}

void TNTreeCollision::BeginBuild() { NewtonTreeCollisionBeginBuild(collisionPtr); }

void TNTreeCollision::AddFace(int vertexCount, const float* vertices, int strideInBytes,
                              int faceAttribute) {
  NewtonTreeCollisionAddFace(collisionPtr, vertexCount, vertices, strideInBytes, faceAttribute);
}

void TNTreeCollision::EndBuild(int optimize) {
  NewtonTreeCollisionEndBuild(collisionPtr, optimize);
}

}  // namespace binding
