// What the flat entries share: text crossing in and out, floats handed out as ints, and
// addresses of objects that may have ended.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/weak_ref.h"

// The text as an engine string; a null pointer raises framework::RuntimeError, so that the
// engine is never called with it.
std::string TextArg(const char* text, const char* entry);

// Keeps a result in an entry's own buffer and hands out its characters.
inline const char* KeepText(std::string& buffer, std::string value) {
  buffer = std::move(value);
  return buffer.c_str();
}

// Whether address is a live object of its kind, for the kinds that may end while the caller
// still holds their address (actions, shadows, stencils). The flat interface has only the
// address to go by: one that a new object has taken names that object.
template <class T>
bool LiveAt(const T* address) {
  return WeakRef<T>::Find(address).get() != nullptr;
}

// A float handed out as an int: truncated toward zero and held to the int's range; not a
// number gives 0.
int32_t TruncatedToInt(float value);
