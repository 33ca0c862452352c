/*
 * Collects event attributes in order, writes them as JSON text and hands that text to the current
 * platform. Without a platform, a report is dropped.
 */
#include "game/services/analytics_manager.h"

#include <algorithm>

#include "game/core/json_text.h"
#include "game/services/local_game_platform.h"

namespace game {

EventData& EventData::Put(std::string_view name, Value value) {
  // A linear search keeps insertion order: adding a=1, b=2, a=3 gives {"a":3,"b":2}.
  auto it = std::find_if(m_Entries.begin(), m_Entries.end(),
                         [name](const auto& entry) { return entry.first == name; });
  if (it != m_Entries.end()) {
    it->second = std::move(value);
  } else {
    m_Entries.emplace_back(std::string(name), std::move(value));
  }
  return *this;
}

std::string EventData::ToJsonText() const {
  std::string out = "{";
  bool first = true;
  for (const auto& [name, value] : m_Entries) {
    if (!first) out += ',';
    first = false;
    AppendJsonString(out, name);
    out += ':';
    if (const auto* text = std::get_if<std::string>(&value)) {
      AppendJsonString(out, *text);
    } else if (const auto* number = std::get_if<std::int32_t>(&value)) {
      out += std::to_string(*number);
    } else {
      // The other two types are ruled out above, so this get cannot throw; a new type in Value
      // needs its own branch.
      out += std::get<bool>(value) ? "true" : "false";
    }
  }
  out += '}';
  return out;
}

void AnalyticsManager::OnInit() {
  // A platform set before initialisation is kept.
  if (!m_Platform) m_Platform = std::make_shared<LocalGamePlatform>();
}

void AnalyticsManager::Report(std::string_view eventId) {
  if (m_Platform) m_Platform->TrackEvent(eventId, "{}");
}

void AnalyticsManager::Report(std::string_view eventId, const EventData& eventData) {
  if (m_Platform) m_Platform->TrackEvent(eventId, eventData.ToJsonText());
}

}  // namespace game
