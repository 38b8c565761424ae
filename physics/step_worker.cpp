#include "physics/step_worker.h"

namespace physics {

StepWorker::StepWorker() : thread_([this] { Loop(); }) {}

StepWorker::~StepWorker() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void StepWorker::Run(const std::function<void()>& job) {
  std::unique_lock<std::mutex> lock(mutex_);
  job_ = &job;
  wake_.notify_one();
  finished_.wait(lock, [this] { return job_ == nullptr; });
}

void StepWorker::Loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || job_ != nullptr; });
    if (job_ == nullptr) {
      return;  // stopping with nothing left to run
    }
    const std::function<void()>* job = job_;
    lock.unlock();
    (*job)();
    lock.lock();
    job_ = nullptr;
    finished_.notify_one();
  }
}

}  // namespace physics
