#pragma once

#include <array>
#include <vector>

#include "engine/scene/handle.h"
#include "game/core/custom_event.h"
#include "game/core/hub_subscriptions.h"
#include "game/items/item_types.h"
#include "game/player/player_component.h"

namespace engine {
class Collider;
class Transform;
}  // namespace engine

namespace game {

class ItemPickable;

/// How far and how wide the player reaches for things, and how often it looks.
struct SightPickSettings {
  float detectInterval = 0.15f;  // seconds between sight tests
  float pickRange = 2.5f;        // metres around the head
  float pickAngle = 40.f;        // degrees, full width of the cone around the view
};

/// Finds, a few times a second, the pickable thing nearest the centre of the view within
/// reach, tells the interface what can be done with it, and on the player's confirmation picks
/// the gun or item up or starts cracking the target.
class SightPickHandler_Player final : public PlayerComponent, public SightPickSettings {
 public:
  static constexpr int kPickableCapacity = 10;  // candidates one sight test considers

  /// Heard by the player's sounds.
  CustomEvent<> OnItemPickedCb;
  CustomEvent<> OnGunPickedCb;

  PickStateE CurPickState() const { return curPickState; }
  /// The thing last in sight; may be null, or stale while nothing is in sight.
  ItemPickable* CurPickableItem() const;

  void DetectingUpdate();
  void DetectingPickableItem();
  void NothingPickable();
  void RefreshPickUI();
  /// Acts on the thing in sight, only with free hands.
  void CheckForConfirmingPickItem();

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  /// Where the player looks from, turned with the view; null without a player.
  const engine::Transform* ViewPoint();
  /// What can be done with `pickable`; it is not null.
  PickStateE Classify(const ItemPickable& pickable) const;

  float dectectCounter = 0.f;  // seconds since the last sight test
  std::array<engine::Collider*, kPickableCapacity> pickableItemArray{};
  std::vector<engine::Collider*> pickableItemList;
  PickStateE curPickState = PickStateE::SeeNothing;
  engine::Handle<ItemPickable> curPickableItem;
  HubSubscriptions m_Subscriptions;  // last: undone before the rest is torn down
};

}  // namespace game
