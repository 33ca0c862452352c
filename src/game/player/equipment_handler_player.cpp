/*
 * Joins the gun in hand to the player's reload flow. Registering remembers the gun, gives the
 * equip state machine a reload question to ask and subscribes to the player's reload-complete
 * event; both then come back through this handler, which passes them to the gun only while its
 * model lives. m_Listening pairs the subscription with its removal.
 */
#include "game/player/equipment_handler_player.h"

#include "game/items/weapon_instance.h"
#include "game/player/equip_states_system_player.h"
#include "game/player/player_entity.h"

namespace game {

void EquipmentHandler_Player::RegisterWeapon() {
  PlayerEntity* player = Player();
  const WeaponInstance* held = player != nullptr ? player->CurWeaponIns() : nullptr;
  // Holding nullptr forgets the previous gun, so CheckReloadable answers no and OnReloadComplete
  // does nothing.
  curGearWeapon.Hold(held != nullptr ? held->WeaponComp() : nullptr);
  RegisterEvent();
}

void EquipmentHandler_Player::RegisterEvent() {
  PlayerEntity* player = Player();
  if (player == nullptr) return;
  // The machine asks through this handler rather than the gun, so a gun whose model died
  // between two guns answers no instead of being called through.
  if (EquipStatesSystem_Player* states = player->EquipStatesSystem()) {
    states->reloadTryer = {this, &EquipmentHandler_Player::CheckReloadable};
  }
  player->ReloadComplete().AddListener({this, &EquipmentHandler_Player::OnReloadComplete});
  m_Listening = true;
}

void EquipmentHandler_Player::UnregisterWeapon() {
  UnregisterEvent();
}

void EquipmentHandler_Player::UnregisterEvent() {
  // Lets OnDestroy follow UnregisterWeapon without removing the listener twice.
  if (!m_Listening) return;
  m_Listening = false;
  if (PlayerEntity* player = Player()) {
    player->ReloadComplete().RemoveListener({this, &EquipmentHandler_Player::OnReloadComplete});
  }
}

void EquipmentHandler_Player::OnDestroy() {
  UnregisterEvent();
}

bool EquipmentHandler_Player::CheckReloadable() {
  IWeaponEquipment* weapon = curGearWeapon.Get();
  return weapon != nullptr && weapon->CheckReloadable();
}

void EquipmentHandler_Player::OnReloadComplete() {
  if (IWeaponEquipment* weapon = curGearWeapon.Get()) weapon->OnReloadComplete();
}

}  // namespace game
