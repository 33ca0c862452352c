// Every hub member's kind, argument types and result type, member by member. Owners in other
// subsystems register against exactly these; a changed type must fail here first.

#include <cstddef>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/base/vector.h"
#include "engine/scene/handle.h"
#include "game/core/custom_event.h"
#include "game/core/custom_func.h"
#include "game/core/delegate.h"
#include "game/core/enum_values.h"
#include "game/core/hubs/account_message_hub.h"
#include "game/core/hubs/audio_message_hub.h"
#include "game/core/hubs/game_event_message_hub.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/core/hubs/ingame_message_hub.h"
#include "game/core/hubs/input_message_hub.h"
#include "game/core/hubs/item_operation_message_hub.h"
#include "game/core/hubs/setting_message_hub.h"
#include "game/core/hubs/ui_message_hub_ingame.h"
#include "game/core/hubs/ui_message_hub_main_menu.h"
#include "game/enemies/enemy_types.h"
#include "game/player/player_types.h"

namespace game {
namespace {

// Alias templates are transparent, so is_same_v compares the real CustomEvent type. The match is
// exact: const, references, pointers and argument order all count, and a type that would merely
// convert still stops the build.
template <typename... Args>
using Event = CustomEvent<Args...>;
// The last type is the result and those before it are the arguments, so Func<int> takes nothing
// and returns an int.
template <typename... Ts>
using Func = CustomFunc<Ts...>;
using TransformHandle = engine::Handle<engine::Transform>;

using Global = GlobalMessageHub;
using Account = AccountMessageHub;
using Setting = SettingMessageHub;
using Input = InputMessageHub;
using GameEvent = GameEventMessageHub;
using Audio = AudioMessageHub;
using Ingame = IngameMessageHub;
using ItemOp = ItemOperationMessageHub;
using UiIngame = UIMessageHub_Ingame;
using UiMenu = UIMessageHub_MainMenu;

// GlobalMessageHub
static_assert(std::is_same_v<decltype(Global::OnSceneLoadStart), Event<>>);
// An empty argument list means a handler learns that it happened and nothing more.
static_assert(std::is_same_v<decltype(Global::OnSceneLoadComplete), Event<>>);
// An int, so a change to float would fail here even though the two convert into each other
// silently at a call.
static_assert(std::is_same_v<decltype(Global::OnSceneLoadProgressing), Event<int>>);
// The single type is the result, so the query takes no argument. It hands out a pointer to const:
// the asker can read the data but not change it through this pointer, and the type allows null.
static_assert(std::is_same_v<decltype(Global::RequestItemSaveData), Func<const ItemSaveData*>>);
static_assert(
    std::is_same_v<decltype(Global::RequestWeaponSaveData), Func<const WeaponStorageSaveData*>>);
// Takes the weapon name as a key and returns one instance's data, where the query above it takes
// no key.
static_assert(std::is_same_v<decltype(Global::RequestWeaponInsSaveDataByWeaponName),
                             Func<WeaponNameE, const WeaponInstanceSaveData*>>);
// An event despite the Request in its name, so the sender gets no result back from the call.
static_assert(std::is_same_v<decltype(Global::RequestSaveBackPackItemData), Event<>>);
static_assert(std::is_same_v<decltype(Global::RequestDestroyBackpackItem), Event<>>);
static_assert(
    std::is_same_v<decltype(Global::SyncBackPackItemData), Event<const ItemStorageSaveData*>>);
static_assert(
    std::is_same_v<decltype(Global::SyncWareHouseItemData), Event<const ItemStorageSaveData*>>);
// Both arguments have the same type, so this check cannot tell them apart. Whoever invokes or
// handles the event has to agree on their order.
static_assert(std::is_same_v<decltype(Global::SyncAllItemData),
                             Event<const ItemStorageSaveData*, const ItemStorageSaveData*>>);
// The vector is passed by reference to const, and both parts belong to the type: dropping the
// reference or the const would give a different event.
static_assert(
    std::is_same_v<decltype(Global::SyncWeaponGearList), Event<const std::vector<WeaponNameE>&>>);
static_assert(std::is_same_v<decltype(Global::RequestLoadLevel), Event<int>>);
static_assert(std::is_same_v<decltype(Global::RequestReturn2MainMenu), Event<>>);
// Two different enumerations, so swapping them would be caught here.
static_assert(
    std::is_same_v<decltype(Global::RequestChangeWeaponStats), Event<GearingStatsE, WeaponNameE>>);
static_assert(std::is_same_v<decltype(Global::CheckIfWeaponUnlock), Func<WeaponNameE, bool>>);
static_assert(std::is_same_v<decltype(Global::GetPlayerCoinCount), Func<int>>);
static_assert(std::is_same_v<decltype(Global::OnPlayerGainCoin), Event<int>>);
// Argument and result are both int; only the position tells them apart, the result being the last.
static_assert(std::is_same_v<decltype(Global::GetMaxBuyCount), Func<int, int>>);
static_assert(std::is_same_v<decltype(Global::CheckIfHaveSoMuchCoin), Func<int, bool>>);
// Has the same type as the check above it, so a handler for one would fit the other. The bool
// result lets the caller learn the outcome in the same call.
static_assert(std::is_same_v<decltype(Global::RequestConsumeCoin), Func<int, bool>>);
static_assert(std::is_same_v<decltype(Global::GetPlayerReviveCreditCount), Func<int>>);
// An event, unlike the coin request that returns a bool: an amount goes in and no answer comes
// out.
static_assert(std::is_same_v<decltype(Global::RequestBuyingReviveCredit), Event<int>>);
static_assert(std::is_same_v<decltype(Global::OnPlayerGainReviveCreditCount), Event<int>>);
// The one type is the result, so no amount can be passed, in contrast to the coin version.
static_assert(std::is_same_v<decltype(Global::RequestConsumeReviveCredit), Func<bool>>);
static_assert(
    std::is_same_v<decltype(Global::RequestUnlockWeaponByCoins), Event<WeaponNameE, int>>);
static_assert(std::is_same_v<decltype(Global::RequestUnlockWeaponByAd), Event<WeaponNameE>>);
// Extends the weapon and int pair of the unlock event with a third argument, while the unlock by
// ad carries the weapon alone.
static_assert(
    std::is_same_v<decltype(Global::RequestPerkWeaponByCoins), Event<WeaponNameE, int, PerkType>>);
static_assert(std::is_same_v<decltype(Global::RequestCurBackpackLevel), Func<int>>);
// Returns the info by value, so there is no null result to test for, unlike the save data queries
// that return pointers.
static_assert(
    std::is_same_v<decltype(Global::RequestBackpackUpgradeInfo), Func<int, BackpackUpgradeInfo>>);
static_assert(std::is_same_v<decltype(Global::RequestUpgradeBackpackCapacityByCoins), Event<>>);
// The reference may be bound to a temporary, so a handler that needs the message after the call
// has to copy it. The three message events share one type, and one handler signature serves them.
static_assert(std::is_same_v<decltype(Global::ShowTheMessage), Event<const MessageInfo&>>);
static_assert(std::is_same_v<decltype(Global::ShowInGameNotify), Event<const MessageInfo&>>);
static_assert(std::is_same_v<decltype(Global::ShowCongratulation), Event<const MessageInfo&>>);
// Follows the other save data queries that take no argument: a pointer to const that may be null.
static_assert(
    std::is_same_v<decltype(Global::RequestSettingSaveData), Func<const PlayerSettingSaveData*>>);
static_assert(std::is_same_v<decltype(Global::OnOpenCreditVideoEnd), Event<>>);
static_assert(std::is_same_v<decltype(Global::OpenOpenCreditPanel), Event<bool>>);
static_assert(std::is_same_v<decltype(Global::OnPlayerConfirmOpenCredit), Event<>>);
static_assert(std::is_same_v<decltype(Global::OnEnterMainMenu), Event<>>);
static_assert(std::is_same_v<decltype(Global::OnExitMainMenu), Event<>>);
// The state is read through a query and reported through the separate event below it, so reading
// and changing are registered independently.
static_assert(std::is_same_v<decltype(Global::CheckIfPlayerExperienceGame), Func<bool>>);
static_assert(std::is_same_v<decltype(Global::OnPlayerHasExperiencedTheGame), Event<>>);
static_assert(std::is_same_v<decltype(Global::ChangeGetAdRewardDay), Event<int>>);

// AccountMessageHub
static_assert(std::is_same_v<decltype(Account::RequestLogin), Event<>>);
// The account members are all events without arguments, so a handler needing details about the
// account has to get them elsewhere.
static_assert(std::is_same_v<decltype(Account::OnLoginSuccess), Event<>>);
static_assert(std::is_same_v<decltype(Account::OnLogOut), Event<>>);
static_assert(std::is_same_v<decltype(Account::OnLoginAndAntiAddictSuccess), Event<>>);
static_assert(std::is_same_v<decltype(Account::ShowLoginBtn), Event<>>);

// SettingMessageHub
static_assert(std::is_same_v<decltype(Setting::OnAudioToggleChange), Event<bool>>);
// The volume and sensitivity events share one type, so a handler attached to the wrong one would
// still compile.
static_assert(std::is_same_v<decltype(Setting::OnBgmVolumeChange), Event<float>>);
static_assert(std::is_same_v<decltype(Setting::OnSfxVolumeChange), Event<float>>);
static_assert(std::is_same_v<decltype(Setting::OnScreenViewSensitivityChange), Event<float>>);
static_assert(std::is_same_v<decltype(Setting::OnHandleViewSensitivityChange), Event<float>>);

// InputMessageHub
static_assert(std::is_same_v<decltype(Input::RegisterCtrlHandler), Event<TouchHandler*>>);
// A raw pointer, which in itself carries no ownership and does not tell a handler when the button
// goes away.
static_assert(std::is_same_v<decltype(Input::RegisterButton), Event<SimpleButton*>>);
static_assert(std::is_same_v<decltype(Input::OnScreenUIOpen), Event<>>);
static_assert(std::is_same_v<decltype(Input::OnScreenUIClose), Event<>>);

// GameEventMessageHub
static_assert(std::is_same_v<decltype(GameEvent::GetLastDailyAdRewardDay), Func<int>>);
static_assert(std::is_same_v<decltype(GameEvent::OnPlayerGetDailyAdReward), Event<>>);

// AudioMessageHub
static_assert(
    std::is_same_v<decltype(Audio::PlayInsAudioAtPos), Event<AudioClipConfig, glm::vec3>>);
// The returned pointer is not to const, so the caller may change the mixer group through it, and
// the type allows null.
static_assert(std::is_same_v<decltype(Audio::RequestMatchAudioGrp),
                             Func<AudioGrpTypeE, engine::AudioMixerGroup*>>);
// The position is the whole payload, whereas the general play event above it puts a clip
// configuration first.
static_assert(std::is_same_v<decltype(Audio::PlayAmmoDropAudio), Event<glm::vec3>>);
static_assert(std::is_same_v<decltype(Audio::PlayCrackFoundBeep), Event<>>);
static_assert(std::is_same_v<decltype(Audio::PlayCrackedSfx), Event<>>);
static_assert(std::is_same_v<decltype(Audio::PlayMenuBGM), Event<>>);
static_assert(std::is_same_v<decltype(Audio::StopMenuBGM), Event<>>);
static_assert(std::is_same_v<decltype(Audio::PlayOpenCreditImpact), Event<>>);

// IngameMessageHub
static_assert(std::is_same_v<decltype(Ingame::EntityBorn), Event<TransformHandle, Entity*>>);
// The handle comes first, as in the born event, but the second argument is a Damage by value and
// not a pointer.
static_assert(std::is_same_v<decltype(Ingame::SomeoneGetHurt), Event<TransformHandle, Damage>>);
// A handle to a GameObject is a different type from the handle to a Transform used by the
// neighbouring events, so the two are not interchangeable.
static_assert(
    std::is_same_v<decltype(Ingame::SomeoneInBadShit), Event<engine::Handle<engine::GameObject>>>);
static_assert(std::is_same_v<decltype(Ingame::BroadcastPlayerTransform), Event<TransformHandle>>);
static_assert(std::is_same_v<decltype(Ingame::GunShotOccurs), Event<glm::vec3>>);
static_assert(std::is_same_v<decltype(Ingame::RegisterCrackObj), Event<CrackObj_Mission*>>);
// Same type as the registration event above it, so one handler fits both and only the member's
// name separates them.
static_assert(std::is_same_v<decltype(Ingame::OnObjectiveCracked), Event<CrackObj_Mission*>>);
// A query, so the float comes back to the caller at once; the handle is its only argument.
static_assert(
    std::is_same_v<decltype(Ingame::CheckDistanceFromPlayer), Func<TransformHandle, float>>);
static_assert(
    std::is_same_v<decltype(Ingame::RegisterExtractionPoint), Event<ExtractionPoint_Mission*>>);
static_assert(std::is_same_v<decltype(Ingame::RequestPauseGame), Event<>>);
static_assert(std::is_same_v<decltype(Ingame::RequestResumeGame), Event<>>);
static_assert(std::is_same_v<decltype(Ingame::RequestForceExitGame), Event<>>);
static_assert(std::is_same_v<decltype(Ingame::OnPlayerDie), Event<>>);
static_assert(std::is_same_v<decltype(Ingame::CallPlayerRevive), Event<>>);
static_assert(std::is_same_v<decltype(Ingame::RegisterCullingItempickable),
                             Event<TransformHandle, ItemPickable*>>);
// Repeats the arguments of the registering event exactly, so the pair used to register can be
// passed again to unregister.
static_assert(std::is_same_v<decltype(Ingame::UnregisterCullingItempickable),
                             Event<TransformHandle, ItemPickable*>>);
static_assert(std::is_same_v<decltype(Ingame::OnKillBountyGet), Event<int>>);
// Returns an int and not a bool, so callers compare a number. The ad query below has the same
// type.
static_assert(std::is_same_v<decltype(Ingame::CheckIfCreditReviveTimeRest), Func<int>>);
static_assert(std::is_same_v<decltype(Ingame::CheckIfAdReviveTimeRest), Func<int>>);
// The possible results are the keys of HandEquipState, whose list is checked at the end together
// with that of MovementState.
static_assert(std::is_same_v<decltype(Ingame::GetCurEquipState), Func<HandEquipState>>);
static_assert(std::is_same_v<decltype(Ingame::GetCurMovementState), Func<MovementState>>);

// ItemOperationMessageHub
static_assert(std::is_same_v<decltype(ItemOp::FoundSomethingPickable),
                             Func<const ItemPickable*, PickStateE>>);
static_assert(std::is_same_v<decltype(ItemOp::PickUpItem), Event<ItemPickable*>>);
// The first int is an argument and the second is the result, so a call passes an item and a number
// and gets a number back.
static_assert(std::is_same_v<decltype(ItemOp::RequestConsumeItem), Func<ItemNameE, int, int>>);
// Looks close to the query above it, but in an event the int is a second argument and nothing is
// returned.
static_assert(std::is_same_v<decltype(ItemOp::DropItem), Event<ItemNameE, int>>);
static_assert(std::is_same_v<decltype(ItemOp::RequestReturnAmmo), Event<ItemNameE, int>>);
static_assert(std::is_same_v<decltype(ItemOp::CleanTheWeaponOnExit), Event<>>);
static_assert(
    std::is_same_v<decltype(ItemOp::RequestTransferItem2BackPack), Event<ItemNameE, int>>);
// The two transfer events have the same type, so the direction lies only in which member is
// invoked.
static_assert(
    std::is_same_v<decltype(ItemOp::RequestTransferItem2WareHouse), Event<ItemNameE, int>>);
// The inventory type leads here, while the buy event below has none: a seller names the storage
// and a buyer does not.
static_assert(
    std::is_same_v<decltype(ItemOp::RequestSellItem), Event<InventoryTypeE, ItemNameE, int>>);
static_assert(std::is_same_v<decltype(ItemOp::RequestBuyItem), Event<ItemNameE, int>>);
static_assert(std::is_same_v<decltype(ItemOp::CallRefreshBackpackUI), Event<>>);
static_assert(std::is_same_v<decltype(ItemOp::CallRefreshWareHouseUI), Event<>>);
static_assert(std::is_same_v<decltype(ItemOp::PlayerGenDropItem), Event<ItemNameE, int>>);
static_assert(std::is_same_v<decltype(ItemOp::InGameWeaponInit), Event<TransformHandle>>);
// The first pointer is to const and the second is not, so a handler may change the instance but
// only read the shared data.
static_assert(
    std::is_same_v<decltype(ItemOp::GearUp), Event<const WeaponDataSO*, WeaponInstance*>>);
static_assert(std::is_same_v<decltype(ItemOp::SwapGunByIdx), Event<int>>);
// Carries a handle besides the item pointer, where PickUpItem passes the item alone.
static_assert(std::is_same_v<decltype(ItemOp::PickUpGun), Event<ItemPickable*, TransformHandle>>);
static_assert(std::is_same_v<decltype(ItemOp::CheckBackPackItemCount), Func<ItemNameE, int>>);
// Returned by value and without an argument; the storage query below needs an inventory type to
// choose what to describe.
static_assert(std::is_same_v<decltype(ItemOp::RequestBackpackInfo), Func<BackpackInfo>>);
static_assert(std::is_same_v<decltype(ItemOp::RequestItemStorageInfo),
                             Func<InventoryTypeE, ItemStorageInfo>>);
// Item first, inventory second, the reverse of the sell event. The result is an int, so it can
// express more than yes or no.
static_assert(
    std::is_same_v<decltype(ItemOp::CheckIfCanPutInItem), Func<ItemNameE, InventoryTypeE, int>>);
// A pointer to a const vector of pointers to const: neither the list nor the weapon data can be
// changed through it. Being a pointer and not a reference, the result may be null.
static_assert(std::is_same_v<decltype(ItemOp::RequestAllWeaponData),
                             Func<const std::vector<const WeaponDataSO*>*>>);
static_assert(std::is_same_v<decltype(ItemOp::RequestWeaponDataByWeaponName),
                             Func<WeaponNameE, const WeaponDataSO*>>);
static_assert(std::is_same_v<decltype(ItemOp::RequestGearCurWeapon), Event<>>);
// The kind of operation travels as an argument, so one event covers the different values of the
// enumeration.
static_assert(std::is_same_v<decltype(ItemOp::RequestUnequipOps), Event<UnequipOperationE>>);
static_assert(std::is_same_v<decltype(ItemOp::OnBackpackCapacityUpgraded), Event<>>);
static_assert(std::is_same_v<decltype(ItemOp::RequestSaveWeaponGearStatsIngame), Event<>>);

// UIMessageHub_Ingame
static_assert(std::is_same_v<decltype(UiIngame::OnPlayerHealthChange), Event<float, float>>);
// The handle is spelled out here, but it is the same type as TransformHandle, so handlers written
// either way match.
static_assert(std::is_same_v<decltype(UiIngame::OnPlayerHurt),
                             Event<engine::Handle<engine::Transform>, glm::vec3>>);
static_assert(std::is_same_v<decltype(UiIngame::OnPlayerEnterAim), Event<>>);
static_assert(std::is_same_v<decltype(UiIngame::OnPlayerExitAim), Event<>>);
static_assert(std::is_same_v<decltype(UiIngame::OnPlayerInaccuracyUpdate), Event<float>>);
// The hit event carries a flag; the kill event below carries nothing.
static_assert(std::is_same_v<decltype(UiIngame::OnPlayerHitHostile), Event<bool>>);
static_assert(std::is_same_v<decltype(UiIngame::OnPlayerKillHostile), Event<>>);
// State first, then item, while the query that yields a PickStateE takes the item as its argument.
static_assert(
    std::is_same_v<decltype(UiIngame::RefreshSightPickUI), Event<PickStateE, const ItemPickable*>>);
static_assert(std::is_same_v<decltype(UiIngame::ConfirmPickItem), Event<>>);
static_assert(std::is_same_v<decltype(UiIngame::OpenBackpackUI), Event<>>);
static_assert(std::is_same_v<decltype(UiIngame::CloseBackpackUI), Event<>>);
// A query and not an event although a button is behind the name: the bool goes back to the caller
// after an item and a number are passed in.
static_assert(std::is_same_v<decltype(UiIngame::OnItemConsumeBtnPressed),
                             Func<const ItemDataSO*, int, bool>>);
// The stack is not const, so a handler is able to alter the object it receives.
static_assert(std::is_same_v<decltype(UiIngame::OnItemStackSelected), Event<ItemStack*>>);
static_assert(std::is_same_v<decltype(UiIngame::OpenDropDetailPanel), Event<ItemStack*>>);
static_assert(std::is_same_v<decltype(UiIngame::CloseDropDetailPanel), Event<>>);
static_assert(std::is_same_v<decltype(UiIngame::ForceTurnOffScreenUI), Event<>>);
// The vector itself is const and so are the instances it points to. It arrives by reference, so a
// handler that keeps the list past the call needs its own copy.
static_assert(std::is_same_v<decltype(UiIngame::RefreshWeaponHolsterTab),
                             Event<const std::vector<const WeaponInstance*>&, int>>);
static_assert(
    std::is_same_v<decltype(UiIngame::SyncMissionNotifyState), Event<MissionNotifyState, float>>);
static_assert(std::is_same_v<decltype(UiIngame::SyncMissionObjectiveCracked), Event<int>>);
// The neighbouring int events share one type, so a swapped registration would compile and show the
// wrong figure.
static_assert(std::is_same_v<decltype(UiIngame::SyncMissionBounty), Event<int>>);
static_assert(std::is_same_v<decltype(UiIngame::SyncKillBounty), Event<int>>);
static_assert(std::is_same_v<decltype(UiIngame::PerformKillBountyText), Event<int>>);
static_assert(std::is_same_v<decltype(UiIngame::OnCrackStart), Event<float>>);
// Start and progress carry a float, stop and end carry nothing. The retreat events further down
// have the same shape, so the handlers' signatures can mirror each other.
static_assert(std::is_same_v<decltype(UiIngame::OnCrackProcessing), Event<float>>);
static_assert(std::is_same_v<decltype(UiIngame::OnCrackProcessStop), Event<>>);
static_assert(std::is_same_v<decltype(UiIngame::OnCrackEnd), Event<>>);
static_assert(std::is_same_v<decltype(UiIngame::PerformCrackBounty), Event<int>>);
static_assert(std::is_same_v<decltype(UiIngame::OpenPauseCanvas), Event<>>);
static_assert(std::is_same_v<decltype(UiIngame::ClosePauseCanvas), Event<>>);
static_assert(std::is_same_v<decltype(UiIngame::OpenExitConfirmCanvas), Event<>>);
static_assert(std::is_same_v<decltype(UiIngame::OpenDeathCanvas), Event<>>);
static_assert(std::is_same_v<decltype(UiIngame::CloseDeathCanvas), Event<>>);
static_assert(std::is_same_v<decltype(UiIngame::RequestReviveByConsumingCredit), Event<>>);
static_assert(std::is_same_v<decltype(UiIngame::RequestReviveByAd), Event<>>);
static_assert(std::is_same_v<decltype(UiIngame::OpenRetreatCanvas), Event<>>);
static_assert(std::is_same_v<decltype(UiIngame::CloseRetreatCanvas), Event<>>);
static_assert(std::is_same_v<decltype(UiIngame::OnRetreatBtnPressed), Event<>>);
static_assert(std::is_same_v<decltype(UiIngame::OnRetreatStart), Event<float>>);
static_assert(std::is_same_v<decltype(UiIngame::OnRetreatProcessing), Event<float>>);
static_assert(std::is_same_v<decltype(UiIngame::OnRetreatStop), Event<>>);
static_assert(std::is_same_v<decltype(UiIngame::OnRetreatEnd), Event<>>);
// Three ints in a row: the check fixes how many there are, but their order is a convention between
// sender and handler.
static_assert(std::is_same_v<decltype(UiIngame::OpenSettlementCanvas), Event<int, int, int>>);
static_assert(std::is_same_v<decltype(UiIngame::OnSettlementEnd), Event<>>);

// UIMessageHub_MainMenu
static_assert(std::is_same_v<decltype(UiMenu::InitMenuTab), Event<>>);
static_assert(std::is_same_v<decltype(UiMenu::OnTabButtonClicked), Event<ContentTabE>>);
static_assert(std::is_same_v<decltype(UiMenu::OnTabContentSwapped), Event<ContentTabE>>);
// The inventory type goes with the grid pointer, and the deselect event below keeps only the
// inventory type.
static_assert(
    std::is_same_v<decltype(UiMenu::OnItemGridClicked), Event<InventoryTypeE, ItemGrid_MainMenu*>>);
static_assert(std::is_same_v<decltype(UiMenu::OnItemGridBarDeselect), Event<InventoryTypeE>>);
static_assert(
    std::is_same_v<decltype(UiMenu::ShowGridInfo), Event<InventoryTypeE, ItemGrid_MainMenu*>>);
static_assert(std::is_same_v<decltype(UiMenu::HideGridInfo), Event<>>);
// The item data is read-only for the handler, and the operation type stands between it and the
// int.
static_assert(std::is_same_v<decltype(UiMenu::OpenItemMessagePanel),
                             Event<const ItemDataSO*, UIItemOperationType, int>>);
static_assert(std::is_same_v<decltype(UiMenu::OnWeaponSaveDataChange), Event<>>);
static_assert(std::is_same_v<decltype(UiMenu::OnWeaponUnlock), Event<WeaponNameE>>);
static_assert(std::is_same_v<decltype(UiMenu::OnWeaponPerk), Event<WeaponNameE>>);
static_assert(std::is_same_v<decltype(UiMenu::ToggleBackGround), Event<bool>>);
static_assert(std::is_same_v<decltype(UiMenu::RequestShowTheGun), Event<WeaponNameE>>);
// Two ints of the same type, so swapping them would go unnoticed by the compiler. The revive
// credit event below has the same pair.
static_assert(std::is_same_v<decltype(UiMenu::OnCoinCountChange), Event<int, int>>);
static_assert(std::is_same_v<decltype(UiMenu::OnReviveCreditChange), Event<int, int>>);
// A string_view does not own its characters, so a handler that shows the text after the call
// returns must copy it first. The delegate takes no argument and returns nothing, so a callback
// needing data has to reach it through its bound object.
static_assert(std::is_same_v<decltype(UiMenu::OpenTheOpConfirmPanel),
                             Event<std::string_view, std::string_view, Delegate<void()>>>);
static_assert(std::is_same_v<decltype(UiMenu::ToggleDailyAdRewardBtn), Event<bool>>);
static_assert(std::is_same_v<decltype(UiMenu::OpenDailyAdPanel), Event<>>);
// The state machines keyed by these build one state per listed value: every key must be listed
// once, in value order.
template <typename E>
constexpr bool ListsEveryKeyInOrder(std::size_t count) {
  // Constexpr, so the whole check is evaluated by the compiler and a bad list stops the build.
  constexpr auto values = AllEnumValues<E>();
  // The count is written out by hand in the assertions below, so adding or removing a listed key
  // means updating it there too.
  if (values.size() != count) return false;
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Comparing with the index proves order and uniqueness in one pass: 0, 2, 1 fails at index 1,
    // and so does 0, 0, 1. A negative value turns into a huge unsigned number and fails as well.
    if (static_cast<std::size_t>(values[i]) != i) return false;
  }
  return true;
}
// Two keys, so the listed values must be exactly 0 and 1.
static_assert(ListsEveryKeyInOrder<HeightState>(2));
// Seven keys: 0 to 6, with no gap.
static_assert(ListsEveryKeyInOrder<MovementState>(7));
static_assert(ListsEveryKeyInOrder<HandEquipState>(9));
// Eight keys, 0 to 7. Inserting one in the middle shifts those after it, and the list then has to
// follow the new order.
static_assert(ListsEveryKeyInOrder<EnemyBrainState>(8));

// Hubs are never instantiated: every member is reached through the hub's name.
static_assert(!std::is_default_constructible_v<GlobalMessageHub>);
// The trait is false when the default constructor is deleted, inaccessible from outside or absent,
// so any of these forms satisfies the check.
static_assert(!std::is_default_constructible_v<UIMessageHub_Ingame>);

}  // namespace
}  // namespace game
