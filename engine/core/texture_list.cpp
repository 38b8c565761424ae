/*
 * Keeps each texture's entry count and first position in step with the list, so listing checks
 * read the count alone.
 */
#include "engine/core/texture_list.h"

#include "engine/core/texture.h"

void TextureList::push_back(std::shared_ptr<Texture> texture) {
  if (!texture) return;
  Place& place = texture->list_place_;
  if (place.entries_++ == 0) {
    entries_.push_back(std::move(texture), &place.first_);
  } else {
    entries_.push_back(std::move(texture));
  }
}

void TextureList::remove(Texture* texture) {
  if (!texture) return;
  Place& place = texture->list_place_;
  if (place.entries_ == 0) return;
  // A single entry with a saved position is erased there; otherwise every entry holding the
  // texture is removed by value.
  const bool once = place.entries_ == 1 && place.first_;
  place.entries_ = 0;
  if (once) {
    entries_.erase(place.first_);
  } else {
    entries_.remove(texture->shared_from_this());
  }
}

void TextureList::clear() {
  for (const std::shared_ptr<Texture>& t : entries_) t->list_place_.entries_ = 0;
  entries_.clear();
}

bool TextureList::contains(const Texture* texture) const {
  return texture && texture->list_place_.entries_ > 0;
}
