// A runtime error raised in a kit callback must not unwind through the kit: on the step thread
// that would end the process, and the kit's own state would be left half-updated. The binding's
// callbacks run their work shielded; the first error is kept per world and raised on the calling
// thread once the kit call that ran the callback has returned.
#pragma once

#include <exception>

#include "physics/newton.h"

namespace binding {

// Keeps the error unless one is already waiting for the world. Safe from any thread.
void KeepCallbackError(const NewtonWorld* world, std::exception_ptr error);
bool CallbackErrorPending(const NewtonWorld* world);
// Rethrows the error kept for the world, or one kept without a world, and forgets it; returns
// when none is waiting.
void RaiseCallbackError(const NewtonWorld* world);

// Runs a callback's work; what it throws is kept for the world instead.
template <class Work>
void Shielded(const NewtonWorld* world, Work&& work) noexcept {
  try {
    work();
  } catch (...) {
    KeepCallbackError(world, std::current_exception());
  }
}

// The same for work with a result; a failed call answers fallback.
template <class Result, class Work>
Result Shielded(const NewtonWorld* world, Result fallback, Work&& work) noexcept {
  try {
    return work();
  } catch (...) {
    KeepCallbackError(world, std::current_exception());
    return fallback;
  }
}

}  // namespace binding
