/*
 * Sends a log line to the installed sink when there is one, otherwise to a mutex-guarded stderr
 * printer that applies the minimum level. The printf-style calls format into a stack buffer
 * through WriteV and then join the same path. Sink pointer and level are atomics, so either can
 * change while other threads log.
 */
#include "engine/base/log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {

class StderrSink final : public ILogSink {
 public:
  void Write(LogLevel level, std::string_view text) override {
    std::lock_guard lock(m_Mutex);
    // A string_view need not end in a zero byte, so both are printed with an explicit length.
    std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(Log::LevelName(level).size()),
                 Log::LevelName(level).data(), static_cast<int>(text.size()), text.data());
  }

 private:
  std::mutex m_Mutex;
};

StderrSink& DefaultSink() {
  static StderrSink sink;
  return sink;
}

std::atomic<ILogSink*> g_Sink{nullptr};
std::atomic<LogLevel> g_MinimumLevel{LogLevel::Info};

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
  if (ILogSink* sink = g_Sink.load(std::memory_order_acquire)) {
    sink->Write(level, text);
    return;
  }
  if (level >= g_MinimumLevel.load(std::memory_order_relaxed)) DefaultSink().Write(level, text);
}

void Log::WriteV(LogLevel level, const char* format, va_list args) {
  char line[kMaxLineBytes];
  int n = std::vsnprintf(line, sizeof line, format, args);
  if (n < 0) return;
  // vsnprintf returns the length the whole text needed: 1500 here means only 1023 characters and a
  // terminator were stored, so the view must end at 1023.
  Write(level, std::string_view(line, n < kMaxLineBytes ? static_cast<size_t>(n) : kMaxLineBytes - 1));
}

void Log::Infof(const char* format, ...) {
  va_list args;
  va_start(args, format);
  WriteV(LogLevel::Info, format, args);
  va_end(args);
}

void Log::Warningf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  WriteV(LogLevel::Warning, format, args);
  va_end(args);
}

void Log::Errorf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  WriteV(LogLevel::Error, format, args);
  va_end(args);
}

// The release half publishes the sink's construction to the acquire load in Write.
ILogSink* Log::SetSink(ILogSink* sink) { return g_Sink.exchange(sink, std::memory_order_acq_rel); }

void Log::SetMinimumLevel(LogLevel level) { g_MinimumLevel.store(level, std::memory_order_relaxed); }

std::string_view Log::LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

}  // namespace engine
