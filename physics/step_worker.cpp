#include "physics/step_worker.h"

#include <chrono>

namespace physics {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kCallerSpin = std::chrono::milliseconds(1);  // most steps end within this
constexpr auto kWorkerSpin =
    std::chrono::microseconds(200);  // steps run back to back come this soon

// Spins until the condition holds or the time is up; tells which.
template <typename Condition>
bool SpinUntil(Condition condition, Clock::duration limit) {
  const Clock::time_point end = Clock::now() + limit;
  while (!condition()) {
    if (Clock::now() >= end) {
      return false;
    }
    std::this_thread::yield();  // lets the other side run first on a busy machine
  }
  return true;
}

}  // namespace

StepWorker::StepWorker() : thread_([this] { Loop(); }) {}

StepWorker::~StepWorker() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_.store(true);
  }
  wake_.notify_one();
  thread_.join();
}

void StepWorker::Run(const std::function<void()>& job) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    job_.store(&job, std::memory_order_release);
  }
  wake_.notify_one();
  auto done = [this] { return job_.load(std::memory_order_acquire) == nullptr; };
  if (!SpinUntil(done, kCallerSpin)) {
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, done);
  }
}

const std::function<void()>* StepWorker::AwaitJob() {
  auto ready = [this] {
    return stopping_.load() || job_.load(std::memory_order_acquire) != nullptr;
  };
  if (!SpinUntil(ready, kWorkerSpin)) {
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait(lock, ready);
  }
  return job_.load(std::memory_order_acquire);
}

void StepWorker::Loop() {
  for (;;) {
    const std::function<void()>* job = AwaitJob();
    if (job == nullptr) {
      return;  // stopping with nothing left to run
    }
    (*job)();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      job_.store(nullptr, std::memory_order_release);
    }
    finished_.notify_one();
  }
}

}  // namespace physics
