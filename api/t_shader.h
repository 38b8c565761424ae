// TShader: the wrapper of a shader, which tells whether its shader is still the one made for
// it (by a weak reference, so that a later shader at its address is not taken for it); TConstraint
// and TRigidBody, which hold their object's address and nothing else.
#pragma once

#include <memory>
#include <string>

#include "api/wrapper.h"
#include "engine/core/weak_ref.h"

class Constraint;
class RigidBody;
class Shader;

namespace api {

class TEntity;
class TMaterial;
class TMesh;
class TSurface;
class TTexture;

class TShader : public TObject {
 public:
  Shader* instance = nullptr;

  TShader();

  Shader* Receiver() const { return Lives() ? instance : nullptr; }

  static Shader* GetInstance(const std::shared_ptr<TShader>& s) {
    return s ? s->Receiver() : nullptr;
  }
  static std::shared_ptr<TShader> GetObject(const Shader* s);
  static int FreeObject(const Shader* s);
  static std::shared_ptr<TShader> CreateObject(Shader* s);

  // Frees the shader once; later calls do nothing.
  void FreeShader();
  // The wrapper of the texture now in the slot: the registered one, else a new one.
  std::shared_ptr<TTexture> ShaderTexture(const std::shared_ptr<TTexture>& texture,
                                          const std::string& name, int index);
  void ShadeSurface(const std::shared_ptr<TSurface>& surface);
  void ShadeMesh(const std::shared_ptr<TMesh>& mesh);
  void ShadeEntity(const std::shared_ptr<TEntity>& entity);

#include "api/generated/shader_methods.inc"

 protected:
  bool ObjectLives() const override;
  FamilyMap* Family() const override;
  void Unbind() override { instance = nullptr; }

 private:
  WeakRef<Shader> shader_;
};

class TConstraint : public TObject {
 public:
  Constraint* instance = nullptr;

  Constraint* Receiver() const { return Lives() ? instance : nullptr; }
  static Constraint* GetInstance(const std::shared_ptr<TConstraint>& c) {
    return c ? c->Receiver() : nullptr;
  }
  // A wrapper holding the address; no map keeps it.
  static std::shared_ptr<TConstraint> CreateObject(Constraint* c);

#include "api/generated/constraint_methods.inc"
};

class TRigidBody : public TObject {
 public:
  RigidBody* instance = nullptr;

  RigidBody* Receiver() const { return Lives() ? instance : nullptr; }
  static RigidBody* GetInstance(const std::shared_ptr<TRigidBody>& r) {
    return r ? r->Receiver() : nullptr;
  }
  static std::shared_ptr<TRigidBody> CreateObject(RigidBody* r);

#include "api/generated/rigid_body_methods.inc"
};

}  // namespace api

#include "api/generated/constraint_inline.inc"
#include "api/generated/rigid_body_inline.inc"
#include "api/generated/shader_inline.inc"
