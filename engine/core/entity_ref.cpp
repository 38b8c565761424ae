#include "engine/core/entity_ref.h"

#include <vector>

#include "engine/core/entity.h"

namespace {

struct Slot {
  uint64_t serial;  // 0 while the slot is free
  Entity* entity;
  uint32_t next_free;
};

constexpr uint32_t kNoSlot = UINT32_MAX;

// The live table, built on first use (entities exist before main) and never destroyed, so
// that entities outliving static destruction can still unregister.
struct LiveTable {
  std::vector<Slot> slots;
  uint32_t free_head = kNoSlot;
  uint64_t next_serial = 1;
};

LiveTable& Live() {
  static auto* table = new LiveTable();
  return *table;
}

}  // namespace

EntityRef::EntityRef(Entity* e) {
  if (!e) return;
  serial_ = e->serial;
  slot_ = e->ref_slot_;
}

Entity* EntityRef::get() const {
  if (serial_ == 0) return nullptr;
  const LiveTable& live = Live();
  if (slot_ >= live.slots.size()) return nullptr;
  const Slot& s = live.slots[slot_];
  return s.serial == serial_ ? s.entity : nullptr;
}

EntityRef::Registration EntityRef::Register(Entity* e) {
  LiveTable& live = Live();
  uint32_t slot = live.free_head;
  if (slot == kNoSlot) {
    slot = static_cast<uint32_t>(live.slots.size());
    live.slots.push_back({0, nullptr, kNoSlot});
  } else {
    live.free_head = live.slots[slot].next_free;
  }
  const uint64_t serial = live.next_serial++;
  live.slots[slot] = {serial, e, kNoSlot};
  return {serial, slot};
}

void EntityRef::Unregister(uint32_t slot) {
  LiveTable& live = Live();
  live.slots[slot] = {0, nullptr, live.free_head};
  live.free_head = slot;
}
