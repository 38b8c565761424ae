/*
 * Keeps a process-wide table that maps each pinned address to the shared_ptr holding it alive and
 * a pin count, guarded by a shared mutex so lookups can run side by side while pins and unpins run
 * alone. It also reports uncaught errors: StartRuntime installs the terminate handler, RunProgram
 * catches whatever its body throws, and both report through ReportCurrent.
 */
#include "framework/runtime.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace framework {

namespace {

struct PinEntry {
  std::shared_ptr<void> object;
  int count = 0;
};

struct PinTable {
  std::shared_mutex mutex;
  std::unordered_map<const void*, PinEntry> entries;
};

PinTable& Pins() {
  static PinTable table;
  return table;
}

// Reports the error being handled, whatever was thrown.
void ReportCurrent(const std::exception_ptr& current) {
  try {
    // Rethrowing the stored exception is how its type is told apart: a std::exception gives its
    // message, anything else the fixed text.
    std::rethrow_exception(current);
  } catch (const std::exception& error) {
    ReportUncaught(error);
  } catch (...) {
    std::fflush(stdout);
    std::fputs("Runtime error: unknown exception\n", stderr);
    std::fflush(stderr);
  }
}

[[noreturn]] void OnTerminate() {
  if (std::exception_ptr current = std::current_exception()) ReportCurrent(current);
  std::fflush(stdout);
  // _Exit runs no atexit handlers or static destructors, so standard output is flushed by hand
  // just before.
  std::_Exit(1);
}

}  // namespace

bool StartRuntime() {
  static bool started = false;
  // A second call returns false and leaves the handler as the first call set it.
  if (started) return false;
  started = true;
  std::set_terminate(OnTerminate);
  return true;
}

void* PinObject(std::shared_ptr<void> object) {
  void* address = object.get();
  if (!address) return nullptr;
  PinTable& pins = Pins();
  std::unique_lock lock(pins.mutex);
  // The first pin of an address creates an entry with no object and count 0; later pins keep the
  // first shared_ptr and only raise the count.
  PinEntry& entry = pins.entries[address];
  if (!entry.object) entry.object = std::move(object);
  ++entry.count;
  return address;
}

bool Unpin(const void* address) {
  std::shared_ptr<void> released;  // destroyed after the lock is gone: its destructor may pin
  {
    PinTable& pins = Pins();
    std::unique_lock lock(pins.mutex);
    auto it = pins.entries.find(address);
    if (it == pins.entries.end()) return false;
    // The object is released only when the count reaches zero, e.g. two pins need two unpins.
    if (--it->second.count == 0) {
      released = std::move(it->second.object);
      pins.entries.erase(it);
    }
  }
  return true;
}

int PinCount(const void* address) {
  PinTable& pins = Pins();
  std::shared_lock lock(pins.mutex);
  auto it = pins.entries.find(address);
  return it == pins.entries.end() ? 0 : it->second.count;
}

std::shared_ptr<void> PinnedObject(const void* address) {
  PinTable& pins = Pins();
  std::shared_lock lock(pins.mutex);
  auto it = pins.entries.find(address);
  return it == pins.entries.end() ? nullptr : it->second.object;
}

void ReportUncaught(const std::exception& error) {
  std::fflush(stdout);
  std::string line = std::string("Runtime error: ") + error.what() + "\n";
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

int RunProgram(const std::function<void()>& body) {
  try {
    body();
  } catch (...) {
    // Not only std::exception: a thrown value of any type ends the program alike.
    ReportCurrent(std::current_exception());
    return 1;
  }
  std::fflush(stdout);
  return 0;
}

void EndProgram() {
  std::fflush(stdout);
  std::exit(0);
}

}  // namespace framework
