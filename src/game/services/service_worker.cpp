/*
 * Passes jobs through a queue guarded by m_Lock to one thread, or runs them on the spot when
 * inline. Run drops the lock while a job executes, so a job may post more jobs without deadlock.
 * m_Busy covers the time between a job leaving the queue and finishing, which is why WaitIdle
 * checks it as well as the queue.
 */
#include "game/services/service_worker.h"

#include <exception>
#include <utility>

#include "engine/base/log.h"

namespace game {

namespace {

// A job that throws must not take the service (or the whole program) down with it.
void RunGuarded(const std::function<void()>& job) {
  try {
    job();
  } catch (const std::exception& e) {
    engine::Log::Errorf("platform service: a request failed: %s", e.what());
  } catch (...) {
    engine::Log::Error("platform service: a request failed");
  }
}

}  // namespace

ServiceWorker::ServiceWorker(Mode mode) : m_Mode(mode) {
  // Started in the constructor's body, once the members Run uses exist.
  if (m_Mode == Mode::OwnThread) m_Thread = std::thread([this] { Run(); });
}

ServiceWorker::~ServiceWorker() {
  // Inline mode has no thread to stop.
  if (!m_Thread.joinable()) return;
  {
    std::lock_guard guard(m_Lock);
    // Set under the lock, so Run cannot miss it between testing its condition and going to sleep.
    m_Stopping = true;
  }
  m_Wake.notify_all();
  m_Thread.join();
}

void ServiceWorker::Post(std::function<void()> job) {
  if (!job) return;
  if (m_Mode == Mode::Inline) {
    RunGuarded(job);
    return;
  }
  {
    std::lock_guard guard(m_Lock);
    m_Jobs.push_back(std::move(job));
  }
  m_Wake.notify_one();
}

void ServiceWorker::WaitIdle() {
  if (m_Mode == Mode::Inline) return;
  std::unique_lock lock(m_Lock);
  m_Idle.wait(lock, [this] { return m_Jobs.empty() && !m_Busy; });
}

void ServiceWorker::Run() {
  std::unique_lock lock(m_Lock);
  for (;;) {
    m_Wake.wait(lock, [this] { return m_Stopping || !m_Jobs.empty(); });
    if (m_Jobs.empty()) return;  // stopping, and everything posted has run
    std::function<void()> job = std::move(m_Jobs.front());
    m_Jobs.pop_front();
    m_Busy = true;
    lock.unlock();
    RunGuarded(job);
    lock.lock();
    m_Busy = false;
    if (m_Jobs.empty()) m_Idle.notify_all();
  }
}

}  // namespace game
