// A thread of its own that runs one job at a time while the caller waits for it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace physics {

class StepWorker {
 public:
  StepWorker();   // throws std::system_error when no thread can be started
  ~StepWorker();  // finishes the thread
  StepWorker(const StepWorker&) = delete;
  StepWorker& operator=(const StepWorker&) = delete;

  // Runs the job on the worker thread and returns once it has finished.
  void Run(const std::function<void()>& job);
  bool OnWorkerThread() const { return std::this_thread::get_id() == thread_.get_id(); }

 private:
  void Loop();
  const std::function<void()>* AwaitJob();

  // Waking a sleeping thread costs tens of microseconds, a large share of a small step, so both
  // sides spin for a short while before they sleep.
  std::atomic<const std::function<void()>*> job_{nullptr};
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable finished_;
  std::thread thread_;  // last: starts once the members it uses exist
};

}  // namespace physics
