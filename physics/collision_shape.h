// The shape behind collision handles: one Bullet shape shared by a handle and every copy made of
// it.
#pragma once

#include <memory>
#include <vector>

#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/CollisionShapes/btTriangleMesh.h>
#include <LinearMath/btTransform.h>

namespace physics {

enum class ShapeKind { kBox, kSphere, kCylinder, kTree };

class CollisionShape {
 public:
  // Sizes that are not positive numbers become the smallest extent the kit handles (0.001);
  // sizes past the largest it handles (100,000) become that.
  static std::shared_ptr<CollisionShape> Box(float dx, float dy, float dz, const float* offset);
  static std::shared_ptr<CollisionShape> Sphere(float radius, const float* offset);
  static std::shared_ptr<CollisionShape> Cylinder(float radius, float height, const float* offset);
  static std::shared_ptr<CollisionShape> Tree();

  ShapeKind kind() const { return kind_; }
  btCollisionShape* bullet() const { return current_; }

  // Principal moments about the body's origin along its axes for the given mass.
  btVector3 Inertia(float mass) const;

  // Tree building. Faces are convex polygons, split into a fan of triangles. Bodies made before
  // a build has ended keep the shape they were made with.
  void BeginBuild();
  void AddFace(int vertexCount, const float* vertices, int strideInBytes);
  void EndBuild();

 private:
  CollisionShape(ShapeKind kind, btVector3 size, const float* offset);
  btVector3 OwnInertia(float mass) const;  // about the primitive's centre, along its axes
  void MakePrimitive();

  ShapeKind kind_;
  btVector3 size_;  // box: full edges; sphere: radius; cylinder: radius, height
  btTransform offset_;
  bool has_offset_;
  std::unique_ptr<btCollisionShape> primitive_;
  std::unique_ptr<btCompoundShape> compound_;
  btEmptyShape empty_;

  struct TreeBuild {
    std::unique_ptr<btTriangleMesh> mesh;
    std::unique_ptr<btCollisionShape> shape;
  };
  std::vector<TreeBuild> builds_;  // the last is current; older ones stay for their bodies
  std::unique_ptr<btTriangleMesh> pending_;

  btCollisionShape* current_ = nullptr;
};

}  // namespace physics
