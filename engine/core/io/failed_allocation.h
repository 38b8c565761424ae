// Loads that cannot get the memory they need give their failure result, never an exception.
// Where size_t has 32 bits a large but valid file runs out of address space long before it
// runs out of data.
#pragma once

#include <new>
#include <stdexcept>

// Gives what load returns; when an allocation fails on the way (the allocator refuses, or a
// container is asked for more elements than it can address), runs undo and gives the empty
// value of load's result instead.
template <class Load, class Undo>
auto UnlessAllocationFails(Load load, Undo undo) -> decltype(load()) {
  try {
    return load();
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  undo();
  return decltype(load()){};
}
