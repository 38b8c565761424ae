/*
 * Keeps at most one pending error per kit world in a single process-wide table guarded by a mutex.
 * An atomic count mirrors the table's size so the pending and raise checks can skip the lock when
 * nothing is kept. Errors kept under a null world are picked up by a raise for any world.
 */
#include "demo/binding/callback_errors.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace binding {

namespace {

struct KeptErrors {
  std::mutex mutex;
  std::unordered_map<const NewtonWorld*, std::exception_ptr> by_world;
  std::atomic<int> count{0};  // lets the common case, nothing kept, skip the lock
};

KeptErrors& Kept() {
  static KeptErrors kept;
  return kept;
}

// Caller holds the mutex. The count falls with each erase so it always matches the table's size.
std::exception_ptr Take(KeptErrors& kept, const NewtonWorld* world) {
  auto it = kept.by_world.find(world);
  if (it == kept.by_world.end()) return nullptr;
  std::exception_ptr error = std::move(it->second);
  kept.by_world.erase(it);
  kept.count.fetch_sub(1);
  return error;
}

}  // namespace

void KeepCallbackError(const NewtonWorld* world, std::exception_ptr error) {
  KeptErrors& kept = Kept();
  std::lock_guard lock(kept.mutex);
  // try_emplace leaves an earlier error in place, so the first error wins. The count rises only
  // when an entry is actually added.
  if (kept.by_world.try_emplace(world, std::move(error)).second) kept.count.fetch_add(1);
}

bool CallbackErrorPending(const NewtonWorld* world) {
  KeptErrors& kept = Kept();
  if (kept.count.load() == 0) return false;
  std::lock_guard lock(kept.mutex);
  return kept.by_world.count(world) != 0;
}

void RaiseCallbackError(const NewtonWorld* world) {
  KeptErrors& kept = Kept();
  if (kept.count.load() == 0) return;
  std::exception_ptr error;
  {
    std::lock_guard lock(kept.mutex);
    error = Take(kept, world);
    // Falls back to an error kept with no world, such as one from a body that had no object.
    if (!error) error = Take(kept, nullptr);
  }
  if (error) std::rethrow_exception(error);
}

}  // namespace binding
