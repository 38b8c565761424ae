// The demo's bodies: a kit body tied to the mesh it moves and the shadow that mesh casts. The
// ground and the cubes differ only in how they are made.
#pragma once

#include <memory>

#include "api/t_mesh.h"
#include "api/t_shadow.h"
#include "demo/binding/binding.h"

namespace cubedemo {

// Raised by the ground's and the cubes' New when no world is given (one text for both).
inline constexpr const char* kNoWorldMessage = "No TNWorld passed to TNewtonCube.New!";

class NewtonBody : public binding::TNBody {
 public:
  // The demo's gravity: -0.987 x the body's mass on y, so that every cube falls alike.
  void OnForceAndTorque(float timestep, int threadIndex) override;
  // The kit's matrix goes straight into the mesh's engine matrix, while the mesh lives; its
  // position, rotation and scale values stay as they are.
  void OnTransform(const float* matrix, int threadIndex) override;
  // Frees the shadow and the mesh, then ends the kit body.
  virtual void Remove();

  std::shared_ptr<api::TMesh> mesh;
  float mass = 0;
  std::shared_ptr<api::TShadowObject> shadow;

 protected:
  // A kit box of the mesh's size, placed where the mesh is, with this body's mass; the box's
  // own handle goes at once, the body keeps the kit's copy. The object must already be owned
  // by a shared_ptr, for the kit names it from then on.
  void MakeBody(binding::TNWorld& world, float dx, float dy, float dz);
};

// A static slab: a cube mesh scaled to width x height x depth, 10 units down.
class TNewtonGround : public NewtonBody {
 public:
  // Raises the no-world error.
  static std::shared_ptr<TNewtonGround> New();
  static std::shared_ptr<TNewtonGround> New(const std::shared_ptr<binding::TNWorld>& world,
                                            float width, float height, float depth);
};

// A body for a mesh already placed, of the mesh's size and the given mass.
class TNewtonCube : public NewtonBody {
 public:
  // Raises the no-world error.
  static std::shared_ptr<TNewtonCube> New();
  static std::shared_ptr<TNewtonCube> New(const std::shared_ptr<binding::TNWorld>& world,
                                          const std::shared_ptr<api::TMesh>& mesh, float mass);
};

}  // namespace cubedemo
