// A kit world as an object: it makes bodies and collision shapes, steps and casts rays. Its
// operations are dispatched on the object's type, so that a derived world may add to them.
#pragma once

#include <memory>

#include "demo/binding/matrix.h"
#include "physics/newton.h"

namespace binding {

class TNBody;
class TNCollision;
class TNRayCastDelegate;
class TNTreeCollision;

class TNWorld : public std::enable_shared_from_this<TNWorld> {
 public:
  TNWorld() = default;
  TNWorld(const TNWorld&) = delete;
  TNWorld& operator=(const TNWorld&) = delete;
  virtual ~TNWorld();

  // Always an object; its worldPtr is null when the kit gives no world.
  static std::shared_ptr<TNWorld> Create();

  // A plain TNBody when body is the null object. The body's kit callbacks call its
  // OnForceAndTorque and OnTransform.
  virtual std::shared_ptr<TNBody> CreateDynamicBody(const std::shared_ptr<TNCollision>& collision,
                                                    const TNMatrix& matrix,
                                                    std::shared_ptr<TNBody> body = nullptr);
  // A new TNTreeCollision when tree is the null object.
  virtual std::shared_ptr<TNTreeCollision> CreateTreeCollision(
      int shapeID, std::shared_ptr<TNTreeCollision> tree = nullptr);
  // A plain TNCollision when collision is the null object; no offset centres the shape.
  virtual std::shared_ptr<TNCollision> CreateSphere(
      float radius, int shapeID = 0, const TNMatrix* offset = nullptr,
      std::shared_ptr<TNCollision> collision = nullptr);
  virtual std::shared_ptr<TNCollision> CreateBox(float dx, float dy, float dz, int shapeID = 0,
                                                 const TNMatrix* offset = nullptr,
                                                 std::shared_ptr<TNCollision> collision = nullptr);
  virtual std::shared_ptr<TNCollision> CreateCylinder(
      float radius, float height, int shapeID = 0, const TNMatrix* offset = nullptr,
      std::shared_ptr<TNCollision> collision = nullptr);

  virtual void SetFrictionModel(int model);
  virtual void SetMinimumFrameRate(float rate);
  virtual void SetContactMergeTolerance(float tolerance);
  virtual void InvalidateCache();
  // The kit runs the bodies' callbacks on its step thread and they have all returned when this
  // returns; an error one of them raised is raised here, after the step has finished.
  virtual void Update(float timestep);
  virtual int GetBodyCount() const;
  virtual int GetConstraintCount() const;
  // Reports to the delegate; its prefilter is asked only when its prefilter field is non-zero.
  virtual void RayCast(float x0, float y0, float z0, float x1, float y1, float z1,
                       const std::shared_ptr<TNRayCastDelegate>& delegate, int threadIndex = 0);
  // Ends the kit world with its bodies and collisions; from a callback of the world's step or
  // ray cast, once that call is done. Twice does nothing.
  virtual void Destroy();

  // Null before creation and once the kit world has ended.
  NewtonWorld* worldPtr = nullptr;
};

}  // namespace binding
