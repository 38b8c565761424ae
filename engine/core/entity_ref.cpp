#include "engine/core/entity_ref.h"

#include <unordered_map>

#include "engine/core/entity.h"

namespace {

// Serial -> live entity. Built on first use (entities exist before main) and never
// destroyed, so that entities outliving static destruction can still unregister.
std::unordered_map<uint64_t, Entity*>& LiveEntities() {
  static auto* live = new std::unordered_map<uint64_t, Entity*>();
  return *live;
}

uint64_t next_serial = 1;

}  // namespace

EntityRef::EntityRef(Entity* e) : serial_(e ? e->serial : 0) {}

Entity* EntityRef::get() const {
  if (serial_ == 0) return nullptr;
  const auto& live = LiveEntities();
  auto it = live.find(serial_);
  return it == live.end() ? nullptr : it->second;
}

uint64_t EntityRef::Register(Entity* e) {
  const uint64_t serial = next_serial++;
  LiveEntities().emplace(serial, e);
  return serial;
}

void EntityRef::Unregister(uint64_t serial) { LiveEntities().erase(serial); }
