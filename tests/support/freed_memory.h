// Tests of holders that must not take a later object for the ended one they named: the later
// object is made at the ended one's address, as a release build's allocator does at once.
#pragma once

#include <functional>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's allocator interface (its header is not always installed).
extern "C" void __sanitizer_purge_allocator();
#endif

namespace testsupport {

// Lets the next allocations reuse freed blocks: the sanitizer's allocator otherwise keeps them
// back in a quarantine for a long while.
inline void LetFreedMemoryBeReused() {
#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_purge_allocator();
#endif
}

// Makes objects until one lies at address, at most `tries` of them: all that were made, the
// last at address when one came there (the caller ends them).
template <class T>
std::vector<T*> MakeAt(const void* address, const std::function<T*()>& make, int tries = 16) {
  std::vector<T*> made;
  while (static_cast<int>(made.size()) < tries) {
    LetFreedMemoryBeReused();
    made.push_back(make());
    if (made.back() == address) break;
  }
  return made;
}

}  // namespace testsupport
