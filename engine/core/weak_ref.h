// A weak reference to an engine object that others name without owning it: it knows when
// its object has ended.
//
// Each kind that is named this way (entities, surfaces, shaders, stencils, shadows, actions)
// gives every object a serial number that is never reused and a slot in the kind's table of
// live objects; a reference keeps both and is valid while the slot still holds its serial. A
// holder calls get(), which gives null once the object is gone, whoever ended it and however
// (with its owner, by a free, by an edit that replaced it), and also once a new object has
// taken the ended one's address.
//
// An object of kind T registers in its constructor (serial and ref_slot_ from Register) and
// unregisters in its destructor, and names WeakRef<T> its friend. The table's code is in
// weak_ref_table.h, instantiated once per kind in that kind's own source file.
#pragma once

#include <concepts>
#include <cstdint>

// A kind whose table also keeps an index by address (see WeakRef::Find).
template <class T>
concept FoundByAddress = T::kFoundByAddress;

template <class T>
class WeakRef {
 public:
  WeakRef() = default;
  explicit WeakRef(const T* object);

  // The object, or null when it was never set or has ended. Inline: emitters and the other
  // holders ask it for every object they name, every update.
  T* get() const {
    if (serial_ == 0 || slot_ >= table_size_) return nullptr;
    const Slot& s = table_[slot_];
    return s.serial == serial_ ? s.object : nullptr;
  }
  template <class U>
  U* As() const {
    return dynamic_cast<U*>(get());
  }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { serial_ = 0; }
  uint64_t serial() const { return serial_; }

  // The live object at address, for a boundary that is handed bare addresses (the flat
  // interface): empty when no live object of the kind lies there. An address that a new
  // object has taken names the new one, as it must there. Only for kinds that declare
  // `static constexpr bool kFoundByAddress = true;`, whose table keeps an index by address.
  // A template, so that the kind's declaration is asked only where Find is called: a
  // WeakRef<T> held by a class that only declares T must not settle the question early
  // (clang checks the constraints of a class's plain members when the class is made).
  template <class U = T>
  requires std::same_as<U, T> && FoundByAddress<U>
  static WeakRef Find(const T* address) { return FindByAddress(address); }

  struct Registration {
    uint64_t serial;
    uint32_t slot;
  };

 private:
  friend T;
  static Registration Register(T* object);
  static void Unregister(uint32_t slot);
  // Empty for a kind without the index.
  static WeakRef FindByAddress(const T* address);

  struct Slot {
    uint64_t serial;  // 0 while the slot is free
    T* object;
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
