/*
 * Builds the guns a player carries in a raid, keeps track of the one in hand and announces changes
 * over the message hubs. InGameInit turns the geared slots into definitions and the definitions
 * into instances; PickGun adds or replaces one later. Both rebuild the raw-pointer view before
 * GearUpCurWeapon, which shows one model, hides the others and sends the view out. SwapGun gears
 * at once, while SwapGunByIdx only moves the index and asks for the hands to be lowered, so the
 * gearing has to follow from elsewhere.
 */
#include "game/items/weapon_storage.h"

#include <algorithm>

#include <glm/vec3.hpp>

#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/core/hubs/item_operation_message_hub.h"
#include "game/core/hubs/ui_message_hub_ingame.h"
#include "game/items/definition_loader.h"

namespace game {

void WeaponStorage::InGameInit(engine::Transform* equipmentRoot,
                               const WeaponStorageSaveData* weaponStorageSaveData,
                               const WeaponDataRegistry& weaponDataDict) {
  gearGunDataList.clear();
  gearWeaponInstanceList.clear();
  // Goes from slot to gun name and from gun name to definition, and yields nullptr when either
  // step fails; only a name without a definition is logged here.
  const auto slotGun = [&](GearingStatsE slot) -> const WeaponDataSO* {
    if (weaponStorageSaveData == nullptr) return nullptr;
    const auto& slots = weaponStorageSaveData->GearStatsDict();
    auto geared = slots.find(slot);
    if (geared == slots.end()) return nullptr;
    auto found = weaponDataDict.find(geared->second);
    if (found == weaponDataDict.end() || found->second == nullptr) {
      engine::Log::Warningf("WeaponStorage: geared gun %s has no definition",
                            WeaponNameText(geared->second).data());
      return nullptr;
    }
    return found->second;
  };
  if (const WeaponDataSO* first = slotGun(GearingStatsE::Slot1)) {
    gearGunDataList.push_back(first);
  } else {
    engine::Log::Warning("1号未装备");
  }
  // An empty second slot passes silently. With slot 1 empty and slot 2 filled, the slot-2 gun
  // becomes index 0, since the lists are packed and do not keep slot numbers.
  if (const WeaponDataSO* second = slotGun(GearingStatsE::Slot2)) {
    gearGunDataList.push_back(second);
  }

  curGearIdx = 0;
  gearWeaponInstanceList.reserve(capacity);
  m_InstanceView.reserve(capacity);
  for (const WeaponDataSO* definition : gearGunDataList) {
    // A gun that cannot be built is left out, so this list can be shorter than gearGunDataList and
    // its indexes may differ.
    if (auto instance = GenNewWeaponInstance(definition, equipmentRoot)) {
      gearWeaponInstanceList.push_back(std::move(instance));
    }
  }
  RefreshInstanceView();
  GearUpCurWeapon();
}

std::unique_ptr<WeaponInstance> WeaponStorage::GenNewWeaponInstance(
    const WeaponDataSO* weaponData, engine::Transform* equipmentRoot) {
  engine::GameObject* model =
      m_GunModelSource ? m_GunModelSource(weaponData->gunAssetReference, equipmentRoot) : nullptr;
  if (model == nullptr) {
    engine::Log::Errorf("WeaponStorage: no gun model \"%s\" for %s",
                        weaponData->gunAssetReference.c_str(),
                        WeaponNameText(weaponData->weaponName).data());
    return nullptr;
  }
  const WeaponInstanceSaveData* saveData =
      GlobalMessageHub::RequestWeaponInsSaveDataByWeaponName.Invoke(weaponData->weaponName);
  if (model->transform()->parent() != equipmentRoot)
    model->transform()->SetParent(equipmentRoot, false);
  model->transform()->SetLocalPosition(glm::vec3(0.f));
  model->transform()->SetLocalEulerAngles(glm::vec3(0.f));
  auto* comp = model->GetComponentInChildren<IWeaponEquipment>(true);
  if (comp == nullptr) {
    engine::Log::Errorf("WeaponStorage: gun model \"%s\" has no gun component",
                        weaponData->gunAssetReference.c_str());
    // The model already hangs under the equipment root, so it is destroyed rather than left there
    // without an instance.
    engine::GameObject::Destroy(model);
    return nullptr;
  }
  comp->InitWeapon(weaponData);
  model->SetActive(false);
  return std::make_unique<WeaponInstance>(comp, model, weaponData, saveData);
}

// With two guns and index 1, gun 0 is hidden, then gun 1 is shown, refreshed and announced through
// GearUp. An empty holster announces no gun but still refreshes the holster tab with an empty
// list.
void WeaponStorage::GearUpCurWeapon() {
  for (int i = 0; i < static_cast<int>(gearWeaponInstanceList.size()); ++i) {
    WeaponInstance& instance = *gearWeaponInstanceList[static_cast<std::size_t>(i)];
    engine::GameObject* model = instance.WeaponGo();
    if (i != curGearIdx) {
      if (model != nullptr) model->SetActive(false);
      continue;
    }
    if (model != nullptr) model->SetActive(true);
    if (IWeaponEquipment* comp = instance.WeaponComp()) comp->RefreshBackpackInfo();
    ItemOperationMessageHub::GearUp.Invoke(instance.WeaponData(), &instance);
  }
  UIMessageHub_Ingame::RefreshWeaponHolsterTab.Invoke(m_InstanceView, curGearIdx);
}

const WeaponDataSO* WeaponStorage::PickGun(const WeaponDataSO* tWeaponData,
                                           engine::Transform* equipmentRoot, bool* picked) {
  if (picked != nullptr) *picked = false;
  if (tWeaponData == nullptr) return nullptr;
  const int count = static_cast<int>(gearWeaponInstanceList.size());
  if (count < capacity) {
    auto instance = GenNewWeaponInstance(tWeaponData, equipmentRoot);
    if (instance == nullptr) return nullptr;
    gearWeaponInstanceList.push_back(std::move(instance));
    // The new gun is last and current; counting from the old index would point past the end
    // of an empty holster.
    curGearIdx = static_cast<int>(gearWeaponInstanceList.size()) - 1;
    RefreshInstanceView();
    GearUpCurWeapon();
    if (picked != nullptr) *picked = true;
    return nullptr;
  }
  // Built before the old gun is touched, so a failed build leaves the holster as it was.
  auto instance = GenNewWeaponInstance(tWeaponData, equipmentRoot);
  if (instance == nullptr) return nullptr;
  std::unique_ptr<WeaponInstance>& slot =
      gearWeaponInstanceList[static_cast<std::size_t>(curGearIdx)];
  // The old gun is dropped before the new one is geared, so its rounds are back in the backpack
  // when the new gun's backpack info is refreshed.
  if (IWeaponEquipment* comp = slot->WeaponComp()) comp->OnDrop();
  // The given-up gun lives until the player has let go of it: gearing the new one unhooks the
  // player's listeners from the old gun, which must still be there to unhook them from.
  std::unique_ptr<WeaponInstance> givenUpGun = std::move(slot);
  slot = std::move(instance);
  RefreshInstanceView();
  GearUpCurWeapon();
  // The returned definition is borrowed, so it does not depend on the model or givenUpGun, which
  // both go away here.
  engine::GameObject::Destroy(givenUpGun->WeaponGo());
  if (picked != nullptr) *picked = true;
  return givenUpGun->WeaponData();
}

void WeaponStorage::SwapGun() {
  const int count = static_cast<int>(gearWeaponInstanceList.size());
  if (count <= 1) return;
  curGearIdx = curGearIdx + 1 >= count ? 0 : curGearIdx + 1;
  GearUpCurWeapon();
}

void WeaponStorage::SwapGunByIdx(int idx) {
  const int count = static_cast<int>(gearWeaponInstanceList.size());
  if (count <= 1 || (curGearIdx != 0 && curGearIdx != 1) || idx == curGearIdx) return;
  // An index past the carried guns would leave nothing to gear when the hands come back up.
  if (idx < 0 || idx >= count) return;
  // The index moves before the request, so whatever gears up in answer finds the new gun; until
  // then the old model is still the one shown.
  curGearIdx = idx;
  ItemOperationMessageHub::RequestUnequipOps.Invoke(UnequipOperationE::SwapGun);
}

// Compares definition pointers, not gun names, which relies on there being one definition per gun.
bool WeaponStorage::CheckIfWeaponRepeating(const WeaponDataSO* tWeaponData) const {
  return std::any_of(gearWeaponInstanceList.begin(), gearWeaponInstanceList.end(),
                     [&](const auto& instance) { return instance->WeaponData() == tWeaponData; });
}

void WeaponStorage::CleanTheGunOnExit() {
  for (const auto& instance : gearWeaponInstanceList) {
    if (IWeaponEquipment* comp = instance->WeaponComp()) comp->OnDrop();
  }
}

std::vector<WeaponNameE> WeaponStorage::GearWeaponList() const {
  std::vector<WeaponNameE> names;
  names.reserve(gearWeaponInstanceList.size());
  for (const auto& instance : gearWeaponInstanceList) {
    names.push_back(instance->WeaponData()->weaponName);
  }
  return names;
}

// Must follow each change to the owned list: the view holds raw pointers, and after a replacement
// the old entry would point at a gun about to be freed.
void WeaponStorage::RefreshInstanceView() {
  m_InstanceView.clear();
  for (const auto& instance : gearWeaponInstanceList) m_InstanceView.push_back(instance.get());
}

}  // namespace game
