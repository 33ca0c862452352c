/*
 * Records log lines in memory so tests can assert on them. Construction installs the object as the
 * log sink and keeps the one it replaced; destruction puts that one back, so nested captures must
 * end in reverse order. Write, the queries and Clear share one mutex, so lines may arrive from
 * other threads while a test is checking.
 */
#pragma once

#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/log.h"

namespace testing_support {

/// Captures every log line while alive, restoring the previous sink afterwards.
class LogCapture final : public engine::ILogSink {
 public:
  struct Line {
    engine::LogLevel level;
    std::string text;
  };

  LogCapture() : m_Previous(engine::Log::SetSink(this)) {}
  ~LogCapture() override { engine::Log::SetSink(m_Previous); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  void Write(engine::LogLevel level, std::string_view text) override {
    std::lock_guard lock(m_Mutex);
    m_Lines.push_back({level, std::string(text)});
  }

  std::vector<Line> Lines() const {
    std::lock_guard lock(m_Mutex);
    // Returns a copy made under the lock, so the caller can iterate while logging continues.
    return m_Lines;
  }

  /// How many captured lines have exactly this level and text.
  int Count(engine::LogLevel level, std::string_view text) const {
    std::lock_guard lock(m_Mutex);
    int n = 0;
    for (const Line& line : m_Lines) n += line.level == level && line.text == text;
    return n;
  }

  int CountLevel(engine::LogLevel level) const {
    std::lock_guard lock(m_Mutex);
    int n = 0;
    for (const Line& line : m_Lines) n += line.level == level;
    return n;
  }

  /// Whether one line of this level contains every one of `parts`.
  bool HasLineWith(engine::LogLevel level, std::initializer_list<std::string_view> parts) const {
    std::lock_guard lock(m_Mutex);
    for (const Line& line : m_Lines) {
      if (line.level != level) continue;
      bool all = true;
      // Parts may appear in any order or overlap; an empty list matches any line of the level.
      for (std::string_view part : parts) all = all && line.text.find(part) != std::string::npos;
      if (all) return true;
    }
    return false;
  }

  void Clear() {
    std::lock_guard lock(m_Mutex);
    m_Lines.clear();
  }

 private:
  engine::ILogSink* m_Previous;
  mutable std::mutex m_Mutex;
  std::vector<Line> m_Lines;
};

}  // namespace testing_support
