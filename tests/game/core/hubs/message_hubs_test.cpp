/*
 * Checks both kinds of static hub member: queries, which hand back an owner's answer, and events,
 * which call a list of listeners. Queries run unowned, then bound to a fake manager, then unowned
 * again after Reset; events run with no listener and with one. Hub members are static and outlive
 * a test, so whatever a test registers it must also reset or clear, or a later test would call
 * into it.
 */
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/handle.h"
#include "game/core/delegate.h"
#include "game/core/hubs/audio_message_hub.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/core/hubs/ingame_message_hub.h"
#include "game/core/hubs/item_operation_message_hub.h"
#include "game/core/hubs/ui_message_hub_main_menu.h"
#include "game/core/message_info.h"

namespace game {
namespace {

using TransformHandle = engine::Handle<engine::Transform>;

// Before any owner registers, every query answers its result's zero value, so a caller in a
// scene without the owner sees "nothing", never garbage.
TEST(HubZeroAnswers, UnownedQueriesAnswerZero) {
  EXPECT_EQ(IngameMessageHub::GetCurEquipState.Invoke(), HandEquipState::Idle);
  EXPECT_EQ(IngameMessageHub::GetCurMovementState.Invoke(), MovementState::Idle);
  // Zero is also a real distance, so this answer alone can't tell a caller that no owner is
  // registered.
  EXPECT_EQ(IngameMessageHub::CheckDistanceFromPlayer.Invoke(TransformHandle()), 0.f);
  EXPECT_EQ(IngameMessageHub::CheckIfCreditReviveTimeRest.Invoke(), 0);
  EXPECT_EQ(ItemOperationMessageHub::RequestConsumeItem.Invoke(ItemNameE::Medic_SyringeN, 1), 0);
  EXPECT_EQ(GlobalMessageHub::CheckIfHaveSoMuchCoin.Invoke(0), false);
  EXPECT_EQ(GlobalMessageHub::GetPlayerCoinCount.Invoke(), 0);

  // Class results come back as default-constructed objects, so the accessors below can be read
  // without a null check, unlike the pointer results further down.
  const ItemStorageInfo storage =
      ItemOperationMessageHub::RequestItemStorageInfo.Invoke(InventoryTypeE::WareHouse);
  EXPECT_EQ(storage.ConsumedCapacity(), 0);
  EXPECT_EQ(storage.SumCapacity(), 0);
  EXPECT_TRUE(storage.ItemList().empty());
  const BackpackInfo backpack = ItemOperationMessageHub::RequestBackpackInfo.Invoke();
  EXPECT_EQ(backpack, BackpackInfo());
  // The equality above would hold for whatever index a default BackpackInfo carries; this fixes it
  // at 0.
  EXPECT_EQ(backpack.GearGunIdx(), 0);
  EXPECT_EQ(GlobalMessageHub::RequestBackpackUpgradeInfo.Invoke(1), BackpackUpgradeInfo());

  // Records and definitions read as absent.
  EXPECT_EQ(GlobalMessageHub::RequestItemSaveData.Invoke(), nullptr);
  EXPECT_EQ(GlobalMessageHub::RequestSettingSaveData.Invoke(), nullptr);
  EXPECT_EQ(ItemOperationMessageHub::RequestWeaponDataByWeaponName.Invoke(WeaponNameE::AKM),
            nullptr);
  EXPECT_EQ(ItemOperationMessageHub::RequestAllWeaponData.Invoke(), nullptr);
  EXPECT_EQ(AudioMessageHub::RequestMatchAudioGrp.Invoke(AudioGrpTypeE::BGM), nullptr);
}

// Stands in for the item manager: registers on start, resets on teardown.
class FakeItemManager {
 public:
  // The hub keeps this object's address, so UnregisterEvents has to run before the object goes out
  // of scope.
  void RegisterEvents() {
    ItemOperationMessageHub::RequestItemStorageInfo.Set({this, &FakeItemManager::GenInfo});
    ItemOperationMessageHub::RequestConsumeItem.Set({this, &FakeItemManager::Consume});
  }
  void UnregisterEvents() {
    ItemOperationMessageHub::RequestItemStorageInfo.Reset();
    ItemOperationMessageHub::RequestConsumeItem.Reset();
  }

  int m_Syringes = 3;

 private:
  // Only Backpack gets a non-default answer, which lets a test tell a bound query from an unowned
  // one.
  ItemStorageInfo GenInfo(InventoryTypeE type) {
    return type == InventoryTypeE::Backpack ? ItemStorageInfo(40, 200, {}) : ItemStorageInfo();
  }
  // Returns how many were really taken, the smaller of the request and the stock. From 3, asking
  // for 2 returns 2 and leaves 1; asking for 2 again returns 1 and leaves 0. Other items return 0
  // and leave the stock alone.
  int Consume(ItemNameE item, int count) {
    if (item != ItemNameE::Medic_SyringeN) return 0;
    const int taken = count < m_Syringes ? count : m_Syringes;
    m_Syringes -= taken;
    return taken;
  }
};

TEST(HubQueries, OwnerAnswersUntilTornDown) {
  FakeItemManager manager;
  manager.RegisterEvents();

  EXPECT_EQ(ItemOperationMessageHub::RequestItemStorageInfo.Invoke(InventoryTypeE::Backpack),
            ItemStorageInfo(40, 200, {}));
  EXPECT_EQ(ItemOperationMessageHub::RequestConsumeItem.Invoke(ItemNameE::Medic_SyringeN, 2), 2);
  EXPECT_EQ(ItemOperationMessageHub::RequestConsumeItem.Invoke(ItemNameE::Medic_SyringeN, 2), 1);
  EXPECT_EQ(manager.m_Syringes, 0);

  manager.UnregisterEvents();
  EXPECT_EQ(ItemOperationMessageHub::RequestItemStorageInfo.Invoke(InventoryTypeE::Backpack),
            ItemStorageInfo());
  // With no stock left, a manager that was still bound would also answer 0. Refilling makes 0 mean
  // that it was not asked, and the untouched 3 confirms it.
  manager.m_Syringes = 3;
  EXPECT_EQ(ItemOperationMessageHub::RequestConsumeItem.Invoke(ItemNameE::Medic_SyringeN, 2), 0);
  EXPECT_EQ(manager.m_Syringes, 3);
}

TEST(HubEvents, RaisedToNobodyWithoutListeners) {
  // A listener left behind by an earlier test would make the calls below prove nothing, so the
  // empty lists are asserted first.
  ASSERT_EQ(IngameMessageHub::SomeoneGetHurt.ListenerCount(), 0u);
  ASSERT_EQ(IngameMessageHub::OnPlayerDie.ListenerCount(), 0u);
  ASSERT_EQ(GlobalMessageHub::SyncWeaponGearList.ListenerCount(), 0u);
  for (int i = 0; i < 3; ++i) {
    IngameMessageHub::SomeoneGetHurt.Invoke(TransformHandle(), Damage(10.f, HitBoxTypeE::Head, {}));
    IngameMessageHub::OnPlayerDie.Invoke();
    GlobalMessageHub::SyncWeaponGearList.Invoke({WeaponNameE::AKM});
  }
}

TEST(HubEvents, MessagesAndConfirmCallbacksArriveIntact) {
  // Static, so the captureless lambda below can write to it.
  static MessageInfo shown;
  GlobalMessageHub::ShowInGameNotify.AddListener([](const MessageInfo& m) { shown = m; });
  GlobalMessageHub::ShowInGameNotify.Invoke(MessageInfo("<color=#FF0000>extract</color>", 3.f));
  EXPECT_EQ(shown.Content, "<color=#FF0000>extract</color>");
  EXPECT_EQ(shown.Duration, 3.f);
  GlobalMessageHub::ShowInGameNotify.Clear();

  // The confirmation panel keeps the callback and runs it on a later tap.
  static Delegate<void()> pending;
  static std::string title;
  static int confirmed = 0;
  UIMessageHub_MainMenu::OpenTheOpConfirmPanel.AddListener(
      [](std::string_view t, std::string_view, Delegate<void()> onConfirm) {
        // The view is only sure to be valid during the call, so the text is copied.
        title = std::string(t);
        // The delegate is copied too, as it runs after Invoke has returned.
        pending = onConfirm;
      });
  UIMessageHub_MainMenu::OpenTheOpConfirmPanel.Invoke("unlock", "AKM for 3000 coins",
                                                      [] { ++confirmed; });
  EXPECT_EQ(title, "unlock");
  // Opening the panel must not confirm by itself; only the later call to pending does.
  EXPECT_EQ(confirmed, 0);
  ASSERT_TRUE(pending);
  pending();
  EXPECT_EQ(confirmed, 1);
  // Without this the lambda would stay on the static event and answer panels opened by later
  // tests.
  UIMessageHub_MainMenu::OpenTheOpConfirmPanel.Clear();
}

}  // namespace
}  // namespace game
