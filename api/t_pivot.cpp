/*
 * Each of the three CopyEntity overrides has the engine copy the receiver under the new parent's
 * entity and wraps the copy through WrapCopy.
 */
#include "api/t_pivot.h"

namespace api {

std::shared_ptr<TEntity> TPivot::CopyEntity(const std::shared_ptr<TEntity>& new_parent) {
  return WrapCopy(api_CopyEntity(Receiver(), GetInstance(new_parent)));
}

std::shared_ptr<TEntity> TBlob::CopyEntity(const std::shared_ptr<TEntity>& new_parent) {
  return WrapCopy(api_CopyEntity(Receiver(), GetInstance(new_parent)));
}

std::shared_ptr<TEntity> TParticleEmitter::CopyEntity(const std::shared_ptr<TEntity>& new_parent) {
  return WrapCopy(api_CopyEntity(Receiver(), GetInstance(new_parent)));
}

}  // namespace api
