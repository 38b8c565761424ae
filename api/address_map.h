// A hash map from engine addresses to values, stored flat: open addressing with linear probing
// and backward-shift deletion, so that a lookup touches one place in one array and an insert
// allocates nothing but the occasional doubling. The family maps and the mirrors hold one
// entry per wrapper, made and freed by the thousand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace api {

template <class V>
class AddressMap {
 public:
  // The value of key, or null. Valid until the next insert.
  V* Find(const void* key) {
    if (size_ == 0) return nullptr;
    for (size_t i = Home(key);; i = Next(i)) {
      Slot& s = slots_[i];
      if (!s.key) return nullptr;
      if (s.key == key) return &s.value;
    }
  }
  const V* Find(const void* key) const { return const_cast<AddressMap*>(this)->Find(key); }

  // The value of key, made (value-initialised) when missing; true when it was. Valid until the
  // next insert.
  std::pair<V*, bool> TryEmplace(const void* key) {
    if ((size_ + 1) * 4 > slots_.size() * 3) Grow();
    for (size_t i = Home(key);; i = Next(i)) {
      Slot& s = slots_[i];
      if (s.key == key) return {&s.value, false};
      if (!s.key) {
        s.key = key;
        ++size_;
        return {&s.value, true};
      }
    }
  }

  // Removes key; false when it was missing.
  bool Erase(const void* key) {
    if (size_ == 0) return false;
    size_t hole = Home(key);
    for (;; hole = Next(hole)) {
      if (!slots_[hole].key) return false;
      if (slots_[hole].key == key) break;
    }
    // Entries after the hole that could live in it move back, so that no probe stops early.
    for (size_t j = Next(hole); slots_[j].key; j = Next(j)) {
      const size_t home = Home(slots_[j].key);
      const bool fits = hole <= j ? (home <= hole || home > j) : (home <= hole && home > j);
      if (fits) {
        slots_[hole] = std::move(slots_[j]);
        hole = j;
      }
    }
    slots_[hole] = Slot{};
    --size_;
    return true;
  }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void Clear() {
    slots_.clear();
    size_ = 0;
  }

  // Every key and value; the map must not change during the walk.
  template <class F>
  void ForEach(F&& visit) const {
    for (const Slot& s : slots_) {
      if (s.key) visit(s.key, s.value);
    }
  }

 private:
  struct Slot {
    const void* key = nullptr;
    V value{};
  };

  size_t Home(const void* key) const {
    // Fibonacci hashing: addresses are aligned, so their low bits say little.
    const auto bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key));
    return static_cast<size_t>((bits * 0x9E3779B97F4A7C15ull) >> 32) & (slots_.size() - 1);
  }
  size_t Next(size_t i) const { return (i + 1) & (slots_.size() - 1); }

  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 8 : old.size() * 2, Slot{});
    size_ = 0;
    for (Slot& s : old) {
      if (s.key) *TryEmplace(s.key).first = std::move(s.value);
    }
  }

  std::vector<Slot> slots_;
  size_t size_ = 0;
};

}  // namespace api
