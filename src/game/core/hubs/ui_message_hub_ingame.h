#pragma once

#include <string_view>
#include <vector>

#include "engine/base/vector.h"
#include "engine/scene/handle.h"
#include "game/core/custom_event.h"
#include "game/core/custom_func.h"
#include "game/core/hub_trace.h"
#include "game/items/item_types.h"
#include "game/raid/raid_types.h"
#include "game/ui/raid/raid_ui_types.h"

namespace engine {
class Transform;
}

namespace game {

/// The raid's interface: HUD, mission card, backpack screen and the raid's canvases.
struct UIMessageHub_Ingame {
  UIMessageHub_Ingame() = delete;

  static constexpr std::string_view kHubName = "UIMessageHub_Ingame";

  static inline constinit CustomEvent<float, float> EXFIL_HUB_MEMBER(
      OnPlayerHealthChange);  // (health, maximum health)
  // (the player's transform, position of the damage source)
  static inline constinit CustomEvent<engine::Handle<engine::Transform>, glm::vec3>
      EXFIL_HUB_MEMBER(OnPlayerHurt);
  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(OnPlayerEnterAim);
  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(OnPlayerExitAim);
  static inline constinit CustomEvent<float> EXFIL_HUB_MEMBER(OnPlayerInaccuracyUpdate);
  static inline constinit CustomEvent<bool> EXFIL_HUB_MEMBER(OnPlayerHitHostile);  // head shot
  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(OnPlayerKillHostile);

  // The pickable is null when nothing pickable is in sight.
  static inline constinit CustomEvent<PickStateE, const ItemPickable*> EXFIL_HUB_MEMBER(
      RefreshSightPickUI);
  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(ConfirmPickItem);
  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(OpenBackpackUI);
  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(CloseBackpackUI);
  // (item, count) -> whether the use was accepted
  static inline constinit CustomFunc<const ItemDataSO*, int, bool> EXFIL_HUB_MEMBER(
      OnItemConsumeBtnPressed);
  static inline constinit CustomEvent<ItemStack*> EXFIL_HUB_MEMBER(OnItemStackSelected);
  static inline constinit CustomEvent<ItemStack*> EXFIL_HUB_MEMBER(OpenDropDetailPanel);
  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(CloseDropDetailPanel);
  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(ForceTurnOffScreenUI);
  // (the guns carried, index of the gun in hand)
  static inline constinit CustomEvent<const std::vector<const WeaponInstance*>&, int>
      EXFIL_HUB_MEMBER(RefreshWeaponHolsterTab);

  // (state, angle in degrees to the traced target)
  static inline constinit CustomEvent<MissionNotifyState, float> EXFIL_HUB_MEMBER(
      SyncMissionNotifyState);
  static inline constinit CustomEvent<int> EXFIL_HUB_MEMBER(
      SyncMissionObjectiveCracked);  // targets cracked
  static inline constinit CustomEvent<int> EXFIL_HUB_MEMBER(
      SyncMissionBounty);                                                     // crack bounty so far
  static inline constinit CustomEvent<int> EXFIL_HUB_MEMBER(SyncKillBounty);  // kill bounty so far
  static inline constinit CustomEvent<int> EXFIL_HUB_MEMBER(
      PerformKillBountyText);  // bounty of one kill
  static inline constinit CustomEvent<float> EXFIL_HUB_MEMBER(
      OnCrackStart);  // crack time in seconds
  static inline constinit CustomEvent<float> EXFIL_HUB_MEMBER(
      OnCrackProcessing);  // seconds elapsed
  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(OnCrackProcessStop);
  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(OnCrackEnd);
  static inline constinit CustomEvent<int> EXFIL_HUB_MEMBER(
      PerformCrackBounty);  // bounty of one crack

  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(OpenPauseCanvas);
  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(ClosePauseCanvas);
  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(OpenExitConfirmCanvas);
  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(OpenDeathCanvas);
  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(CloseDeathCanvas);
  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(RequestReviveByConsumingCredit);
  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(RequestReviveByAd);

  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(OpenRetreatCanvas);
  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(CloseRetreatCanvas);
  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(OnRetreatBtnPressed);
  static inline constinit CustomEvent<float> EXFIL_HUB_MEMBER(
      OnRetreatStart);  // retreat time in seconds
  static inline constinit CustomEvent<float> EXFIL_HUB_MEMBER(
      OnRetreatProcessing);  // seconds elapsed
  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(OnRetreatStop);
  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(OnRetreatEnd);

  // (kill bounty, crack bounty, sum)
  static inline constinit CustomEvent<int, int, int> EXFIL_HUB_MEMBER(OpenSettlementCanvas);
  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(OnSettlementEnd);
};

}  // namespace game
