#include "game/services/local_game_platform.h"

#include <charconv>
#include <cmath>
#include <system_error>
#include <utility>

#include "engine/base/data_folder.h"
#include "engine/base/time.h"
#include "game/services/json_text.h"

namespace game {

LocalGamePlatform::LocalGamePlatform()
    : LocalGamePlatform([] { return engine::Time::unscaledTimeAsDouble(); }) {}

LocalGamePlatform::LocalGamePlatform(Clock clock) : m_Clock(std::move(clock)) {}

std::string LocalGamePlatform::FormatEventLine(std::string_view eventName,
                                               std::string_view properties, double time) {
  std::string line = "{\"event\":";
  AppendJsonString(line, eventName);
  line += ",\"properties\":";
  line += properties.empty() ? std::string_view("{}") : properties;
  line += ",\"time\":";
  if (!std::isfinite(time)) time = 0.0;
  char buffer[32];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, time);
  line.append(buffer, error == std::errc() ? end : buffer);
  line += '}';
  return line;
}

void LocalGamePlatform::TrackEvent(std::string_view eventName, std::string_view properties) {
  std::string line = FormatEventLine(eventName, properties, m_Clock ? m_Clock() : 0.0);
  line += '\n';
  // Analytics must never disturb play: a failed append is logged by the data folder and dropped.
  engine::DataFolder::AppendTextRotating(kAnalyticsFileName, line, kAnalyticsMaxBytes);
}

}  // namespace game
