// A family map: the wrapper registered for each engine address of one family of types, as a
// hash map by address. It holds its wrappers strongly. A wrapper that a later one replaces,
// or whose key FreeObject removes, is still known to the map (weakly), so that the free of its
// object ends it too.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>

#include "api/address_map.h"
#include "api/wrapper.h"

namespace api {

void Kill(TObject& wrapper);

class FamilyMap {
 public:
  // The registered wrapper of address, whether or not its object lives; null when none.
  std::shared_ptr<TObject> Find(const void* address) const {
    const std::shared_ptr<TObject>* found = registered_.Find(address);
    return found ? *found : nullptr;
  }
  template <class T>
  std::shared_ptr<T> FindAs(const void* address) const {
    return std::static_pointer_cast<T>(Find(address));
  }

  // The registered wrapper of address when its object lives; else what make gives (make must
  // not touch this map), registered in its place, the wrapper there before ended.
  template <class Make>
  std::shared_ptr<TObject> FindOrInsert(const void* address, Make&& make) {
    auto [slot, inserted] = registered_.TryEmplace(address);
    if (!inserted && *slot && (*slot)->Lives()) return *slot;
    const std::shared_ptr<TObject> before = std::move(*slot);
    std::shared_ptr<TObject> made = make();
    *slot = made;
    if (before) Kill(*before);
    return made;
  }

  // Registers a wrapper for its address. The one registered before is kept among the replaced,
  // or ended when its object has gone.
  void Insert(const std::shared_ptr<TObject>& wrapper);
  // Removes the key of address; the wrapper is kept among the replaced.
  void Forget(const void* address);
  // Takes wrapper out when it is the one registered.
  void Drop(const TObject& wrapper);
  // Ends the registered wrapper of address and every replaced one.
  void KillAt(const void* address);
  // The same for those whose object has gone (a later object at the address keeps its own).
  void KillEndedAt(const void* address);

  size_t size() const { return registered_.size(); }
  template <class F>
  void ForEach(F&& visit) const {
    registered_.ForEach([&](const void*, const std::shared_ptr<TObject>& w) { visit(w); });
  }

 private:
  void KeepReplaced(const std::shared_ptr<TObject>& wrapper);

  AddressMap<std::shared_ptr<TObject>> registered_;
  std::unordered_multimap<const void*, std::weak_ptr<TObject>> replaced_;
  size_t replaced_after_prune_ = 0;
};

}  // namespace api
