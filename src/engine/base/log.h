#pragma once

#include <cstdarg>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

/// Receives every log line. Implementations must be safe to call from any thread while they are
/// installed; the default sink writes to stderr.
class ILogSink {
 public:
  virtual ~ILogSink() = default;
  virtual void Write(LogLevel level, std::string_view text) = 0;
};

/// The engine's log: three levels, one process-wide sink. Lines are formatted into a fixed
/// buffer so logging from the frame loop never allocates.
class Log {
 public:
  static constexpr int kMaxLineBytes = 1024;  // longer formatted lines are cut

  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }

  /// printf-style variants; the result is cut at kMaxLineBytes.
  static void Infof(const char* format, ...) __attribute__((format(printf, 1, 2)));
  static void Warningf(const char* format, ...) __attribute__((format(printf, 1, 2)));
  static void Errorf(const char* format, ...) __attribute__((format(printf, 1, 2)));

  static void Write(LogLevel level, std::string_view text);

  /// Installs `sink` (nullptr restores the default) and returns the one it replaced.
  static ILogSink* SetSink(ILogSink* sink);

  /// Lines below this level are not printed by the default stderr sink; an installed sink
  /// always sees every line.
  static void SetMinimumLevel(LogLevel level);

  static std::string_view LevelName(LogLevel level);

 private:
  static void WriteV(LogLevel level, const char* format, va_list args);
};

}  // namespace engine
