/*
 * Builds and owns the Bullet shape that a collision handle hands out through bullet(). The box,
 * sphere and cylinder factories clamp their sizes with Extent, construct the object, then call
 * MakePrimitive, which makes the Bullet primitive and, when an offset was given, wraps it in a
 * one-child compound. A tree starts as the empty shape and gets a triangle mesh through
 * BeginBuild, AddFace and EndBuild. Each finished build is kept, so bodies still pointing at an
 * earlier shape stay valid. Inertia gives moments from size_ by closed formulas, turned and
 * shifted by the offset.
 */
#include "physics/collision_shape.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btCylinderShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include "physics/kit_math.h"

namespace physics {

namespace {

constexpr float kSmallestExtent = 0.001f;
// Past this, Bullet's single-precision contacts between the shape and ordinary bodies lose all
// precision, and the bodies' states become NaN.
constexpr float kLargestExtent = 100000.0f;
constexpr btScalar kDefaultMargin = 0.04f;

// A non-finite size becomes the smallest extent; any other size gives its magnitude clamped to the
// range, e.g. -2 gives 2, 0 gives 0.001 and 1e9 gives 100000.
float Extent(float value) {
  if (!std::isfinite(value)) {
    return kSmallestExtent;
  }
  return std::clamp(std::fabs(value), kSmallestExtent, kLargestExtent);
}

// Bullet keeps a margin inside convex shapes; small ones need a smaller margin to keep their
// corners.
btScalar MarginFor(btScalar smallestFullExtent) {
  // Worked example: a box whose smallest full edge is 0.1 gets 0.15 * 0.1 = 0.015; one with
  // smallest edge 1 gets the 0.04 cap.
  return std::min(kDefaultMargin, btScalar(0.15) * smallestFullExtent);
}

// Vertex index is multiplied by a stride in bytes; memcpy reads the three floats whatever their
// alignment. out is set even when the result is false, which happens when any component is not
// finite.
bool ReadVertex(const float* vertices, int index, int strideInBytes, btVector3& out) {
  float xyz[3];
  std::memcpy(
      xyz,
      reinterpret_cast<const char*>(vertices) + std::size_t(index) * std::size_t(strideInBytes),
      sizeof xyz);
  out.setValue(xyz[0], xyz[1], xyz[2]);
  return std::isfinite(xyz[0]) && std::isfinite(xyz[1]) && std::isfinite(xyz[2]);
}

}  // namespace

CollisionShape::CollisionShape(ShapeKind kind, btVector3 size, const float* offset)
    : kind_(kind),
      size_(size),
      offset_(offset != nullptr ? TransformFromKit(offset) : btTransform::getIdentity()),
      has_offset_(offset != nullptr) {
  // Until MakePrimitive or a tree build replaces it, bullet() returns the empty shape rather than
  // null.
  current_ = &empty_;
}

std::shared_ptr<CollisionShape> CollisionShape::Box(float dx, float dy, float dz,
                                                    const float* offset) {
  // Plain new is used because the constructor is private, which std::make_shared could not reach.
  std::shared_ptr<CollisionShape> shape(
      new CollisionShape(ShapeKind::kBox, btVector3(Extent(dx), Extent(dy), Extent(dz)), offset));
  shape->MakePrimitive();
  return shape;
}

std::shared_ptr<CollisionShape> CollisionShape::Sphere(float radius, const float* offset) {
  std::shared_ptr<CollisionShape> shape(
      new CollisionShape(ShapeKind::kSphere, btVector3(Extent(radius), 0, 0), offset));
  shape->MakePrimitive();
  return shape;
}

std::shared_ptr<CollisionShape> CollisionShape::Cylinder(float radius, float height,
                                                         const float* offset) {
  std::shared_ptr<CollisionShape> shape(new CollisionShape(
      ShapeKind::kCylinder, btVector3(Extent(radius), Extent(height), 0), offset));
  shape->MakePrimitive();
  return shape;
}

std::shared_ptr<CollisionShape> CollisionShape::Tree() {
  return std::shared_ptr<CollisionShape>(
      new CollisionShape(ShapeKind::kTree, btVector3(0, 0, 0), nullptr));
}

void CollisionShape::MakePrimitive() {
  switch (kind_) {
    case ShapeKind::kBox: {
      // btBoxShape takes half extents while size_ holds full edges: a 2 x 4 x 6 box gets (1, 2, 3)
      // and a margin of min(0.04, 0.3) = 0.04.
      auto box = std::make_unique<btBoxShape>(size_ * btScalar(0.5));
      box->setMargin(MarginFor(size_[size_.minAxis()]));
      primitive_ = std::move(box);
      break;
    }
    case ShapeKind::kSphere: primitive_ = std::make_unique<btSphereShape>(size_.x()); break;
    case ShapeKind::kCylinder: {
      const btScalar radius = size_.x();
      const btScalar height = size_.y();
      // Along the body's x axis.
      auto cylinder =
          std::make_unique<btCylinderShapeX>(btVector3(height * btScalar(0.5), radius, radius));
      cylinder->setMargin(MarginFor(std::min(btScalar(2) * radius, height)));
      primitive_ = std::move(cylinder);
      break;
    }
    // A tree keeps current_ as it is; its shape comes only from EndBuild.
    case ShapeKind::kTree: return;
  }
  current_ = primitive_.get();
  if (has_offset_) {
    // The compound only refers to primitive_, which keeps ownership, so both members must live as
    // long as the shape.
    compound_ = std::make_unique<btCompoundShape>(false, 1);
    compound_->addChildShape(offset_, primitive_.get());
    current_ = compound_.get();
  }
}

btVector3 CollisionShape::OwnInertia(float mass) const {
  const btScalar m = mass;
  switch (kind_) {
    case ShapeKind::kBox: {
      const btVector3 e2 = size_ * size_;
      // Example: mass 12 with edges 1, 2, 3 gives (4 + 9, 1 + 9, 1 + 4) = (13, 10, 5).
      return btVector3(e2.y() + e2.z(), e2.x() + e2.z(), e2.x() + e2.y()) * (m / 12);
    }
    case ShapeKind::kSphere:
      return btVector3(1, 1, 1) * (btScalar(0.4) * m * size_.x() * size_.x());
    case ShapeKind::kCylinder: {
      const btScalar r2 = size_.x() * size_.x();
      const btScalar h2 = size_.y() * size_.y();
      // The cylinder's axis is x, so Ixx is m r^2 / 2 and the other two share one value: mass 12,
      // radius 1 and height 2 give Ixx 6 and 12 * (3 + 4) / 12 = 7.
      const btScalar across = m * (3 * r2 + h2) / 12;
      return btVector3(m * r2 / 2, across, across);
    }
    case ShapeKind::kTree: break;
  }
  return btVector3(0, 0, 0);
}

btVector3 CollisionShape::Inertia(float mass) const {
  const btVector3 own = OwnInertia(mass);
  if (!has_offset_) {
    return own;
  }
  // The offset turns the principal axes (kept on the diagonal) and moves the mass off the origin.
  const btMatrix3x3& basis = offset_.getBasis();
  const btVector3& d = offset_.getOrigin();
  btVector3 inertia;
  for (int i = 0; i < 3; ++i) {
    btScalar turned = 0;
    for (int k = 0; k < 3; ++k) {
      // Only the diagonal of basis * I * basis^T is kept: each squared basis entry weights the own
      // moment of axis k.
      turned += basis[i][k] * basis[i][k] * own[k];
    }
    // Parallel-axis shift: with mass 3 and offset origin (0, 2, 0), x and z each gain 3 * 4 = 12
    // and y gains nothing.
    inertia[i] = turned + btScalar(mass) * (d.length2() - d[i] * d[i]);
  }
  return inertia;
}

void CollisionShape::BeginBuild() {
  if (kind_ == ShapeKind::kTree) {
    // Arguments are 32-bit indices and 3-component vertices. Calling BeginBuild again drops faces
    // not yet ended; on other kinds it does nothing.
    pending_ = std::make_unique<btTriangleMesh>(true, false);
  }
}

void CollisionShape::AddFace(int vertexCount, const float* vertices, int strideInBytes) {
  // A face is ignored when no build is open, the vertex pointer is null, it has fewer than three
  // corners, or the stride is smaller than three floats.
  if (pending_ == nullptr || vertices == nullptr || vertexCount < 3 ||
      strideInBytes < int(3 * sizeof(float))) {
    return;
  }
  std::vector<btVector3> corners(static_cast<std::size_t>(vertexCount));
  for (int i = 0; i < vertexCount; ++i) {
    // One non-finite corner drops the whole face before any of its triangles is added.
    if (!ReadVertex(vertices, i, strideInBytes, corners[std::size_t(i)])) {
      return;
    }
  }
  for (std::size_t i = 2; i < corners.size(); ++i) {
    // Fan split: five corners give triangles (0,1,2), (0,2,3) and (0,3,4); false means vertices
    // are not merged with earlier ones.
    pending_->addTriangle(corners[0], corners[i - 1], corners[i], false);
  }
}

void CollisionShape::EndBuild() {
  if (pending_ == nullptr) {
    return;
  }
  TreeBuild build;
  build.mesh = std::move(pending_);
  // A build with no triangles ends as an empty shape instead of a triangle-mesh shape.
  if (build.mesh->getNumTriangles() > 0) {
    // The mesh and its BVH shape are stored together in one TreeBuild, because the shape refers to
    // the mesh; true asks for a quantized BVH.
    build.shape = std::make_unique<btBvhTriangleMeshShape>(build.mesh.get(), true);
  } else {
    build.shape = std::make_unique<btEmptyShape>();
  }
  current_ = build.shape.get();
  // current_ moves to the new shape while earlier builds stay in builds_ for the bodies made from
  // them.
  builds_.push_back(std::move(build));
}

}  // namespace physics
