#include "engine/core/weak_ref.h"

#include <vector>

#include "engine/core/entity.h"
#include "engine/core/surface.h"

namespace {

constexpr uint32_t kNoSlot = UINT32_MAX;

}  // namespace

// The live table, built on first use (entities exist before main) and never destroyed, so
// that objects outliving static destruction can still unregister.
template <class T>
struct WeakRef<T>::LiveTable {
  std::vector<Slot> slots;
  uint32_t free_head = kNoSlot;
  uint64_t next_serial = 1;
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
  if (slot == kNoSlot) {
    slot = static_cast<uint32_t>(live.slots.size());
    live.slots.push_back({0, nullptr, kNoSlot});
    table_ = live.slots.data();
    table_size_ = static_cast<uint32_t>(live.slots.size());
  } else {
    live.free_head = live.slots[slot].next_free;
  }
  const uint64_t serial = live.next_serial++;
  live.slots[slot] = {serial, object, kNoSlot};
  return {serial, slot};
}

template <class T>
void WeakRef<T>::Unregister(uint32_t slot) {
  LiveTable& live = Live();
  live.slots[slot] = {0, nullptr, live.free_head};
  live.free_head = slot;
}

template class WeakRef<Entity>;
template class WeakRef<Surface>;
