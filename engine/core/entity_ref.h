// A weak reference to an entity: it knows when its entity has been freed.
//
// Every entity gets a serial number that is never reused and a slot in a table of live
// entities; a reference keeps both and is valid while the slot still holds its serial.
// Objects that name an entity they do not own (shadows, actions, constraints, collision and
// pick results, ...) keep an EntityRef and call get(), which gives null once it is gone.
#pragma once

#include <cstdint>

class Entity;

class EntityRef {
 public:
  EntityRef() = default;
  explicit EntityRef(Entity* e);

  // The entity, or null when it was never set or has been freed. Inline: emitters and the
  // other holders ask it for every entity they name, every update.
  Entity* get() const {
    if (serial_ == 0 || slot_ >= table_size_) return nullptr;
    const Slot& s = table_[slot_];
    return s.serial == serial_ ? s.entity : nullptr;
  }
  template <class T>
  T* As() const {
    return dynamic_cast<T*>(get());
  }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { serial_ = 0; }
  uint64_t serial() const { return serial_; }

 private:
  friend class Entity;
  struct Registration {
    uint64_t serial;
    uint32_t slot;
  };
  static Registration Register(Entity* e);
  static void Unregister(uint32_t slot);

  struct Slot {
    uint64_t serial;  // 0 while the slot is free
    Entity* entity;
    uint32_t next_free;
  };
  struct LiveTable;
  static LiveTable& Live();
  // The live table's slots as they stand, kept by Register whenever the table grows.
  static inline constinit const Slot* table_ = nullptr;
  static inline constinit uint32_t table_size_ = 0;

  uint64_t serial_ = 0;
  uint32_t slot_ = 0;
};
