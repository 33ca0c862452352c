#pragma once

#include <vector>

#include "engine/base/vector.h"
#include "engine/scene/handle.h"
#include "game/core/custom_event.h"
#include "game/core/custom_func.h"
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

  static inline constinit CustomEvent<float, float>
      OnPlayerHealthChange;  // (health, maximum health)
  // (the player's transform, position of the damage source)
  static inline constinit CustomEvent<engine::Handle<engine::Transform>, glm::vec3> OnPlayerHurt;
  static inline constinit CustomEvent<> OnPlayerEnterAim;
  static inline constinit CustomEvent<> OnPlayerExitAim;
  static inline constinit CustomEvent<float> OnPlayerInaccuracyUpdate;
  static inline constinit CustomEvent<bool> OnPlayerHitHostile;  // head shot
  static inline constinit CustomEvent<> OnPlayerKillHostile;

  // The pickable is null when nothing pickable is in sight.
  static inline constinit CustomEvent<PickStateE, const ItemPickable*> RefreshSightPickUI;
  static inline constinit CustomEvent<> ConfirmPickItem;
  static inline constinit CustomEvent<> OpenBackpackUI;
  static inline constinit CustomEvent<> CloseBackpackUI;
  // (item, count) -> whether the use was accepted
  static inline constinit CustomFunc<const ItemDataSO*, int, bool> OnItemConsumeBtnPressed;
  static inline constinit CustomEvent<ItemStack*> OnItemStackSelected;
  static inline constinit CustomEvent<ItemStack*> OpenDropDetailPanel;
  static inline constinit CustomEvent<> CloseDropDetailPanel;
  static inline constinit CustomEvent<> ForceTurnOffScreenUI;
  // (the guns carried, index of the gun in hand)
  static inline constinit CustomEvent<const std::vector<const WeaponInstance*>&, int>
      RefreshWeaponHolsterTab;

  // (state, angle in degrees to the traced target)
  static inline constinit CustomEvent<MissionNotifyState, float> SyncMissionNotifyState;
  static inline constinit CustomEvent<int> SyncMissionObjectiveCracked;  // targets cracked
  static inline constinit CustomEvent<int> SyncMissionBounty;            // crack bounty so far
  static inline constinit CustomEvent<int> SyncKillBounty;               // kill bounty so far
  static inline constinit CustomEvent<int> PerformKillBountyText;        // bounty of one kill
  static inline constinit CustomEvent<float> OnCrackStart;               // crack time in seconds
  static inline constinit CustomEvent<float> OnCrackProcessing;          // seconds elapsed
  static inline constinit CustomEvent<> OnCrackProcessStop;
  static inline constinit CustomEvent<> OnCrackEnd;
  static inline constinit CustomEvent<int> PerformCrackBounty;  // bounty of one crack

  static inline constinit CustomEvent<> OpenPauseCanvas;
  static inline constinit CustomEvent<> ClosePauseCanvas;
  static inline constinit CustomEvent<> OpenExitConfirmCanvas;
  static inline constinit CustomEvent<> OpenDeathCanvas;
  static inline constinit CustomEvent<> CloseDeathCanvas;
  static inline constinit CustomEvent<> RequestReviveByConsumingCredit;
  static inline constinit CustomEvent<> RequestReviveByAd;

  static inline constinit CustomEvent<> OpenRetreatCanvas;
  static inline constinit CustomEvent<> CloseRetreatCanvas;
  static inline constinit CustomEvent<> OnRetreatBtnPressed;
  static inline constinit CustomEvent<float> OnRetreatStart;       // retreat time in seconds
  static inline constinit CustomEvent<float> OnRetreatProcessing;  // seconds elapsed
  static inline constinit CustomEvent<> OnRetreatStop;
  static inline constinit CustomEvent<> OnRetreatEnd;

  // (kill bounty, crack bounty, sum)
  static inline constinit CustomEvent<int, int, int> OpenSettlementCanvas;
  static inline constinit CustomEvent<> OnSettlementEnd;
};

}  // namespace game
