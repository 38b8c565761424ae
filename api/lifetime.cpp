#include "api/lifetime.h"

#include <algorithm>

#include "api/class_state.h"
#include "api/mirror.h"

namespace api {

void TObject::Attach(const void* address, Entity* holder) {
  if (address_) return;
  address_ = address;
  if (holder) {
    holder_ = EntityRef(holder);
    has_holder_ = true;
  }
}

void TObject::Rehold(Entity* holder) {
  holder_ = EntityRef(holder);
  has_holder_ = holder != nullptr;
}

void TObject::JoinedMirror(const std::shared_ptr<MirrorBase>& mirror) {
  std::erase_if(mirrors_, [](const std::weak_ptr<MirrorBase>& m) { return m.expired(); });
  for (const std::weak_ptr<MirrorBase>& m : mirrors_) {
    if (m.lock() == mirror) return;
  }
  mirrors_.push_back(mirror);
}

void Kill(TObject& wrapper) {
  if (!wrapper.address_) return;
  // The maps and mirrors may hold the last reference.
  const std::shared_ptr<TObject> keep = wrapper.weak_from_this().lock();
  if (FamilyMap* family = wrapper.Family()) family->Drop(wrapper);
  std::vector<std::weak_ptr<MirrorBase>> mirrors;
  mirrors.swap(wrapper.mirrors_);
  for (const std::weak_ptr<MirrorBase>& m : mirrors) {
    if (std::shared_ptr<MirrorBase> mirror = m.lock()) mirror->Remove(wrapper);
  }
  wrapper.Unbind();
  wrapper.address_ = nullptr;
  wrapper.holder_.reset();
  Classes().ForgetEnded(wrapper);
}

void FamilyMap::Insert(const std::shared_ptr<TObject>& wrapper) {
  std::shared_ptr<TObject>& slot = registered_[wrapper->Address()];
  if (slot && slot != wrapper) {
    std::shared_ptr<TObject> before = std::move(slot);
    slot = wrapper;
    if (before->Lives()) {
      KeepReplaced(before);
    } else {
      Kill(*before);
    }
    return;
  }
  slot = wrapper;
}

void FamilyMap::Forget(const void* address) {
  auto it = registered_.find(address);
  if (it == registered_.end()) return;
  std::shared_ptr<TObject> wrapper = std::move(it->second);
  registered_.erase(it);
  KeepReplaced(wrapper);
}

void FamilyMap::Drop(const TObject& wrapper) {
  auto it = registered_.find(wrapper.Address());
  if (it != registered_.end() && it->second.get() == &wrapper) registered_.erase(it);
}

void FamilyMap::KillAt(const void* address) {
  if (!address) return;
  if (std::shared_ptr<TObject> registered = Find(address)) Kill(*registered);
  auto [first, last] = replaced_.equal_range(address);
  std::vector<std::shared_ptr<TObject>> ending;
  for (auto it = first; it != last; ++it) {
    if (std::shared_ptr<TObject> w = it->second.lock()) ending.push_back(std::move(w));
  }
  replaced_.erase(address);
  for (const std::shared_ptr<TObject>& w : ending) Kill(*w);
}

void FamilyMap::KeepReplaced(const std::shared_ptr<TObject>& wrapper) {
  replaced_.emplace(wrapper->Address(), wrapper);
  // Replaced wrappers that nobody holds any more are dropped now and then, in linear time.
  if (replaced_.size() < 2 * replaced_after_prune_ + 16) return;
  std::erase_if(replaced_, [](const auto& entry) { return entry.second.expired(); });
  replaced_after_prune_ = replaced_.size();
}

}  // namespace api
