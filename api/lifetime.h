// The one lifetime mechanism of the wrappers: how they are made and registered, looked up, and
// ended when the API frees their objects (or finds them freed).
#pragma once

#include <memory>
#include <utility>

#include "api/family_map.h"
#include "api/wrapper.h"

class Entity;

namespace api {

// Ends a wrapper: out of its family map and every mirror (the child queue too), views and
// object fields cleared, address 0. The engine is not touched. Ending twice does nothing.
void Kill(TObject& wrapper);

// The lookup of GetObject: the registered wrapper of address while its object lives. One whose
// object has gone is ended and gives null, like a missing key and address 0.
template <class T>
std::shared_ptr<T> LookUp(FamilyMap& family, const void* address) {
  if (!address) return nullptr;
  std::shared_ptr<TObject> found = family.Find(address);
  if (!found) return nullptr;
  if (!found->Lives()) {
    Kill(*found);
    return nullptr;
  }
  return std::static_pointer_cast<T>(std::move(found));
}

// The first half of every CreateObject: a new wrapper of type T for object, registered in
// family (when the type keeps one) in place of any before it. holder: see TObject::Attach.
template <class T, class E>
std::shared_ptr<T> MakeWrapper(FamilyMap* family, E* object, Entity* holder) {
  auto wrapper = std::make_shared<T>();
  wrapper->Attach(object, holder);
  wrapper->instance = object;
  if (family) family->Insert(wrapper);
  return wrapper;
}

// Get or make: the registered wrapper of object while it lives, else a new wrapper of type T
// registered for it; made tells which (a new one still has its fields to bind).
template <class T, class E>
std::shared_ptr<T> GetOrMakeWrapper(FamilyMap& family, E* object, Entity* holder, bool& made) {
  made = false;
  std::shared_ptr<TObject> found = family.FindOrInsert(object, [&] {
    made = true;
    auto wrapper = std::make_shared<T>();
    wrapper->Attach(object, holder);
    wrapper->instance = object;
    return std::static_pointer_cast<TObject>(std::move(wrapper));
  });
  return std::static_pointer_cast<T>(std::move(found));
}

}  // namespace api
