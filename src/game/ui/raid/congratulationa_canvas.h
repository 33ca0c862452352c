#pragma once

#include <string_view>

#include <glm/vec3.hpp>

#include "engine/base/random.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/tween/tween.h"
#include "game/core/hub_subscriptions.h"
#include "game/core/message_info.h"

namespace engine {
class CanvasGroup;
class PrefabRegistry;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

/// A banner that unfolds for a congratulation (a gun unlocked or upgraded, a bigger backpack),
/// writes it out, holds it for its duration and folds away. A new one cuts the shown one short;
/// banners are not queued. Runs on game time.
class CongratulationaCanvas final : public engine::Component {
 public:
  static constexpr std::string_view kPrefab = "CongratulationaCanvas";
  static constexpr int kSortingOrder = 60;                // over the menu's pages and dialogs
  static constexpr glm::vec3 shrinkScale{1.f, 0.f, 1.f};  // flattened vertically
  static constexpr float kUnfoldSeconds = 0.2f;
  static constexpr float kRevealSeconds = 0.3f;
  static constexpr float kTextFadeSeconds = 0.1f;
  static constexpr float kFoldSeconds = 0.2f;

  /// Registers the prefab a scene lists to place the banner on a canvas of its own.
  static void Register(engine::PrefabRegistry& prefabs);
  /// Builds the banner, hidden, under `root` (which becomes its canvas).
  static CongratulationaCanvas* Build(engine::GameObject& root);

  engine::Handle<engine::RectTransform> messageRectT;
  engine::Handle<engine::CanvasGroup> messageCanG;
  engine::Handle<engine::Text> messageText;

  void ShowTheCongratulation(const MessageInfo& info);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Sequence seq;
  engine::Random m_ScrambleRng;
  HubSubscriptions m_Subscriptions;  // last: undone before the rest is torn down
};

}  // namespace game
