#include "engine/core/entity_ref.h"

#include <vector>

#include "engine/core/entity.h"

namespace {

constexpr uint32_t kNoSlot = UINT32_MAX;

}  // namespace

// The live table, built on first use (entities exist before main) and never destroyed, so
// that entities outliving static destruction can still unregister.
struct EntityRef::LiveTable {
  std::vector<Slot> slots;
  uint32_t free_head = kNoSlot;
  uint64_t next_serial = 1;
};

EntityRef::LiveTable& EntityRef::Live() {
  static auto* table = new LiveTable();
  return *table;
}

EntityRef::EntityRef(Entity* e) {
  if (!e) return;
  serial_ = e->serial;
  slot_ = e->ref_slot_;
}

EntityRef::Registration EntityRef::Register(Entity* e) {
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
  live.slots[slot] = {serial, e, kNoSlot};
  return {serial, slot};
}

void EntityRef::Unregister(uint32_t slot) {
  LiveTable& live = Live();
  live.slots[slot] = {0, nullptr, live.free_head};
  live.free_head = slot;
}
