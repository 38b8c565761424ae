// The engine's list of loaded textures: shared references in the order they were listed.
//
// Each texture counts the entries that hold it and keeps the place of its first, so that
// asking whether a texture is listed, and taking out one listed once, cost the same however
// long the list is; a walk by index (the next index, the same or the one before) costs one
// step per call.
#pragma once

#include <cstddef>
#include <memory>

#include "engine/core/engine_list.h"

class Texture;

class TextureList {
 public:
  using Entries = EngineList<std::shared_ptr<Texture>>;

  // What a texture knows of the entries that hold it. A copy of a texture is in no list, and
  // an assigned one keeps its own entries.
  class Place {
   public:
    Place() = default;
    Place(const Place&) {}
    Place& operator=(const Place&) { return *this; }

   private:
    friend class TextureList;
    int entries_ = 0;
    Entries::Pos first_ = nullptr;
  };

  constexpr TextureList() noexcept = default;
  TextureList(const TextureList&) = delete;
  TextureList& operator=(const TextureList&) = delete;
  ~TextureList() { clear(); }

  void push_back(std::shared_ptr<Texture> texture);
  // Takes out every entry that holds texture; the caller keeps it alive meanwhile.
  void remove(Texture* texture);
  void clear();
  bool contains(const Texture* texture) const;

  size_t size() const { return static_cast<size_t>(entries_.size()); }
  bool empty() const { return entries_.empty(); }
  std::shared_ptr<Texture> front() const { return entries_.front(); }
  std::shared_ptr<Texture> back() const { return entries_.back(); }
  // 0-based; null out of range.
  Texture* at(int index) const {
    const std::shared_ptr<Texture>* entry = entries_.value_at(index);
    return entry ? entry->get() : nullptr;
  }
  Entries::iterator begin() const { return entries_.begin(); }
  Entries::iterator end() const { return entries_.end(); }

 private:
  Entries entries_;
};
