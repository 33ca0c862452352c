// The storage page as a player uses it: cells, the action pop-up, the quantity dialog, the
// store and the backpack upgrade, each reached by a tap on its widget; what changed is read
// back from the page and from the save files.
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "engine/base/json.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "game/items/item_types.h"
#include "game/ui/menu/item_grid_bar_main_menu.h"
#include "game/ui/menu/item_grid_main_menu.h"
#include "game/ui/menu/menu_focus_navigator.h"
#include "game/ui/menu/store_bar_content.h"
#include "game/ui/menu/store_item_grid_main_menu.h"
#include "support/menu_scenario.h"

namespace {

// Starts the game's menu on a chosen save profile, drives the storage page with simulated taps,
// keys and gamepad presses, and compares the outcome with fixed expectations. A test calls Start
// first, since the fixture's own SetUp does nothing, and then opens the page. Input only begins a
// change: ticks have to pass before a fade, a coin roll or a save is over, so the helpers and
// tests tick before they read. Shown and TextOf report what the labels say, while Saved and
// SavedCoins parse the files again, so a display that disagrees with the save is noticed.
constexpr int kFadeTicks = 20;   // past a pop-up's or a dialog's fade
constexpr int kRollTicks = 110;  // past a counter's roll to its new total
constexpr int kSaveTicks = 3;    // past a save file's write

class StorageScenario : public testing_support::MenuScenario {
 protected:
  // Profiles as the tests start them; empty: the first-run kit.
  std::string m_Stats;
  // Has no effect while m_Stats is empty, because PrepareProfile then returns before writing
  // anything.
  std::string m_Items;

  // Each test starts the menu itself, from the profile it chose.
  void SetUp() override {}
  // Both strings must be stored before MenuScenario::SetUp runs, because PrepareProfile reads them
  // while the profile is being set up.
  void Start(std::string stats = {}, std::string items = {}) {
    m_Stats = std::move(stats);
    m_Items = std::move(items);
    MenuScenario::SetUp();
  }

  void PrepareProfile(const std::filesystem::path& saves) override {
    // Empty stats mean a first run: the folder gets no files, and the game supplies its own
    // starting kit.
    if (m_Stats.empty()) return;
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the next step.
    std::ofstream(saves / "PlayerStatsSaveData.json") << m_Stats;
    std::ofstream(saves / "ItemSaveData.json") << m_Items;
    // The weapon record comes from the golden files, so a written profile has all three save
    // files. Without options copy_file reports an error if the target exists, so the saves folder
    // must not hold one yet.
    std::filesystem::copy_file(std::filesystem::path(EXFIL_SOURCE_DATA_DIR).parent_path() /
                                   "tests/game/save/golden/WeaponSaveData.json",
                               saves / "WeaponSaveData.json");
  }
  // Only the coins vary; the profile is marked as an experienced player's, unlike the first-run
  // kit.
  static std::string Stats(int coins) {
    return R"({"isRookie":false,"isExperiencedGame":true,"coins":)" + std::to_string(coins) +
           R"(,"reviveCredit":1,"lastDailyAdRewardGetDay":-1})";
  }
  // Item records: {"itemName":n,"itemCount":c} lists of each storage.
  static std::string Items(const std::string& warehouse, const std::string& backpack,
                           int backpackCapacity = 200) {
    // Each argument is pasted between the brackets of a JSON list, so it must be empty or
    // comma-separated records. An empty string gives a valid empty list.
    return R"({"wareHouseSaveData":{"inventoryType":1,"capacity":4000,"ItemInsSaveDataList":[)" +
           warehouse + R"(]},"backpackSaveData":{"inventoryType":0,"capacity":)" +
           std::to_string(backpackCapacity) + R"(,"ItemInsSaveDataList":[)" + backpack + "]}}";
  }

  void OpenStoragePage() {
    Tap("Tab_ItemStorage");
    Tick(40);
    ASSERT_TRUE(PageShown("Page_ItemStorage"));
  }
  // Returns null both when no object has the name and when the object lacks the bar component.
  static const game::ItemGridBar_MainMenu* Bar(const char* name) {
    const engine::GameObject* object = engine::GameObject::Find(name);
    return object != nullptr ? object->GetComponent<game::ItemGridBar_MainMenu>() : nullptr;
  }
  // "AmmoPack_45ACP x60, Medic_SyringeN x1": the cells a list shows, in order.
  static std::string Shown(const char* bar) {
    std::string text;
    // Works from the cells rather than the inventory: the name comes from the item a cell
    // represents, the count from its visible label. Cells that are gone or hold no item are
    // skipped, so an empty list gives an empty string.
    for (const auto& handle : Bar(bar)->curItemGridList) {
      const game::ItemGrid_MainMenu* grid = handle.Get();
      if (grid == nullptr || !grid->curRepresentItemIns) continue;
      text += (text.empty() ? "" : ", ") +
              std::string(game::ItemNameText(grid->curRepresentItemIns->ItemName())) + " x" +
              TextOf(grid->itemCountText.Get() ? grid->itemCountText.Get()->gameObject() : nullptr);
    }
    return text;
  }
  // The same of a storage's save record.
  std::string Saved(const char* storage) const {
    // Loads the file on each call, so the result reflects the last finished write. A file that
    // can't be loaded gives "<no file>", distinct from the empty string of an empty storage, and a
    // record without a count shows as "x-1".
    engine::JsonDocument document;
    if (!document.Load(m_Saves / "ItemSaveData.json", "ItemSaveData.json")) return "<no file>";
    std::string text;
    const engine::JsonValue list = document.Root()[storage]["ItemInsSaveDataList"];
    for (std::size_t i = 0; i < list.Size(); ++i) {
      text += (text.empty() ? "" : ", ") +
              std::string(game::ItemNameText(
                  static_cast<game::ItemNameE>(list[i].GetInt("itemName", -1)))) +
              " x" + std::to_string(list[i].GetInt("itemCount", -1));
    }
    return text;
  }
  // -1 stands for an unreadable file as well as a missing coins field, so neither can pass for a
  // balance of 0.
  int SavedCoins() const {
    engine::JsonDocument document;
    if (!document.Load(m_Saves / "PlayerStatsSaveData.json", "stats")) return -1;
    return document.Root().GetInt("coins", -1);
  }
  void TapCell(const char* bar, std::size_t index) {
    // Checks the index before the list is accessed; a failure here ends this helper, not the
    // calling test.
    ASSERT_LT(index, Bar(bar)->curItemGridList.size()) << bar;
    Tap(Bar(bar)->curItemGridList[index].Get()->gameObject());
    Tick(kFadeTicks);
  }
  /// Sets the quantity dialog's slider with a tap `share` of the way along it (1: its end).
  void SlideTo(float share) {
    const engine::GameObject* slider = engine::GameObject::Find("CountSlider");
    ASSERT_NE(slider, nullptr);
    const float width = slider->GetComponent<engine::RectTransform>()->rect().width();
    // The offset is measured from the slider's centre: share 0.5 gives 0, and share 1 is capped to
    // 0.999, giving 0.499 of the width, just inside the right end. On a 60-round stack that is
    // 59.94, which the dialog shows as 60.
    Tap(slider, {width * (std::min(share, 0.999f) - 0.5f), 0.f});
  }
  void Confirm() {
    Tap("QuantityConfirmButton");
    // Waits for the fade plus the write, 23 ticks, so that Saved can be read straight afterwards.
    Tick(kFadeTicks + kSaveTicks);
  }
  // Returns the row's buy button, not the row, because that is what gets tapped and focused. An
  // index past the list or a row that is gone gives null.
  static const engine::GameObject* StoreRow(std::size_t index) {
    const auto* store = engine::GameObject::Find("Store")->GetComponent<game::StoreBarContent>();
    if (store == nullptr || index >= store->storeGridList.size()) return nullptr;
    const game::StoreItemGrid_MainMenu* row = store->storeGridList[index].Get();
    return row != nullptr ? row->transform()->Find("BuyButton")->gameObject() : nullptr;
  }
};

TEST_F(StorageScenario, AmmunitionGoesToTheWarehouseAndPartOfItBackToTheBackpack) {
  Start();
  OpenStoragePage();
  EXPECT_EQ(Shown("Backpack"), "AmmoPack_45ACP x60, Medic_SyringeN x1");
  EXPECT_EQ(Shown("Warehouse"), "");
  // The load is a weight, not an item count: 60 rounds at 1 each leave 5 for the syringe, 65 in
  // all.
  EXPECT_EQ(TextOf("Backpack/Capacity/Text"), "65<color=#808080><size=80%>/200</size></color>");

  TapCell("Backpack", 0);
  EXPECT_EQ(TextOf("InfoPanel/ItemName"), ".45 ACP子弹");
  EXPECT_EQ(TextOf("UpperButton/Label"), "放入仓库");
  EXPECT_EQ(TextOf("LowerButton/Label"), "出售");
  Tap("UpperButton");
  Tick(kFadeTicks);
  EXPECT_EQ(TextOf("QuantityTitle"), "放入仓库");
  EXPECT_EQ(TextOf("QuantityCount"), "0/<color=#808080>60</color>");
  SlideTo(1.f);
  EXPECT_EQ(TextOf("QuantityCount"), "60/<color=#808080>60</color>");
  EXPECT_EQ(TextOf("QuantityResult"), "60");  // one weight unit each
  Confirm();
  // Moving the full stack removes its cell instead of leaving one with a count of 0.
  EXPECT_EQ(Shown("Backpack"), "Medic_SyringeN x1");
  EXPECT_EQ(Shown("Warehouse"), "AmmoPack_45ACP x60");
  EXPECT_EQ(Saved("backpackSaveData"), "Medic_SyringeN x1");
  EXPECT_EQ(Saved("wareHouseSaveData"), "AmmoPack_45ACP x60");

  TapCell("Warehouse", 0);
  EXPECT_EQ(TextOf("UpperButton/Label"), "放入背包");
  Tap("UpperButton");
  Tick(kFadeTicks);
  SlideTo(0.5f);
  EXPECT_EQ(TextOf("QuantityCount"), "30/<color=#808080>60</color>");
  Confirm();
  // The returned rounds go behind the syringe, so cell 0 of the backpack is now the syringe.
  EXPECT_EQ(Shown("Backpack"), "Medic_SyringeN x1, AmmoPack_45ACP x30");
  EXPECT_EQ(Shown("Warehouse"), "AmmoPack_45ACP x30");
  EXPECT_EQ(Saved("backpackSaveData"), "Medic_SyringeN x1, AmmoPack_45ACP x30");
  // 5 for the syringe plus 30 rounds makes 35.
  EXPECT_EQ(TextOf("Backpack/Capacity/Text"), "35<color=#808080><size=80%>/200</size></color>");
  // The pop-up's buttons closed it together with the layer behind it: the next tap counts.
  TapCell("Backpack", 0);
  // The first pop-up showed the ammunition's name, so reading the syringe's here proves that this
  // tap opened a newly filled one.
  EXPECT_EQ(TextOf("InfoPanel/ItemName"), "医疗针");
}

TEST_F(StorageScenario, AScopeSoldFromTheWarehousePaysHalfItsPrice) {
  // Item 5 is the red dot scope. With only one in the warehouse, the full slide can sell just that
  // one.
  Start(Stats(300), Items(R"({"itemName":5,"itemCount":1})", ""));
  OpenStoragePage();
  EXPECT_EQ(Shown("Warehouse"), "GunScope_RedDot x1");
  TapCell("Warehouse", 0);
  EXPECT_EQ(TextOf("InfoPanel/ItemName"), "红点瞄准镜");
  Tap("LowerButton");
  Tick(kFadeTicks);
  EXPECT_EQ(TextOf("QuantityTitle"), "出售");
  SlideTo(1.f);
  EXPECT_EQ(TextOf("QuantityResult"), "300");
  Confirm();
  // The coin label counts up to its new total, so reading it sooner could catch a number between
  // 300 and 600.
  Tick(kRollTicks);
  EXPECT_EQ(Shown("Warehouse"), "");
  EXPECT_EQ(Saved("wareHouseSaveData"), "");
  EXPECT_EQ(TextOf("CoinPanel/Count"), "600");
  EXPECT_EQ(SavedCoins(), 600);
}

TEST_F(StorageScenario, TheStoreSellsWhatTheCoinsPayForAndRefusesACreditTheyDoNot) {
  Start();
  OpenStoragePage();
  Tap(StoreRow(0));  // .45 ACP at 3 coins: 300 coins pay for 100
  Tick(kFadeTicks);
  EXPECT_EQ(TextOf("QuantityTitle"), "购买");
  EXPECT_EQ(TextOf("QuantityCount"), "0/<color=#808080>100</color>");
  // Half of 100 rounds is 50, at 3 coins each 150, which leaves 150 of the 300. The purchase lands
  // in the warehouse, not the backpack.
  SlideTo(0.5f);
  EXPECT_EQ(TextOf("QuantityResult"), "150");
  Confirm();
  Tick(kRollTicks);
  EXPECT_EQ(TextOf("CoinPanel/Count"), "150");
  EXPECT_EQ(SavedCoins(), 150);
  EXPECT_EQ(Shown("Warehouse"), "AmmoPack_45ACP x50");
  EXPECT_EQ(Saved("wareHouseSaveData"), "AmmoPack_45ACP x50");

  // The last row is the revive credit, at 1000 coins.
  const auto* store = engine::GameObject::Find("Store")->GetComponent<game::StoreBarContent>();
  // Stops the test unless there are exactly six rows, since StoreRow(5) would otherwise give null
  // or a row that isn't the last.
  ASSERT_EQ(store->storeGridList.size(), 6u);
  // Below the visible rows: the list is pushed up first.
  const glm::vec2 list = CentreOf(FindPath("Store/List"));
  Drag(list, list + glm::vec2(0.f, 400.f));
  Tap(StoreRow(5));
  // Read directly after the tap, with no ticks between, while the message is up.
  EXPECT_EQ(TextOf("GlobalMessageCanvas_MainMenu/Message/Text"), "硬币不足");
  Tick(kFadeTicks);
  EXPECT_FALSE(
      FindPath("MessagePanel_MainMenu")->GetComponent<engine::CanvasGroup>()->blocksRaycasts);
}

TEST_F(StorageScenario, TheBackpackIsUpgradedTwiceAndThenHasNoLevelLeft) {
  Start(Stats(7200), Items("", R"({"itemName":0,"itemCount":60})"));
  OpenStoragePage();
  // The description is checked before each purchase, the other two fields after it. Coins run 7200
  // - 2000 = 5200, then 5200 - 5000 = 200, while the capacity goes from 200 to 350 to 500.
  const struct {
    const char* description;
    int coinsAfter;
    const char* capacityAfter;
  } kUpgrades[] = {
      {"下一级负重<sprite name=\"2\">350\n需花费<sprite name=\"0\">2000", 5200,
       "60<color=#808080><size=80%>/350</size></color>"},
      {"下一级负重<sprite name=\"2\">500\n需花费<sprite name=\"0\">5000", 200,
       "60<color=#808080><size=80%>/500</size></color>"},
  };
  int level = 0;
  for (const auto& upgrade : kUpgrades) {
    SCOPED_TRACE(level);
    EXPECT_EQ(TextOf("BackpackUpgrade/Level"), "当前等级LV " + std::to_string(level));
    EXPECT_EQ(TextOf("BackpackUpgrade/Description"), upgrade.description);
    Tap("UpgradeButton");
    Tick(kFadeTicks);
    EXPECT_EQ(TextOf("OpConfirmPanel_Mainmenu/PanelRoot/Dialog/Title"), "升级背包");
    Tap("ConfirmButton");
    // The roll's wait is longer than the fade and the save together, so the dialog has had time to
    // close before the next round taps.
    Tick(kRollTicks);
    ++level;
    EXPECT_EQ(TextOf("CoinPanel/Count"), std::to_string(upgrade.coinsAfter));
    EXPECT_EQ(TextOf("Backpack/Capacity/Text"), upgrade.capacityAfter);
    EXPECT_EQ(Shown("Backpack"), "AmmoPack_45ACP x60") << "rebuilt with what it held";
  }
  // The third time there is nothing to buy: the button is gone and the coins stay.
  EXPECT_EQ(TextOf("BackpackUpgrade/Level"), "当前等级LV 2");
  EXPECT_EQ(TextOf("BackpackUpgrade/Description"), "已达最大等级");
  const engine::GameObject* button = FindPath("BackpackUpgrade/UpgradeButton");
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->activeInHierarchy());
  // With the button inactive, the tap goes to the panel that holds it; the wait then gives any
  // purchase time to reach the file.
  Tap("BackpackUpgrade");
  Tick(kRollTicks);
  EXPECT_EQ(SavedCoins(), 200);
}

TEST_F(StorageScenario, AnUpgradeThePlayerCannotPayForOnlySaysSo) {
  Start(Stats(2000), Items("", ""));  // the price exactly: coins must be above it
  OpenStoragePage();
  Tap("UpgradeButton");
  EXPECT_EQ(TextOf("GlobalMessageCanvas_MainMenu/Message/Text"), "硬币不足");
  Tick(kFadeTicks);
  // After a fade's time the confirmation's root is still inactive, so the refusal came before the
  // dialog and not from inside it.
  EXPECT_FALSE(FindPath("OpConfirmPanel_Mainmenu/PanelRoot")->activeSelf());
  EXPECT_EQ(TextOf("BackpackUpgrade/Level"), "当前等级LV 0");
}

TEST_F(StorageScenario, AGamepadMovesAmmunitionToTheWarehouse) {
  Start();
  const auto* navigator =
      engine::GameObject::Find("MainMenuCanvas")->GetComponent<game::MenuFocusNavigator>();
  // Two presses to the right reach the storage tab and "a" opens it; the second argument marks the
  // key as a gamepad's.
  for (const char* button : {"dpright", "dpright", "a"}) Key(button, true);
  Tick(40);
  ASSERT_TRUE(PageShown("Page_ItemStorage"));
  Key("dpdown", true);  // from the tabs onto the page's first cell
  // Focused can be null, so this has to hold before the checks below call name() on it.
  ASSERT_NE(navigator->Focused(), nullptr);
  EXPECT_EQ(navigator->Focused(), Bar("Backpack")->curItemGridList[0].Get()->gameObject());
  Key("a", true);
  Tick(kFadeTicks);
  Key("dpdown", true);  // the focus is kept inside the pop-up: its top button
  EXPECT_EQ(navigator->Focused()->name(), "UpperButton");
  Key("a", true);
  Tick(kFadeTicks);
  Key("dpdown", true);
  EXPECT_EQ(navigator->Focused()->name(), "CountSlider");
  for (int i = 0; i < 4; ++i) Key("dpright", true);
  // Four presses give 12 of 60, so one press moves the slider by 3, a twentieth of its range.
  EXPECT_EQ(TextOf("QuantityCount"), "12/<color=#808080>60</color>");
  Key("dpdown", true);
  EXPECT_EQ(navigator->Focused()->name(), "QuantityConfirmButton");
  Key("a", true);
  Tick(kFadeTicks + kSaveTicks);
  EXPECT_EQ(Shown("Warehouse"), "AmmoPack_45ACP x12");
  // 60 - 12 leaves 48, and a stack that is only partly moved keeps its place ahead of the syringe.
  EXPECT_EQ(Saved("backpackSaveData"), "AmmoPack_45ACP x48, Medic_SyringeN x1");
}

TEST_F(StorageScenario, KeysReachAStoreRowBelowTheListsEdgeAndScrollItIntoView) {
  Start();
  OpenStoragePage();
  const auto* navigator =
      engine::GameObject::Find("MainMenuCanvas")->GetComponent<game::MenuFocusNavigator>();
  // Finds which store row's buy button has the focus, or -1 when the focus is elsewhere.
  const auto focusedRow = [navigator]() -> int {
    for (std::size_t i = 0; i < 6; ++i) {
      // The null check matters: StoreRow gives null for a missing row, which would otherwise equal
      // an absent focus and report a false match.
      if (navigator->Focused() != nullptr && navigator->Focused() == StoreRow(i)) {
        return static_cast<int>(i);
      }
    }
    return -1;
  };
  // The tabs, the storage tab, its backpack's cells, then down into the store.
  for (const char* key : {"Down", "Right", "Down", "Right", "Down"}) Key(key);
  EXPECT_EQ(focusedRow(), 1);
  // Four steps down from row 1 end on row 5, the last.
  for (int i = 0; i < 4; ++i) Key("Down");
  ASSERT_EQ(focusedRow(), 5) << "the revive credit's row, below the list's edge";
  const auto view =
      FindPath("Store/List")->GetComponent<engine::RectTransform>()->GetWorldCorners();
  const auto row = StoreRow(5)->GetComponent<engine::RectTransform>()->GetWorldCorners();
  // Corner 0 is the bottom left and y grows upwards, so the row's lower edge must not lie beneath
  // the list's, give or take half a unit.
  EXPECT_GE(row[0].y, view[0].y - 0.5f) << "scrolled up into the view";
  Key("Return");
  // The first-run kit's 300 coins can't buy the 1000-coin credit, so the message proves that
  // Return pressed the focused row's button.
  EXPECT_EQ(TextOf("GlobalMessageCanvas_MainMenu/Message/Text"), "硬币不足");
}

}  // namespace
