/*
 * Gives the demo's kit bodies their behaviour. Each step the kit asks a body for its force, then
 * hands back a matrix that is copied into the mesh, so the kit decides where the mesh is drawn.
 * The two New factories fill in mesh and mass, then call MakeBody, which links the body to the
 * world from the mesh's current matrix. Remove frees the graphics side before ending the kit body.
 */
#include "demo/newton_body.h"

#include <algorithm>

#include "api/commands.h"
#include "api/t_matrix.h"
#include "framework/runtime.h"

namespace cubedemo {

namespace {

// Applied as -kGravity x mass on y, so every body falls with the same acceleration; for example, a
// cube of mass 2 gets a force of -1.974.
constexpr float kGravity = 0.987f;

// The mesh's engine matrix: its 16 floats are the kit's layout.
float* EngineMatrix(api::TMesh& mesh) { return framework::Checked(mesh.mat).grid().data(); }

}  // namespace

void NewtonBody::OnForceAndTorque(float /*timestep*/, int /*threadIndex*/) {
  float body_mass = 0, ixx = 0, iyy = 0, izz = 0;
  // Only the mass is used; the three inertia values are read and then dropped.
  GetMassMatrix(body_mass, ixx, iyy, izz);
  SetForce(0, -kGravity * body_mass, 0, 1);
}

void NewtonBody::OnTransform(const float* matrix, int /*threadIndex*/) {
  // The application may have freed the mesh while the body goes on.
  if (!mesh || !mesh->exists()) return;
  // Exactly 16 floats are copied with no conversion, since the kit's layout is the engine matrix's
  // layout.
  std::copy(matrix, matrix + 16, EngineMatrix(*mesh));
}

void NewtonBody::Remove() {
  // Each part is freed only when set, and both go before Destroy ends the kit body.
  if (shadow) api::FreeShadow(shadow);
  if (mesh) api::FreeEntity(mesh);
  Destroy();
}

void NewtonBody::MakeBody(binding::TNWorld& world, float dx, float dy, float dz) {
  std::shared_ptr<binding::TNCollision> box = world.CreateBox(dx, dy, dz, 0, nullptr);
  // The body starts wherever the mesh stands now, so the ground's MoveEntity must come before
  // MakeBody.
  const binding::TNMatrix placed = binding::TNMatrix::FromFloats(EngineMatrix(*mesh));
  world.CreateDynamicBody(box, placed, shared_from_this());
  SetMassProperties(mass, box);
  box->Destroy();
}

std::shared_ptr<TNewtonGround> TNewtonGround::New() {
  throw framework::RuntimeError(kNoWorldMessage);
}

std::shared_ptr<TNewtonGround> TNewtonGround::New(const std::shared_ptr<binding::TNWorld>& world,
                                                  float width, float height, float depth) {
  if (!world) throw framework::RuntimeError(kNoWorldMessage);
  auto ground = std::make_shared<TNewtonGround>();
  ground->mesh = api::CreateCube();
  // The mesh is scaled by half of each size while the kit box gets the full size; width 100 gives
  // scale 50 and a box 100 wide.
  api::ScaleMesh(ground->mesh, width / 2, height / 2, depth / 2);
  api::MoveEntity(ground->mesh, 0, -10, 0);
  // The ground never sets mass, so SetMassProperties receives 0 for it.
  ground->MakeBody(*world, width, height, depth);
  return ground;
}

std::shared_ptr<TNewtonCube> TNewtonCube::New() { throw framework::RuntimeError(kNoWorldMessage); }

std::shared_ptr<TNewtonCube> TNewtonCube::New(const std::shared_ptr<binding::TNWorld>& world,
                                              const std::shared_ptr<api::TMesh>& mesh, float mass) {
  if (!world) throw framework::RuntimeError(kNoWorldMessage);
  auto cube = std::make_shared<TNewtonCube>();
  cube->mass = mass;
  cube->mesh = mesh;
  // The box size is read from the mesh as it is now, so any scaling must happen before New.
  cube->MakeBody(*world, api::MeshWidth(mesh), api::MeshHeight(mesh), api::MeshDepth(mesh));
  return cube;
}

}  // namespace cubedemo
