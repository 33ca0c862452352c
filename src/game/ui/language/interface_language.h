#pragma once

#include <string_view>

#include "engine/scene/component.h"
#include "game/core/hub_subscriptions.h"

namespace game {

/// Puts the interface in the player's language: installs the English table from the designer
/// data when it wakes, follows the saved setting and its changes, and leaves the texts as the
/// game writes them (Chinese) when it goes.
class InterfaceLanguage final : public engine::Component {
 public:
  void Awake() override;
  void OnDestroy() override;

  /// Shows every text in `language` ("zh" or "en"); anything else shows Chinese.
  static void Apply(std::string_view language);

 private:
  void OnLanguageChange(std::string_view language);

  HubSubscriptions m_Subscriptions;
};

}  // namespace game
