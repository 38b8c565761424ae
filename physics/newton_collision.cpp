// Collision handles: creation, user data, copies for bodies and their ends.
#include <memory>

#include "physics/kit_objects.h"
#include "physics/newton.h"

namespace {

// Returns a raw pointer to a handle that the world's collision list owns. The handle records its
// slot in that list, which DestroyCollisionNow relies on when it moves the last handle into a
// freed slot.
NewtonCollision* AddHandle(NewtonWorld* world, std::shared_ptr<physics::CollisionShape> shape,
                           int shapeID) {
  // Closing is true while the world is being torn down or has a destroy pending, and creation then
  // yields null.
  if (physics::Closing(*world)) {
    return nullptr;  // a world that is going takes nothing new
  }
  auto handle = std::make_unique<NewtonCollision>();
  handle->world = world;
  handle->shape = std::move(shape);
  handle->shape_id = shapeID;
  // The size is read before push_back, so it equals the new handle's slot: with three handles
  // held, the new one gets index 3.
  handle->index = world->collisions.size();
  world->collisions.push_back(std::move(handle));
  return world->collisions.back().get();
}

// Yields the shape only for a non-null handle whose shape is a tree, so the three build calls
// below do nothing for null or any other shape.
physics::CollisionShape* BuildingTree(NewtonCollision* tree) {
  if (tree == nullptr || tree->shape->kind() != physics::ShapeKind::kTree) {
    return nullptr;
  }
  return tree->shape.get();
}

}  // namespace

namespace physics {

// The copy shares the source's shape through the shared pointer and keeps its id and user data. It
// is tied to the body and handed to the caller, not put in the world's list, so its index is never
// set.
std::unique_ptr<NewtonCollision> CopyCollisionForBody(NewtonWorld& world,
                                                      const NewtonCollision& source,
                                                      NewtonBody& body) {
  auto copy = std::make_unique<NewtonCollision>();
  copy->world = &world;
  copy->shape = source.shape;
  copy->shape_id = source.shape_id;
  copy->user_data = source.user_data;
  copy->owner_body = &body;
  // The callback runs after every field is filled, so it sees the finished copy beside its source.
  if (world.copy_callback != nullptr) {
    world.copy_callback(&world, copy.get(), &source);
  }
  return copy;
}

void AnnounceCollisionEnd(const NewtonCollision& collision) {
  if (collision.world->destructor_callback != nullptr) {
    collision.world->destructor_callback(collision.world, &collision);
  }
}

}  // namespace physics

// Each creator returns null for a null world and passes the factory-made shape to AddHandle.
NewtonCollision* NewtonCreateBox(NewtonWorld* world, float dx, float dy, float dz, int shapeID,
                                 const float* offsetMatrix) {
  if (world == nullptr) {
    return nullptr;
  }
  return AddHandle(world, physics::CollisionShape::Box(dx, dy, dz, offsetMatrix), shapeID);
}

NewtonCollision* NewtonCreateSphere(NewtonWorld* world, float radius, int shapeID,
                                    const float* offsetMatrix) {
  if (world == nullptr) {
    return nullptr;
  }
  return AddHandle(world, physics::CollisionShape::Sphere(radius, offsetMatrix), shapeID);
}

NewtonCollision* NewtonCreateCylinder(NewtonWorld* world, float radius, float height, int shapeID,
                                      const float* offsetMatrix) {
  if (world == nullptr) {
    return nullptr;
  }
  return AddHandle(world, physics::CollisionShape::Cylinder(radius, height, offsetMatrix), shapeID);
}

NewtonCollision* NewtonCreateTreeCollision(NewtonWorld* world, int shapeID) {
  if (world == nullptr) {
    return nullptr;
  }
  return AddHandle(world, physics::CollisionShape::Tree(), shapeID);
}

void NewtonTreeCollisionBeginBuild(NewtonCollision* tree) {
  if (physics::CollisionShape* shape = BuildingTree(tree)) {
    shape->BeginBuild();
  }
}

// The face attribute is dropped; only the vertices and stride reach the shape.
void NewtonTreeCollisionAddFace(NewtonCollision* tree, int vertexCount, const float* vertexPtr,
                                int strideInBytes, int /*faceAttribute*/) {
  if (physics::CollisionShape* shape = BuildingTree(tree)) {
    shape->AddFace(vertexCount, vertexPtr, strideInBytes);
  }
}

void NewtonTreeCollisionEndBuild(NewtonCollision* tree,
                                 int /*optimize: Bullet's tree is always balanced*/) {
  if (physics::CollisionShape* shape = BuildingTree(tree)) {
    shape->EndBuild();
  }
}

void NewtonCollisionSetUserData(NewtonCollision* collision, void* userData) {
  if (collision != nullptr) {
    collision->user_data = userData;
  }
}

void* NewtonCollisionGetUserData(const NewtonCollision* collision) {
  return collision == nullptr ? nullptr : collision->user_data;
}

namespace physics {

// Setting dying before the callback makes a NewtonDestroyCollision issued from inside it return
// early, so the handle is not removed twice.
void DestroyCollisionNow(NewtonCollision& collision) {
  NewtonWorld& world = *collision.world;
  collision.dying = true;
  AnnounceCollisionEnd(collision);
  // The callback may have moved the handle in the list: its index is read only now.
  const std::size_t index = collision.index;
  // Unless the handle is last, the last handle moves into its slot and takes its index, keeping
  // each index equal to its position. The pop then frees the handle, so the reference is dead
  // afterwards.
  if (index + 1 != world.collisions.size()) {
    world.collisions[index] = std::move(world.collisions.back());
    world.collisions[index]->index = index;
  }
  world.collisions.pop_back();
}

}  // namespace physics

void NewtonDestroyCollision(NewtonCollision* collision) {
  // A body's own copy ends with its body; a handle whose destructor runs is going already.
  if (collision == nullptr || collision->owner_body != nullptr || collision->dying) {
    return;
  }
  // The world pointer is saved first because the handle is freed by the destroy. LeaveCall then
  // runs the destroys that callbacks asked for meanwhile, and this may include the world itself.
  NewtonWorld* world = collision->world;
  physics::EnterCall(*world);
  physics::DestroyCollisionNow(*collision);
  physics::LeaveCall(world);
}
