#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace game {

/// Runs a platform service's work away from the caller, one job at a time in the order posted,
/// the way a networked service answers from its own thread. Inline, a job runs inside Post
/// instead: the same answers, on the caller's thread, at once.
///
/// Destroying the worker finishes the jobs already posted and joins the thread.
class ServiceWorker {
 public:
  enum class Mode { Inline, OwnThread };

  explicit ServiceWorker(Mode mode = Mode::Inline);
  ~ServiceWorker();
  ServiceWorker(const ServiceWorker&) = delete;
  ServiceWorker& operator=(const ServiceWorker&) = delete;

  /// Safe from any thread; an empty job is ignored.
  void Post(std::function<void()> job);
  /// Blocks until every job posted so far has run (at once when inline).
  void WaitIdle();

  Mode mode() const { return m_Mode; }

 private:
  void Run();

  Mode m_Mode;
  std::mutex m_Lock;
  std::condition_variable m_Wake;
  std::condition_variable m_Idle;
  std::deque<std::function<void()>> m_Jobs;
  bool m_Busy = false;
  bool m_Stopping = false;
  std::thread m_Thread;
};

}  // namespace game
