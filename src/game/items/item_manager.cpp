/*
 * Answers the message hubs' requests about items: it holds the backpack, the warehouse and, during
 * a raid, the weapon holster, and looks up definitions in registries that borrow from the loaded
 * sets. Definitions have to be loaded before the saved stock is read, as storages are built
 * against the registry. Operations typically look the definition up first and do nothing if there
 * is none, then change a storage and tell the hubs to save or redraw. Until WeaponDataInGameInit
 * creates the holster, the gun operations do nothing.
 */
#include "game/items/item_manager.h"

#include <algorithm>
#include <limits>

#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/core/hubs/ingame_message_hub.h"
#include "game/save/save_records.h"

#include "game/raid/item_pickable.h"

namespace game {

namespace {

// Holds a 64-bit amount at the nearest end of the int range: 3,000,000,000 becomes 2,147,483,647
// instead of a negative number.
int SaturateToInt(long long value) {
  return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

}  // namespace

// The registry stores the pointer alone, so the definition has to outlive every storage that uses
// it. A second definition of the same kind replaces the first, which is how the last entry in a
// file wins.
void ItemManager::FetchItemData(const ItemDataSO* tItemData) {
  if (tItemData != nullptr) itemDataDict[tItemData->itemName] = tItemData;
}

// Works as FetchItemData does, keyed by weaponName; the holster later reads its guns from this
// registry.
void ItemManager::FetchWeaponData(const WeaponDataSO* tWeaponData) {
  if (tWeaponData != nullptr) weaponDataDict[tWeaponData->weaponName] = tWeaponData;
}

// Registers what was loaded even when the set is incomplete; the result tells the caller whether
// to go on with it.
bool ItemManager::LoadDefinitions(const std::filesystem::path& dataDir) {
  // The set is stored before anything is registered, because the registries point at definitions
  // it owns. Sets from earlier loads are kept too, so storages built on them still point at living
  // objects.
  m_DefinitionSets.push_back(DefinitionLoader::LoadFolder(dataDir));
  const DefinitionSet& set = m_DefinitionSets.back();
  for (const auto& item : set.items) FetchItemData(item.get());
  for (const auto& weapon : set.weapons) FetchWeaponData(weapon.get());
  return set.IsComplete();
}

// Replaces both storages with the saved ones, resolving each kind through itemDataDict, so
// LoadDefinitions has to come first. With no record the present stock stays as it is.
void ItemManager::ReadSavedItemData() {
  const ItemSaveData* record = GlobalMessageHub::RequestItemSaveData.Invoke();
  if (record == nullptr) return;
  m_BackPack = ItemStorage(record->backpackSaveData, itemDataDict);
  m_WareHouse = ItemStorage(record->wareHouseSaveData, itemDataDict);
}

// Runs when the backpack's capacity is upgraded. The backpack is built anew from the save record,
// so its stock becomes the recorded one, and the warehouse is left alone.
void ItemManager::RegenerateBackpack() {
  const ItemSaveData* record = GlobalMessageHub::RequestItemSaveData.Invoke();
  if (record == nullptr) return;
  m_BackPack = ItemStorage(record->backpackSaveData, itemDataDict);
}

// Copies the GUID out for callers that keep it. The output is cleared on failure, so a stale value
// cannot be taken for an answer.
bool ItemManager::GetItemGuid(ItemNameE tItemName, std::string& itemGuid) const {
  const std::string* found = FindItemGuid(tItemName);
  if (found == nullptr) {
    itemGuid.clear();
    return false;
  }
  itemGuid = *found;
  return true;
}

// Returns a pointer into itemGuidDict, or null for a kind with no recorded GUID; it holds no
// longer than the entry does.
const std::string* ItemManager::FindItemGuid(ItemNameE tItemName) const {
  auto found = itemGuidDict.find(tItemName);
  return found != itemGuidDict.end() ? &found->second : nullptr;
}

// Common first step of the stock operations. The operation text goes into the warning, so the log
// shows which request met an undefined kind; the caller then returns without touching any stock.
const ItemDataSO* ItemManager::RequireItemData(ItemNameE itemName, const char* operation) const {
  auto found = itemDataDict.find(itemName);
  if (found != itemDataDict.end() && found->second != nullptr) return found->second;
  engine::Log::Warningf("ItemManager: %s: %s has no definition; nothing done", operation,
                        ItemNameText(itemName).data());
  return nullptr;
}

void ItemManager::SyncBackPack() const {
  // The record is a local whose address is sent, so a listener has to copy what it wants to keep
  // before Invoke returns.
  const ItemStorageSaveData record = m_BackPack.GenItemStorageSaveData();
  GlobalMessageHub::SyncBackPackItemData.Invoke(&record);
}

void ItemManager::SyncWareHouse() const {
  const ItemStorageSaveData record = m_WareHouse.GenItemStorageSaveData();
  GlobalMessageHub::SyncWareHouseItemData.Invoke(&record);
}

BackpackInfo ItemManager::GenPackInfo() const {
  std::vector<const WeaponInstance*> weapons;
  // With no holster the screen gets an empty gun list and index 0, and the stock is still shown.
  int gearGunIdx = 0;
  if (m_WeaponHolster != nullptr) {
    weapons = m_WeaponHolster->GearWeaponInstanceList();
    gearGunIdx = m_WeaponHolster->CurGearIdx();
  }
  return BackpackInfo(m_BackPack.ConsumedCapacity(), m_BackPack.SumCapacity(),
                      m_BackPack.ItemInstanceList(), std::move(weapons), gearGunIdx);
}

ItemStorageInfo ItemManager::GenItemStorageInfo(InventoryTypeE type) const {
  switch (type) {
    case InventoryTypeE::WareHouse:
      return ItemStorageInfo(m_WareHouse.ConsumedCapacity(), m_WareHouse.SumCapacity(),
                             m_WareHouse.ItemInstanceList());
    case InventoryTypeE::Backpack:
      return ItemStorageInfo(m_BackPack.ConsumedCapacity(), m_BackPack.SumCapacity(),
                             m_BackPack.ItemInstanceList());
  }
  // Reached for a value that names neither inventory; the caller gets an empty info.
  return ItemStorageInfo();
}

// What may be consumed depends on the definition's itemType: Medic and Ammo leave the backpack,
// and other types return 0 with the stock unchanged. The result is the number really taken, which
// can be less than requested, so the caller must go by it.
int ItemManager::RequestConsumeItem(ItemNameE itemName, int requestCount) {
  const ItemDataSO* itemData = RequireItemData(itemName, "consume");
  if (itemData == nullptr) return 0;
  switch (itemData->itemType) {
    case ItemTypeE::Medic:
      return m_BackPack.TakeOutItem(itemName, requestCount);
    case ItemTypeE::Ammo: {
      const int taken = m_BackPack.TakeOutItem(itemName, requestCount);
      // The backpack screen is told about spent ammunition here; the Medic case sends no such
      // message.
      ItemOperationMessageHub::CallRefreshBackpackUI.Invoke();
      return taken;
    }
    default:
      return 0;
  }
}

int ItemManager::CheckBackPackItemCount(ItemNameE itemName) const {
  return m_BackPack.CheckItemCount(itemName);
}

void ItemManager::WeaponDataInGameInit(TransformHandle equipmentRoot) {
  // A new holster replaces the one of an earlier raid. The gun registry must be filled by now,
  // since the holster is set up from weaponDataDict and the saved weapon record.
  m_WeaponHolster = std::make_unique<WeaponStorage>(m_GunModelSource);
  m_WeaponHolster->InGameInit(equipmentRoot.Get(), GlobalMessageHub::RequestWeaponSaveData.Invoke(),
                              weaponDataDict);
}

void ItemManager::SwapGunByIdx(int idx) {
  // The hands are asked first, because a swap that came in while they draw, put away or use
  // something would cut into that action. Such a request is dropped, not queued.
  const HandEquipState state = IngameMessageHub::GetCurEquipState.Invoke();
  if (state == HandEquipState::Equip || state == HandEquipState::UnEquip ||
      state == HandEquipState::UseItem) {
    return;
  }
  if (m_WeaponHolster != nullptr) m_WeaponHolster->SwapGunByIdx(idx);
}

// Passes the swap on without the hand-state test that SwapGunByIdx makes.
void ItemManager::SwapGun() {
  if (m_WeaponHolster != nullptr) m_WeaponHolster->SwapGun();
}

void ItemManager::DropItem(ItemNameE itemName, int requestCount) {
  const int taken = m_BackPack.TakeOutItem(itemName, requestCount);
  // The dropped object carries the number taken out, not the number requested, so dropping 50 of a
  // stock of 20 puts 20 on the ground. When nothing was taken, nothing is created.
  if (taken > 0) ItemOperationMessageHub::PlayerGenDropItem.Invoke(itemName, taken);
  ItemOperationMessageHub::CallRefreshBackpackUI.Invoke();
}

// Creates one dropped object and touches no storage: a held gun belongs to the holster, not to the
// backpack's stock.
void ItemManager::DropGun(ItemNameE itemName) {
  ItemOperationMessageHub::PlayerGenDropItem.Invoke(itemName, 1);
}

// The result is a number of units, not a yes or no: BuyItem uses the same storage test as its
// upper limit. An undefined kind gives 0, the same as a full storage.
int ItemManager::CheckIfCanPutInItem(ItemNameE tItemName, InventoryTypeE opInventoryType) const {
  const ItemDataSO* itemData = RequireItemData(tItemName, "fit test");
  if (itemData == nullptr) return 0;
  switch (opInventoryType) {
    case InventoryTypeE::Backpack:
      return m_BackPack.CheckIfCanPutIn(itemData);
    case InventoryTypeE::WareHouse:
      return m_WareHouse.CheckIfCanPutIn(itemData);
  }
  return 0;
}

void ItemManager::GearCurWeapon() {
  if (m_WeaponHolster != nullptr) m_WeaponHolster->GearUpCurWeapon();
}

// Cleans the guns but keeps the holster object, which stays until the next WeaponDataInGameInit
// replaces it.
void ItemManager::CleanAllWeaponOnExit() {
  if (m_WeaponHolster != nullptr) m_WeaponHolster->CleanTheGunOnExit();
}

// Pays for the units that really left the storage. With a price of 25 the SellPrice is 12, so
// asking to sell 10 when 4 are held pays 48.
void ItemManager::SellItem(InventoryTypeE tInventoryType, ItemNameE tItemName, int itemCount) {
  const ItemDataSO* itemData = RequireItemData(tItemName, "sell");
  if (itemData == nullptr) return;
  const int sellPrice = itemData->SellPrice();
  // Comes before the switch, so a request for no units sends neither a sync nor a coin message.
  if (itemCount < 1) return;
  int taken = 0;
  switch (tInventoryType) {
    case InventoryTypeE::Backpack:
      taken = m_BackPack.TakeOutItem(tItemName, itemCount);
      // The new stock goes to the save before the coins are paid out below.
      SyncBackPack();
      ItemOperationMessageHub::CallRefreshBackpackUI.Invoke();
      break;
    case InventoryTypeE::WareHouse:
      taken = m_WareHouse.TakeOutItem(tItemName, itemCount);
      SyncWareHouse();
      ItemOperationMessageHub::CallRefreshWareHouseUI.Invoke();
      break;
  }
  // A large stock of a dear item would wrap a 32-bit product into a loss.
  GlobalMessageHub::OnPlayerGainCoin.Invoke(
      SaturateToInt(static_cast<long long>(sellPrice) * taken));
}

// Tests everything that can refuse the purchase first, takes the coins next and stores the units
// last. Asked for 30 with room for 20 at a price of 5, it charges 100 coins and stores 20.
void ItemManager::BuyItem(ItemNameE tItemName, int itemCount) {
  if (itemCount < 1) return;
  const ItemDataSO* itemData = RequireItemData(tItemName, "buy");
  if (itemData == nullptr) return;
  // Charged only for what the warehouse can take: coins never pay for units that are cut off.
  const int count = std::min(itemCount, m_WareHouse.CheckIfCanPutIn(itemData));
  if (count < 1) return;
  const long long cost = static_cast<long long>(count) * itemData->price;
  // The purchase is refused here instead of being held at the int limit as in SellItem, because a
  // capped cost would hand over the units for less than their price.
  if (cost > std::numeric_limits<int>::max()) {
    engine::Log::Warningf("ItemManager: buy: %d of %s cost more coins than can be held", count,
                          ItemNameText(tItemName).data());
    return;
  }
  // The last step that can stop the purchase. Nothing after it gives coins back, so a new test
  // belongs above this line.
  if (!GlobalMessageHub::RequestConsumeCoin.Invoke(static_cast<int>(cost))) return;
  m_WareHouse.PutInItem(tItemName, itemData, count);
  SyncWareHouse();
  ItemOperationMessageHub::CallRefreshWareHouseUI.Invoke();
}

// Puts units straight into the warehouse without asking for coins, unlike BuyItem.
void ItemManager::BuySomething2WareHouse(ItemNameE itemName, int requestCount) {
  const ItemDataSO* itemData = RequireItemData(itemName, "put in warehouse");
  if (itemData == nullptr) return;
  m_WareHouse.PutInItem(itemName, itemData, requestCount);
  SyncWareHouse();
  ItemOperationMessageHub::CallRefreshWareHouseUI.Invoke();
}

// Changes the backpack in memory; it sends no save or screen message of its own.
void ItemManager::FetchReturnAmmo(ItemNameE ammoItemName, int returnCount) {
  const ItemDataSO* itemData = RequireItemData(ammoItemName, "return cartridges");
  if (itemData != nullptr) m_BackPack.PutInItem(ammoItemName, itemData, returnCount);
}

void ItemManager::TransferItem2BackPack(ItemNameE itemName, int requestCount) {
  MoveStock(m_WareHouse, m_BackPack, itemName, requestCount, "transfer to backpack");
}

void ItemManager::TransferItem2WareHouse(ItemNameE itemName, int requestCount) {
  MoveStock(m_BackPack, m_WareHouse, itemName, requestCount, "transfer to warehouse");
}

// Keeps the total across both storages unchanged. Asked for 50 with 30 in the source and room for
// 20 in the target, it requests 30, moves 20 and leaves 10 behind.
void ItemManager::MoveStock(ItemStorage& from, ItemStorage& to, ItemNameE itemName,
                            int requestCount, const char* operation) {
  const ItemDataSO* itemData = RequireItemData(itemName, operation);
  if (itemData == nullptr) return;
  // Never more than the source holds, or the target would gain units from nowhere.
  const int request = std::min(requestCount, from.CheckItemCount(itemName));
  // The target goes first because its answer says how many units it accepted; taking from the
  // source first could remove units that then have no place.
  const int moved = to.PutInItem(itemName, itemData, request);
  from.TakeOutItem(itemName, moved);
  // Both sides are saved and redrawn together, so neither the record nor the screens show the
  // units in two places.
  SyncBackPack();
  SyncWareHouse();
  ItemOperationMessageHub::CallRefreshWareHouseUI.Invoke();
  ItemOperationMessageHub::CallRefreshBackpackUI.Invoke();
}

// Returns the address of a member list that is refilled on every call, so a caller should not hold
// on to its contents across calls. Null means that no gun is registered.
const std::vector<const WeaponDataSO*>* ItemManager::GetAllWeaponDataByEnumOrder() {
  if (weaponDataDict.empty()) return nullptr;
  m_AllWeaponData.clear();
  for (WeaponNameE name : WeaponStorageSaveData::kAllWeapons) {
    // A gun without a definition is left out, so a position in the list need not match the
    // WeaponNameE value.
    if (const WeaponDataSO* weaponData = GetWeaponDataByItemName(name)) {
      m_AllWeaponData.push_back(weaponData);
    }
  }
  return &m_AllWeaponData;
}

const WeaponDataSO* ItemManager::GetWeaponDataByItemName(WeaponNameE weaponName) const {
  auto found = weaponDataDict.find(weaponName);
  return found != weaponDataDict.end() ? found->second : nullptr;
}

void ItemManager::RequestSaveBackPackData() {
  SyncBackPack();
}

void ItemManager::RequestSaveWareHouseData() {
  SyncWareHouse();
}

void ItemManager::RequestSaveGearingWeapon() {
  // Without a holster there is no gear list to tell, and an empty one would ungear every gun.
  if (m_WeaponHolster == nullptr) return;
  GlobalMessageHub::SyncWeaponGearList.Invoke(m_WeaponHolster->GearWeaponList());
}

// Sends both storages in one message, so the listener receives a pair taken at the same moment. As
// with the single syncs, the records live no longer than the call.
void ItemManager::RequestSaveBothInventoryData() {
  const ItemStorageSaveData backpack = m_BackPack.GenItemStorageSaveData();
  const ItemStorageSaveData wareHouse = m_WareHouse.GenItemStorageSaveData();
  GlobalMessageHub::SyncAllItemData.Invoke(&backpack, &wareHouse);
}

// Records which GUID belongs to which item kind, reading the kind from the object's ItemPickable.
// An object without that component is ignored.
void ItemManager::FetchItemPickable(std::string_view tAssetRefGuid,
                                    engine::GameObject* tItemPickableGo) {
  if (tItemPickableGo == nullptr) return;
  if (const ItemPickable* pickable = tItemPickableGo->GetComponent<ItemPickable>()) {
    RecordPickableGuid(tAssetRefGuid, *pickable);
  }
}

// Null stands for having nothing in view, which is an ordinary answer here and not an error.
PickStateE ItemManager::CheckIfCanPickableItem(const ItemPickable* pickable) {
  return pickable != nullptr ? CheckIfCanPick(*pickable) : PickStateE::SeeNothing;
}

void ItemManager::PickUpItem(ItemPickable* pickable) {
  if (pickable != nullptr) PickUpItemFrom(*pickable);
}

// The handle is resolved to its transform at this point, when the gun is picked up.
void ItemManager::PickUpGun(ItemPickable* pickable, TransformHandle equipmentRoot) {
  if (pickable != nullptr) PickUpGunFrom(*pickable, equipmentRoot.Get());
}

// Connects the manager to the hubs: Answer is used for requests that want a result back, Listen
// for notices. Each handler holds this, so the manager has to stay at the same address for as long
// as a hub can call it.
void ItemManager::RegisterEvents() {
  using Hub = ItemOperationMessageHub;
  HubSubscriptions& hubs = m_Subscriptions;
  hubs.Answer(Hub::RequestBackpackInfo, {this, &ItemManager::GenPackInfo});
  hubs.Answer(Hub::RequestItemStorageInfo, {this, &ItemManager::GenItemStorageInfo});
  hubs.Listen(Hub::PickUpItem, {this, &ItemManager::PickUpItem});
  hubs.Answer(Hub::FoundSomethingPickable, {this, &ItemManager::CheckIfCanPickableItem});
  hubs.Listen(Hub::PickUpGun, {this, &ItemManager::PickUpGun});
  hubs.Answer(Hub::RequestConsumeItem, {this, &ItemManager::RequestConsumeItem});
  hubs.Answer(Hub::CheckBackPackItemCount, {this, &ItemManager::CheckBackPackItemCount});
  // This message has to arrive before the gun requests below have any effect, as it creates the
  // holster they work on.
  hubs.Listen(Hub::InGameWeaponInit, {this, &ItemManager::WeaponDataInGameInit});
  hubs.Listen(Hub::SwapGunByIdx, {this, &ItemManager::SwapGunByIdx});
  hubs.Listen(Hub::DropItem, {this, &ItemManager::DropItem});
  hubs.Answer(Hub::CheckIfCanPutInItem, {this, &ItemManager::CheckIfCanPutInItem});
  hubs.Listen(Hub::RequestGearCurWeapon, {this, &ItemManager::GearCurWeapon});
  hubs.Listen(Hub::RequestSellItem, {this, &ItemManager::SellItem});
  hubs.Listen(Hub::RequestBuyItem, {this, &ItemManager::BuyItem});
  hubs.Listen(Hub::RequestReturnAmmo, {this, &ItemManager::FetchReturnAmmo});
  hubs.Listen(Hub::CleanTheWeaponOnExit, {this, &ItemManager::CleanAllWeaponOnExit});
  hubs.Listen(Hub::RequestTransferItem2BackPack, {this, &ItemManager::TransferItem2BackPack});
  hubs.Listen(Hub::RequestTransferItem2WareHouse, {this, &ItemManager::TransferItem2WareHouse});
  hubs.Answer(Hub::RequestAllWeaponData, {this, &ItemManager::GetAllWeaponDataByEnumOrder});
  hubs.Answer(Hub::RequestWeaponDataByWeaponName, {this, &ItemManager::GetWeaponDataByItemName});
  // The pointer form is used here because an answer is a single return value, in which null can
  // stand for an unknown GUID.
  hubs.Answer(Hub::RequestItemGuid, {this, &ItemManager::FindItemGuid});
  hubs.Listen(GlobalMessageHub::RequestSaveBackPackItemData,
              {this, &ItemManager::RequestSaveBackPackData});
  hubs.Listen(GlobalMessageHub::RequestDestroyBackpackItem,
              {this, &ItemManager::DestroyBackPackItem});
  hubs.Listen(Hub::OnBackpackCapacityUpgraded, {this, &ItemManager::RegenerateBackpack});
  hubs.Listen(Hub::RequestSaveWeaponGearStatsIngame,
              {this, &ItemManager::RequestSaveGearingWeapon});
}

}  // namespace game
