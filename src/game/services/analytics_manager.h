#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "game/core/manager_singleton.h"
#include "game/services/game_platform.h"

namespace game {

/// An event's attributes: name → string, 32-bit integer or bool, kept in the order added.
class EventData {
 public:
  using Value = std::variant<std::string, std::int32_t, bool>;

  EventData& Add(std::string_view name, std::string_view value) {
    return Put(name, Value(std::in_place_type<std::string>, value));
  }
  // Without this overload a string literal would pick the bool one.
  EventData& Add(std::string_view name, const char* value) {
    return Add(name, std::string_view(value));
  }
  EventData& Add(std::string_view name, std::int32_t value) { return Put(name, Value(value)); }
  EventData& Add(std::string_view name, bool value) { return Put(name, Value(value)); }

  const std::vector<std::pair<std::string, Value>>& Entries() const { return m_Entries; }
  bool Empty() const { return m_Entries.empty(); }

  /// The JSON object text: keys in insertion order, strings with non-ASCII characters as they
  /// are, "{}" when empty.
  std::string ToJsonText() const;

 private:
  // Adding a name again replaces its value in place, as a map would.
  EventData& Put(std::string_view name, Value value);

  std::vector<std::pair<std::string, Value>> m_Entries;
};

/// The single entry point of analytics: turns an event's attributes into the properties text and
/// hands both to the game platform. A build without a platform SDK uses
/// LocalGamePlatform.
class AnalyticsManager final : public ManagerSingleton<AnalyticsManager> {
 public:
  void Report(std::string_view eventId);
  void Report(std::string_view eventId, const EventData& eventData);

  /// Replaces the platform events go to; nullptr drops events until another is set. The
  /// platform may be shared with the account services of the same SDK.
  void SetPlatform(std::shared_ptr<IGamePlatform> platform) { m_Platform = std::move(platform); }
  IGamePlatform* Platform() const { return m_Platform.get(); }

 protected:
  void OnInit() override;

 private:
  std::shared_ptr<IGamePlatform> m_Platform;
};

}  // namespace game
