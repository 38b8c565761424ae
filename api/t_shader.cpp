/*
 * Wraps engine shaders, constraints and rigid bodies. A shader wrapper is registered in shader_map
 * under its address and holds a weak reference, so ObjectLives turns false once its shader is
 * gone, even if another shader takes the address. Constraint and rigid body wrappers are made with
 * no family map, so lookups by address never find them.
 */
#include "api/t_shader.h"

#include "api/class_state.h"
#include "api/flat.h"
#include "api/lifetime.h"
#include "api/t_entity.h"
#include "api/t_mesh.h"
#include "api/t_surface.h"
#include "api/t_texture.h"
#include "engine/effects/shader.h"

namespace api {

TShader::TShader() { CheckObjectToo(); }

std::shared_ptr<TShader> TShader::GetObject(const Shader* s) {
  return LookUp<TShader>(Classes().shader_map, s);
}

int TShader::FreeObject(const Shader* s) {
  Classes().shader_map.Forget(s);
  return 0;
}

std::shared_ptr<TShader> TShader::CreateObject(Shader* s) {
  // A null shader gets no wrapper.
  if (!s) return nullptr;
  auto made = MakeWrapper<TShader>(&Classes().shader_map, s, nullptr);
  // The weak reference is what ObjectLives checks, so it has to be set on every wrapper made here.
  made->shader_ = WeakRef<Shader>(s);
  return made;
}

bool TShader::ObjectLives() const { return shader_.get() != nullptr; }

void TShader::FreeShader() {
  Shader* s = Receiver();
  if (!s) return;
  // The map entry is ended while the address still names this shader, and only then does the
  // engine free it.
  Classes().shader_map.KillAt(s);
  api_FreeShader(s);
}

std::shared_ptr<TTexture> TShader::ShaderTexture(const std::shared_ptr<TTexture>& texture,
                                                 const std::string& name, int index) {
  return TTexture::GetOrMake(
      api_ShaderTexture(Receiver(), TTexture::GetInstance(texture), name.c_str(), index));
}

void TShader::ShadeSurface(const std::shared_ptr<TSurface>& surface) {
  api_ShadeSurface(TSurface::GetInstance(surface), Receiver());
}

void TShader::ShadeMesh(const std::shared_ptr<TMesh>& mesh) {
  api_ShadeMesh(TMesh::GetInstance(mesh), Receiver());
}

void TShader::ShadeEntity(const std::shared_ptr<TEntity>& entity) {
  api_ShadeEntity(TEntity::GetInstance(entity), Receiver());
}

FamilyMap* TShader::Family() const { return &Classes().shader_map; }

std::shared_ptr<TConstraint> TConstraint::CreateObject(Constraint* c) {
  // A null address gives a null wrapper instead of a wrapper around nothing.
  return c ? MakeWrapper<TConstraint>(nullptr, c, nullptr) : nullptr;
}

std::shared_ptr<TRigidBody> TRigidBody::CreateObject(RigidBody* r) {
  return r ? MakeWrapper<TRigidBody>(nullptr, r, nullptr) : nullptr;
}

}  // namespace api
