// The cursor walk of the list accessors: the element at the cursor, clamped to the list at
// both ends, after which the cursor grows by one (also on an empty list, which gives null).
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "engine/core/engine_list.h"
#include "engine/core/surface_list.h"
#include "engine/core/texture_list.h"

namespace glue {

// The clamped 0-based place of the cursor in a list of size elements (-1 when empty); the
// cursor moves on.
inline int TakeCursor(int32_t* cursor, int size) {
  const int at = size > 0 ? std::clamp(*cursor, 0, size - 1) : -1;
  if (*cursor < INT32_MAX) ++*cursor;
  return at;
}

template <class T>
T* At(const EngineList<T*>& list, int i) {
  return list.at(i);
}
template <class T>
T* At(const std::vector<T*>& list, int i) {
  return list[static_cast<size_t>(i)];
}
inline Surface* At(const SurfaceList& list, int i) { return list.at(i); }
inline Texture* At(const TextureList& list, int i) { return list.at(i); }

template <class List>
auto CursorItem(const List& list, int32_t* cursor) -> decltype(At(list, 0)) {
  if (!cursor) return nullptr;
  const int at = TakeCursor(cursor, static_cast<int>(list.size()));
  return at < 0 ? nullptr : At(list, at);
}

}  // namespace glue
