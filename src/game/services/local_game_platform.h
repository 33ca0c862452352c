#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "game/services/game_platform.h"

namespace game {

/// The platform of a build without a platform SDK: analytics events are appended, one JSON line
/// each, to "analytics.jsonl" in the data folder:
///   {"event":"#watchAd","properties":{"#success":true},"time":12.5}
/// `time` is read from an injectable clock, by default the engine's unscaled seconds since start,
/// so a run's log is reproducible. The file is bounded: a line that would take it past
/// kAnalyticsMaxBytes first moves it to "analytics.jsonl.1" (one previous file is kept).
class LocalGamePlatform final : public IGamePlatform {
 public:
  static constexpr std::string_view kAnalyticsFileName = "analytics.jsonl";
  using Clock = std::function<double()>;  // seconds

  /// Past this size the log turns over.
  static constexpr std::uint64_t kAnalyticsMaxBytes = 1024 * 1024;  // bytes

  LocalGamePlatform();
  explicit LocalGamePlatform(Clock clock);

  /// `properties` must be a JSON object text (as AnalyticsManager makes it); it is embedded as is.
  void TrackEvent(std::string_view eventName, std::string_view properties) override;

  /// The line TrackEvent appends, without its line break.
  static std::string FormatEventLine(std::string_view eventName, std::string_view properties,
                                     double time);

 private:
  Clock m_Clock;
};

}  // namespace game
