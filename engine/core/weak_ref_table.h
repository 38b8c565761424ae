// The live tables behind WeakRef. Included only by the source file of each kind, which
// instantiates WeakRef of its kind once (template class WeakRef<Kind>;) with the kind complete.
#pragma once

#include <unordered_map>
#include <vector>

#include "engine/core/weak_ref.h"

namespace weak_ref_detail {

constexpr uint32_t kNoSlot = UINT32_MAX;

}  // namespace weak_ref_detail

// The live table, built on first use (entities exist before main) and never destroyed, so
// that objects outliving static destruction can still unregister.
template <class T>
struct WeakRef<T>::LiveTable {
  std::vector<Slot> slots;
  uint32_t free_head = weak_ref_detail::kNoSlot;
  uint64_t next_serial = 1;
  // Only for kinds found by address.
  std::unordered_map<const T*, uint32_t> by_address;
};

template <class T>
typename WeakRef<T>::LiveTable& WeakRef<T>::Live() {
  static auto* table = new LiveTable();
  return *table;
}

template <class T>
WeakRef<T>::WeakRef(const T* object) {
  if (!object) return;
  serial_ = object->serial;
  slot_ = object->ref_slot_;
}

template <class T>
typename WeakRef<T>::Registration WeakRef<T>::Register(T* object) {
  LiveTable& live = Live();
  uint32_t slot = live.free_head;
  if (slot == weak_ref_detail::kNoSlot) {
    slot = static_cast<uint32_t>(live.slots.size());
    live.slots.push_back({0, nullptr, weak_ref_detail::kNoSlot});
    table_ = live.slots.data();
    table_size_ = static_cast<uint32_t>(live.slots.size());
  } else {
    live.free_head = live.slots[slot].next_free;
  }
  const uint64_t serial = live.next_serial++;
  live.slots[slot] = {serial, object, weak_ref_detail::kNoSlot};
  if constexpr (FoundByAddress<T>) live.by_address[object] = slot;
  return {serial, slot};
}

template <class T>
void WeakRef<T>::Unregister(uint32_t slot) {
  LiveTable& live = Live();
  if constexpr (FoundByAddress<T>) live.by_address.erase(live.slots[slot].object);
  live.slots[slot] = {0, nullptr, live.free_head};
  live.free_head = slot;
}

template <class T>
WeakRef<T> WeakRef<T>::FindByAddress(const T* address) {
  WeakRef found;
  if (!address) return found;
  const LiveTable& live = Live();
  const auto at = live.by_address.find(address);
  if (at == live.by_address.end()) return found;
  found.serial_ = live.slots[at->second].serial;
  found.slot_ = at->second;
  return found;
}
