// The storage page's panels against stand-in answers: each test installs the hub answers it
// needs (fits, coins, levels, snapshots) and records the requests the panels raise.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/input_system.h"
#include "engine/input/screen_mapping.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/core/hub_subscriptions.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/core/hubs/item_operation_message_hub.h"
#include "game/core/hubs/ui_message_hub_main_menu.h"
#include "game/items/item_data_so.h"
#include "game/items/item_instance.h"
#include "game/ui/menu/backpack_upgrade_panel.h"
#include "game/ui/menu/item_grid_bar_main_menu.h"
#include "game/ui/menu/item_grid_info_main_menu.h"
#include "game/ui/menu/item_grid_main_menu.h"
#include "game/ui/menu/main_menu_scene.h"
#include "game/ui/menu/menu_focus_navigator.h"
#include "game/ui/menu/message_panel_main_menu.h"
#include "game/ui/menu/safe_area_adapter.h"
#include "game/ui/menu/store_item_grid_main_menu.h"
#include "support/log_capture.h"

namespace {

using game::InventoryTypeE;
using game::ItemNameE;
using game::UIItemOperationType;

// What the panels asked for, and the stand-in state the answers come from.
struct Record {
  int backpackRest = 0;  // weight units
  int coins = 0;
  int level = 0;
  // Pointers only: the test that fills the list keeps the items alive for as long as the panels
  // may ask.
  std::vector<const game::ItemInstance*> snapshot;
  // One short line per request, in the order raised, such as "panel item op0 max4" or "buy 3".
  // Openings of the quantity dialog are recorded here too, so they count towards the size.
  std::vector<std::string> raised;
  // Only the latest message is kept.
  std::string message;
};
// A global, because the hub answers and listeners below are plain functions.
Record g_Record;

// A unit weighs 5, in step with the unitCapacity set in Syringe, and division drops the remainder:
// 20 left gives 4, 3 left gives 0. Targets other than the backpack get 1000, far above the counts
// used here, so they do not limit a transfer.
int Fit(ItemNameE, InventoryTypeE target) {
  return target == InventoryTypeE::Backpack ? g_Record.backpackRest / 5 : 1000;
}
// The check on the price keeps a zero from being divided by. Whole units only: 2500 coins at 1000
// each give 2.
int MaxBuy(int price) {
  return price > 0 ? g_Record.coins / price : 0;
}
int Level() {
  return g_Record.level;
}
// Gives 200, 350 and 500 for levels 0, 1 and 2, and a price of 2000 for level 1 but 5000 for any
// other. It would answer for level 3 as well, so nothing in the answer itself marks the last
// level.
game::BackpackUpgradeInfo Row(int level) {
  return {200 + 150 * level, level == 1 ? 2000 : 5000};
}
// The 65 and 200 come back in the warehouse's capacity text as 65/200.
game::ItemStorageInfo Snapshot(InventoryTypeE) {
  return game::ItemStorageInfo(65, 200, g_Record.snapshot);
}
// Records whether an item came with the request, not which one, and the operation as its enum
// number. Changing the order of that enum would change the expected strings.
void OnPanel(const game::ItemDataSO* item, UIItemOperationType op, int max) {
  g_Record.raised.push_back("panel " + std::string(item != nullptr ? "item" : "none") + " op" +
                            std::to_string(static_cast<int>(op)) + " max" + std::to_string(max));
}
void OnBuy(ItemNameE, int count) {
  g_Record.raised.push_back("buy " + std::to_string(count));
}
void OnMessage(const game::MessageInfo& info) {
  g_Record.message = info.Content;
}

// All answers and listeners are in place before a test builds anything. RequestItemStorageInfo is
// left out on purpose of the shared set; the list test installs it halfway through.
class StoragePanels : public ::testing::Test {
 protected:
  void SetUp() override {
    g_Record = {};
    engine::ScreenMapping::Reset();
    m_Engine = std::make_unique<engine::Engine>();
    m_Input = std::make_unique<engine::InputSystem>(*m_Engine);
    m_Hubs.Answer(game::ItemOperationMessageHub::CheckIfCanPutInItem, &Fit);
    m_Hubs.Answer(game::GlobalMessageHub::GetMaxBuyCount, &MaxBuy);
    m_Hubs.Answer(game::GlobalMessageHub::RequestCurBackpackLevel, &Level);
    m_Hubs.Answer(game::GlobalMessageHub::RequestBackpackUpgradeInfo, &Row);
    m_Hubs.Listen(game::UIMessageHub_MainMenu::OpenItemMessagePanel, &OnPanel);
    m_Hubs.Listen(game::ItemOperationMessageHub::RequestBuyItem, &OnBuy);
    m_Hubs.Listen(game::GlobalMessageHub::ShowTheMessage, &OnMessage);
  }
  void TearDown() override {
    m_Hubs.Clear();
    m_Input.reset();
    m_Engine.reset();
    engine::ScreenMapping::Reset();
  }
  void Tick(int frames) {
    for (int i = 0; i < frames; ++i) m_Engine->Tick();
  }
  // If the build fails, the assertion leaves only this helper and the calling test runs on, which
  // is why the tests that use a panel check its pointer as well.
  void BuildMenu() {
    engine::GameObject* root = engine::GameObject::Create("MainMenuCanvas");
    root->SetActive(false);
    ASSERT_TRUE(game::MainMenuScene::BuildMenuCanvas(*root));
    root->SetActive(true);
    Tick(60);
  }
  // Gives null both when no object is found by that name and when the object lacks the component.
  template <class T>
  static T* Find(const char* name) {
    engine::GameObject* object = engine::GameObject::Find(name);
    return object != nullptr ? object->GetComponent<T>() : nullptr;
  }
  // Sends the press and the release as two events with a tick after each, so the key is down for
  // one frame and up in the next.
  void Key(std::string_view name) {
    for (bool down : {true, false}) {
      engine::InputEvent event;
      event.kind = engine::InputEvent::Kind::Key;
      event.SetName(name);
      event.down = down;
      m_Input->QueueEvent(event);
      Tick(1);
    }
  }

  std::unique_ptr<engine::Engine> m_Engine;
  std::unique_ptr<engine::InputSystem> m_Input;
  game::HubSubscriptions m_Hubs;
};

// The weight of 5 matches the division in Fit, and the price of 200 gives the 600 expected for
// three units in the dialog test.
game::ItemDataSO Syringe() {
  game::ItemDataSO item;
  item.itemName = ItemNameE::Medic_SyringeN;
  item.unitCapacity = 5;
  item.price = 200;
  item.itemDisplayName = "医疗针";
  return item;
}

TEST_F(StoragePanels, AWarehouseItemOffersWhatFitsTheBackpackOrSaysItIsFull) {
  BuildMenu();
  const game::ItemDataSO syringe = Syringe();
  engine::GameObject* cell = engine::GameObject::Create("Cell");
  cell->AddComponent<engine::RectTransform>();
  auto* grid = cell->AddComponent<game::ItemGrid_MainMenu>();
  // The cell is put together by hand, so its handle to its own rectangle has to be filled in
  // before InitGrid.
  grid->rectT =
      engine::Handle<engine::RectTransform>::From(cell->GetComponent<engine::RectTransform>());
  grid->InitGrid(InventoryTypeE::WareHouse, game::ItemInstance(12, &syringe));
  auto* popup = Find<game::ItemGridInfo_MainMenu>("ItemGridInfo_MainMenu");
  ASSERT_NE(popup, nullptr);
  struct Case {
    int rest;
    const char* raised;
    const char* message;
  };
  // With 20 left, 20 / 5 = 4 units are offered. With 3 left, not a single unit fits, so the player
  // gets a message instead of the dialog.
  const Case kCases[] = {{20, "panel item op0 max4", ""}, {3, "", "背包已满"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.rest);
    g_Record.backpackRest = c.rest;
    g_Record.raised.clear();
    g_Record.message.clear();
    // Opened anew for each case, because the button closes the pop-up whether or not anything
    // fits.
    game::UIMessageHub_MainMenu::ShowGridInfo.Invoke(InventoryTypeE::WareHouse, grid);
    popup->LeftButtonTriggered();
    // The list is tested for being empty first, because front on an empty vector is undefined.
    EXPECT_EQ(g_Record.raised.empty() ? "" : g_Record.raised.front(), std::string(c.raised));
    EXPECT_EQ(g_Record.message, c.message);
    EXPECT_FALSE(popup->ActiveFlag()) << "closed either way";
  }
  // Selling offers every unit held.
  g_Record.raised.clear();
  game::UIMessageHub_MainMenu::ShowGridInfo.Invoke(InventoryTypeE::WareHouse, grid);
  // The backpack still has only 3 left from the last case, yet all 12 units are offered: selling
  // does not depend on what fits.
  popup->RightButtonTriggered();
  ASSERT_EQ(g_Record.raised.size(), 1u);
  EXPECT_EQ(g_Record.raised[0], "panel item op3 max12");
}

TEST_F(StoragePanels, TheRevivePurchaseOffersWhatTheCoinsPayForUpToTen) {
  engine::GameObject* object = engine::GameObject::Create("Row");
  auto* row = object->AddComponent<game::StoreItemGrid_MainMenu>();
  row->InitAsReviveCredit();
  struct Case {
    int coins;
    const char* raised;
  };
  // The cases fit a price of 1000 a credit: 2500 coins pay for 2, 20000 would pay for 20 but the
  // offer stops at 10, and 999 are one short of a single credit. The request carries no item.
  const Case kCases[] = {{2500, "panel none op5 max2"}, {20000, "panel none op5 max10"}, {999, ""}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.coins);
    g_Record.coins = c.coins;
    g_Record.raised.clear();
    g_Record.message.clear();
    row->OnBuyButtonPressed();
    EXPECT_EQ(g_Record.raised.empty() ? "" : g_Record.raised.front(), std::string(c.raised));
    EXPECT_EQ(g_Record.message, c.raised[0] == '\0' ? "硬币不足" : "");
  }
}

TEST_F(StoragePanels, TheDialogRaisesItsRequestOnceAndNothingForACountOfZero) {
  BuildMenu();
  const game::ItemDataSO syringe = Syringe();
  auto* dialog = Find<game::MessagePanel_MainMenu>("MessagePanel_MainMenu");
  ASSERT_NE(dialog, nullptr);
  game::UIMessageHub_MainMenu::OpenItemMessagePanel.Invoke(&syringe, UIItemOperationType::Buy, 5);
  Tick(20);
  // The count has not been touched since the opening and is still zero, so confirming closes the
  // dialog without a purchase.
  dialog->ConfirmBtnPressed();
  EXPECT_FALSE(dialog->ActiveFlag());
  EXPECT_EQ(g_Record.raised.size(), 1u) << "only the opening";

  game::UIMessageHub_MainMenu::OpenItemMessagePanel.Invoke(&syringe, UIItemOperationType::Buy, 5);
  // A fractional slider value is cut down to whole units and written back to the slider: 3.7
  // becomes 3, and the cost is 3 x 200 = 600.
  dialog->OnSliderValueChange(3.7f);
  EXPECT_EQ(dialog->opCount, 3);
  EXPECT_FLOAT_EQ(dialog->opSlider.Get()->value(), 3.f);
  EXPECT_EQ(engine::GameObject::Find("QuantityResult")->GetComponent<engine::Text>()->text(),
            "600");
  dialog->ConfirmBtnPressed();
  // The second press comes with no frame between and must not buy again. The three recorded lines
  // are the two openings and one purchase.
  dialog->ConfirmBtnPressed();
  EXPECT_EQ(g_Record.raised.back(), "buy 3");
  EXPECT_EQ(g_Record.raised.size(), 3u);
}

TEST_F(StoragePanels, TheCountSliderStepsByWholeUnitsFromTheKeyboard) {
  BuildMenu();
  const game::ItemDataSO syringe = Syringe();
  game::UIMessageHub_MainMenu::OpenItemMessagePanel.Invoke(
      &syringe, UIItemOperationType::Transfer2BackPack, 4);
  // The dialog gets a third of a second to open, so that the first key finds its widgets and not
  // those of the page behind.
  Tick(20);
  const auto* navigator = Find<game::MenuFocusNavigator>("MainMenuCanvas");
  Key("Down");  // the first key shows the focus on the dialog's top widget
  ASSERT_NE(navigator->Focused(), nullptr);
  EXPECT_EQ(navigator->Focused()->name(), "CountSlider");
  // The count starts at zero and each press adds one whole unit, so two presses give 2 of the 4
  // allowed.
  Key("Right");
  Key("Right");
  const auto* dialog = Find<game::MessagePanel_MainMenu>("MessagePanel_MainMenu");
  EXPECT_EQ(dialog->opCount, 2);
  Key("Escape");
  EXPECT_FALSE(dialog->ActiveFlag());
}

TEST_F(StoragePanels, TheUpgradePanelShowsTheNextLevelUntilTheLast) {
  engine::GameObject* object = engine::GameObject::Create("Upgrade");
  // Inactive until the handles are set, so the panel is not enabled with empty ones.
  object->SetActive(false);
  engine::GameObject* button = engine::GameObject::Create("Button", object->transform());
  engine::GameObject* level = engine::GameObject::Create("Level", object->transform());
  engine::GameObject* desc = engine::GameObject::Create("Desc", object->transform());
  auto* panel = object->AddComponent<game::BackpackUpgradePanel>();
  panel->coinUpgradeBtn = engine::Handle<engine::GameObject>::From(button);
  panel->levelText = engine::Handle<engine::Text>::From(level->AddComponent<engine::Text>());
  panel->descText = engine::Handle<engine::Text>::From(desc->AddComponent<engine::Text>());
  object->SetActive(true);
  struct Case {
    int level;
    const char* levelText;
    const char* desc;
    bool button;
    int price;
  };
  // The panel shows the row after the current level: at level 0 it is Row(1), 200 + 150 = 350 for
  // 2000, and at level 1 it is Row(2), 200 + 300 = 500 for 5000. At level 2 there is no next row,
  // so the button goes and the price returns to 0.
  const Case kCases[] = {
      {0, "当前等级LV 0", "下一级负重<sprite name=\"2\">350\n需花费<sprite name=\"0\">2000", true,
       2000},
      {1, "当前等级LV 1", "下一级负重<sprite name=\"2\">500\n需花费<sprite name=\"0\">5000", true,
       5000},
      {2, "当前等级LV 2", "已达最大等级", false, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.level);
    g_Record.level = c.level;
    // Changing the level in the record tells the panel nothing; this event makes it ask again.
    game::ItemOperationMessageHub::OnBackpackCapacityUpgraded.Invoke();
    EXPECT_EQ(panel->levelText.Get()->text(), c.levelText);
    EXPECT_EQ(panel->descText.Get()->text(), c.desc);
    EXPECT_EQ(button->activeSelf(), c.button);
    EXPECT_EQ(panel->upgradePrice, c.price);
  }
}

TEST_F(StoragePanels, AListWithoutAnswersOrCellsShowsWhatItCanAndNoMore) {
  // No item manager and no pools: an empty list at 0/0.
  BuildMenu();
  // The tab event is raised directly, so the page opens without a tap, and then has 40 ticks to
  // settle.
  game::UIMessageHub_MainMenu::OnTabButtonClicked.Invoke(game::ContentTabE::ItemStorage);
  Tick(40);
  const auto* warehouse = Find<game::ItemGridBar_MainMenu>("Warehouse");
  ASSERT_NE(warehouse, nullptr);
  EXPECT_EQ(warehouse->ShownCount(), 0);
  const auto* capacity =
      engine::GameObject::Find("Warehouse")->transform()->Find("Capacity/Text")->gameObject();
  EXPECT_EQ(capacity->GetComponent<engine::Text>()->text(),
            "0<color=#808080><size=80%>/0</size></color>");
  // An answer with holes, and no pool to give cells: nothing shown, said once, nothing broken.
  const game::ItemDataSO syringe = Syringe();
  // The snapshot holds a null pointer, an item without data and a sound one. The refresh must get
  // past the first two, and the third finds no pool to take a cell from.
  const game::ItemInstance held(3, &syringe);
  const game::ItemInstance broken(3, nullptr);
  g_Record.snapshot = {nullptr, &broken, &held};
  // Installed only now, because the first half of the test needs the query to go unanswered.
  m_Hubs.Answer(game::ItemOperationMessageHub::RequestItemStorageInfo, &Snapshot);
  // Starts after the menu is built and the page opened, so only lines logged by the refresh are
  // counted.
  testing_support::LogCapture log;
  game::ItemOperationMessageHub::CallRefreshWareHouseUI.Invoke();
  EXPECT_EQ(warehouse->ShownCount(), 0);
  // The totals come from the answer and not from the cells, so they are right even with nothing
  // shown.
  EXPECT_EQ(capacity->GetComponent<engine::Text>()->text(),
            "65<color=#808080><size=80%>/200</size></color>");
  // The comparison gives true or false, so each captured line adds one or nothing.
  int said = 0;
  for (const auto& line : log.Lines())
    said += line.text.find("no cell from pool") != std::string::npos;
  EXPECT_EQ(said, 1);
}

TEST(SafeAreaAdapter, OnlyTheLongSideLosesItsUnsafeEdges) {
  struct Case {
    glm::vec2 screen, safeMin, safeMax, anchorMin, anchorMax;
  };
  // On a wide screen only x is inset: 100 / 2000 = 0.05 and 1900 / 2000 = 0.95, while the 30 at
  // the bottom is ignored. On a tall one the same happens to y. A safe area reaching past the
  // screen is held to 0 and 1, and a screen of size zero gives full anchors instead of a division
  // by zero.
  const Case kCases[] = {
      {{2000.f, 1000.f}, {100.f, 30.f}, {1900.f, 1000.f}, {0.05f, 0.f}, {0.95f, 1.f}},
      {{1000.f, 2000.f}, {0.f, 100.f}, {1000.f, 1900.f}, {0.f, 0.05f}, {1.f, 0.95f}},
      {{2000.f, 1000.f}, {-50.f, 0.f}, {2500.f, 1000.f}, {0.f, 0.f}, {1.f, 1.f}},
      {{0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}, {1.f, 1.f}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.screen.x);
    glm::vec2 low, high;
    game::SafeAreaAdapter::SafeAnchors(c.screen, c.safeMin, c.safeMax, low, high);
    EXPECT_FLOAT_EQ(low.x, c.anchorMin.x);
    EXPECT_FLOAT_EQ(low.y, c.anchorMin.y);
    EXPECT_FLOAT_EQ(high.x, c.anchorMax.x);
    EXPECT_FLOAT_EQ(high.y, c.anchorMax.y);
  }
}

}  // namespace
