// Stand-ins for the application API's procedural commands, until those exist:
// the same names and arguments, forwarding to the wrapper objects.
#pragma once

#include <memory>

#include "api/t_zorvik2d.h"
#include "api/wrappers.h"
#include "framework/runtime.h"

namespace api {

// All seven arguments pass unchanged to the static TGlobal::Graphics3D; no defaults or checks are
// added here.
inline void Graphics3D(int width, int height, int depth, int mode, int rate, int selector,
                       int last) {
  TGlobal::Graphics3D(width, height, depth, mode, rate, selector, last);
}
// With no argument a null parent is forwarded to TCamera::CreateCamera.
inline std::shared_ptr<TCamera> CreateCamera(const std::shared_ptr<TEntity>& parent = nullptr) {
  return TCamera::CreateCamera(parent);
}
inline void CameraClsColor(const std::shared_ptr<TCamera>& camera, float r, float g, float b) {
  // Every command that takes a handle goes through framework::Checked and makes the member call on
  // what it returns. The commands with no handle (Graphics3D, AmbientLight, RenderWorld and the 2D
  // pair) call statics instead.
  framework::Checked(camera).CameraClsColor(r, g, b);
}
inline void MoveEntity(const std::shared_ptr<TEntity>& e, float x, float y, float z) {
  framework::Checked(e).MoveEntity(x, y, z);
}
// global defaults to 0 and is passed through as it is.
inline void TurnEntity(const std::shared_ptr<TEntity>& e, float pitch, float yaw, float roll,
                       int global = 0) {
  framework::Checked(e).TurnEntity(pitch, yaw, roll, global);
}
// target goes on as the shared pointer itself without Checked; roll defaults to 0.
inline void PointEntity(const std::shared_ptr<TEntity>& e, const std::shared_ptr<TEntity>& target,
                        float roll = 0) {
  framework::Checked(e).PointEntity(target, roll);
}
inline void EntityColor(const std::shared_ptr<TEntity>& e, float r, float g, float b) {
  framework::Checked(e).EntityColor(r, g, b);
}
// The handle is taken by const reference, so the caller's shared_ptr still points at the freed
// entity afterwards.
inline void FreeEntity(const std::shared_ptr<TEntity>& e) { framework::Checked(e).FreeEntity(); }
inline void AmbientLight(float r, float g, float b) { TGlobal::AmbientLight(r, g, b); }
// With no arguments this asks for a type 1 light with a null parent.
inline std::shared_ptr<TLight> CreateLight(int type = 1,
                                           const std::shared_ptr<TEntity>& parent = nullptr) {
  return TLight::CreateLight(type, parent);
}
inline void LightRange(const std::shared_ptr<TLight>& light, float range) {
  framework::Checked(light).LightRange(range);
}
inline std::shared_ptr<TMesh> CreateCube(const std::shared_ptr<TEntity>& parent = nullptr) {
  return TMesh::CreateCube(parent);
}
inline void ScaleMesh(const std::shared_ptr<TMesh>& mesh, float x, float y, float z) {
  framework::Checked(mesh).ScaleMesh(x, y, z);
}
// TNewtonCube::New reads this and the next two to size the kit box for a cube mesh.
inline float MeshWidth(const std::shared_ptr<TMesh>& mesh) {
  return framework::Checked(mesh).MeshWidth();
}
inline float MeshHeight(const std::shared_ptr<TMesh>& mesh) {
  return framework::Checked(mesh).MeshHeight();
}
inline float MeshDepth(const std::shared_ptr<TMesh>& mesh) {
  return framework::Checked(mesh).MeshDepth();
}
// static_flag defaults to 0 and the mesh goes on without Checked.
inline std::shared_ptr<TShadowObject> CreateShadow(const std::shared_ptr<TMesh>& mesh,
                                                   int static_flag = 0) {
  return TShadowObject::CreateShadow(mesh, static_flag);
}
inline void FreeShadow(const std::shared_ptr<TShadowObject>& shadow) {
  framework::Checked(shadow).FreeShadow();
}
inline void RenderWorld() { TGlobal::RenderWorld(); }
// The pair returns TZorvik2D's results unchanged.
inline int BeginDral2D() { return TZorvik2D::BeginDral2D(); }
inline int EndDral2D() { return TZorvik2D::EndDral2D(); }

}  // namespace api
