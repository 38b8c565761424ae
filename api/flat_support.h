// What the flat entries share: text crossing in and out, and the index checks that keep an
// application's vertex and triangle numbers inside a surface's arrays.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/surface.h"

// The text as an engine string; a null pointer raises framework::RuntimeError, so that the
// engine is never called with it.
std::string TextArg(const char* text, const char* entry);

// Keeps a result in an entry's own buffer and hands out its characters.
inline const char* KeepText(std::string& buffer, std::string value) {
  buffer = std::move(value);
  return buffer.c_str();
}

// True when item index (of stride values each) lies within the array.
template <class T>
bool HasItem(const std::vector<T>& values, int index, size_t stride) {
  return index >= 0 && static_cast<size_t>(index) < values.size() / stride;
}

inline bool HasVertex(const Surface& s, int v) { return HasItem(s.vert_coords, v, 3); }
inline bool HasNormal(const Surface& s, int v) { return HasItem(s.vert_norm, v, 3); }
inline bool HasColour(const Surface& s, int v) { return HasItem(s.vert_col, v, 4); }
// Set 0 is u, v; set 1 u, v, or u, v, w per vertex from set 2 on.
inline bool HasTexCoords(const Surface& s, int v, int set) {
  if (set == 0) return HasItem(s.vert_tex_coords0, v, 2);
  return HasItem(s.vert_tex_coords1, v, set == 1 ? 2 : 3);
}
inline bool HasTriangle(const Surface& s, int t) { return HasItem(s.tris, t, 3); }
// The triangle and the vertices of its three corners.
bool HasCorners(const Surface& s, int t);
