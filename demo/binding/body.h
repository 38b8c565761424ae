// A kit body seen as an object: its force-and-torque and transform callbacks become overridable
// methods, or functions assigned to the body.
#pragma once

#include <functional>
#include <memory>

#include "demo/binding/matrix.h"
#include "physics/newton.h"

namespace binding {

class TNCollision;

class TNBody : public std::enable_shared_from_this<TNBody> {
 public:
  using ForceAndTorqueFunction = std::function<void(TNBody& body, float timestep, int threadIndex)>;
  // matrix: the kit's 16 floats.
  using TransformFunction = std::function<void(TNBody& body, const float* matrix, int threadIndex)>;

  TNBody() = default;
  TNBody(const TNBody&) = delete;
  TNBody& operator=(const TNBody&) = delete;
  virtual ~TNBody() = default;

  // Run on the kit's step thread while the caller waits in Update: an override keeps to its
  // own body and what belongs to it. Both do nothing here.
  virtual void OnForceAndTorque(float timestep, int threadIndex);
  virtual void OnTransform(const float* matrix, int threadIndex);

  void SetMatrix(const TNMatrix& m);
  void GetMatrix(TNMatrix& m) const;
  void GetMassMatrix(float& mass, float& ixx, float& iyy, float& izz) const;
  void GetRotation(float& q0, float& q1, float& q2, float& q3) const;
  void GetInvMass(float& mass, float& ixx, float& iyy, float& izz) const;
  void GetInertiaMatrix(TNMatrix& m) const;
  void GetInvInertiaMatrix(TNMatrix& m) const;
  void GetOmega(float& x, float& y, float& z) const;
  void GetVelocity(float& x, float& y, float& z) const;
  void GetForce(float& x, float& y, float& z) const;
  void GetTorque(float& x, float& y, float& z) const;
  void GetForceAcc(float& x, float& y, float& z) const;
  void GetTorqueAcc(float& x, float& y, float& z) const;
  void GetCentreOfMass(float& x, float& y, float& z) const;
  void GetAngularDampling(float& x, float& y, float& z) const;
  void NewtonBodyGetAABB(float& minX, float& minY, float& minZ, float& maxX, float& maxY,
                         float& maxZ) const;
  void SetAngularDampling(float x, float y, float z);
  // Stores the function, then has the kit call it for this body.
  void SetForceAndTorqueCallback(ForceAndTorqueFunction callback);
  void SetTransformCallback(TransformFunction callback);
  void SetOmega(float x, float y, float z, float w);
  void SetForce(float x, float y, float z, float w);
  void SetVelocity(float x, float y, float z, float w);
  void SetTorque(float x, float y, float z, float w);
  // Mass 0 makes the body static.
  void SetMassProperties(float mass, const std::shared_ptr<TNCollision>& collision);
  void SetLinearDamping(float damping);

  // Handed to the kit: the first two call the body's functions, the defaults its methods.
  static void _forceAndTorqueCallback(NewtonBody* body, float timestep, int threadIndex);
  static void _defaultForceAndTorqueCallback(NewtonBody* body, float timestep, int threadIndex);
  static void _transformCallback(NewtonBody* body, const float* matrix, int threadIndex);
  static void _defaultTransformCallback(NewtonBody* body, const float* matrix, int threadIndex);

  // Ends the kit body, whose destructor callback unpins this object; from a callback of the
  // world's step or ray cast, once that call is done. Twice does nothing.
  void Destroy();

  // The kit world the body was made in: errors raised in its callbacks are kept for it.
  const NewtonWorld* KitWorld() const { return world_; }

  // Null before creation, after Destroy, and once the world that made it has gone.
  NewtonBody* bodyPtr = nullptr;
  // Empty is the null function: calling it raises the null-function error.
  ForceAndTorqueFunction _fatCallback;
  TransformFunction _transCallback;

 private:
  friend NewtonBody* glue_TNWorld_CreateDynamicBody(const std::shared_ptr<TNBody>& body,
                                                    NewtonWorld* world,
                                                    const NewtonCollision* collision,
                                                    const float* matrix);

  const NewtonWorld* world_ = nullptr;
};

}  // namespace binding
