// The gunsmith page as a player meets it: the real boot scene and save-data manager, every tap
// delivered through the input system to the widget it names, results read back from the saved
// files and the analytics log.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/json.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/services/deployment_settings.h"
#include "game/services/local_rewarded_ads.h"
#include "game/services/reward_ads_sdk.h"
#include "game/ui/menu/gun_op_panel.h"
#include "game/ui/menu/gun_show_case_main_menu.h"
#include "game/ui/menu/menu_focus_navigator.h"
#include "game/ui/menu/op_confirm_panel_mainmenu.h"
#include "game/ui/menu/perk_grid_main_menu.h"
#include "support/menu_scenario.h"

namespace {

constexpr const char* kDialog = "OpConfirmPanel_Mainmenu";
constexpr const char* kDialogTitle = "OpConfirmPanel_Mainmenu/PanelRoot/Dialog/Title";
constexpr const char* kDialogText = "OpConfirmPanel_Mainmenu/PanelRoot/Dialog/Description";
constexpr const char* kMessage = "GlobalMessageCanvas_MainMenu/Message/Text";

class GunSmithScenario : public testing_support::MenuScenario {
 protected:
  void SetUp() override {
    MenuScenario::SetUp();
    if (HasFatalFailure()) return;
    Tap("Tab_GunSmith");
    Tick(40);  // the page has slid in and takes taps
  }

  /// Adds coins to the first-run kit's 300.
  static void GiveCoins(int coins) { game::GlobalMessageHub::OnPlayerGainCoin.Invoke(coins); }
  static int Coins() { return game::GlobalMessageHub::GetPlayerCoinCount.Invoke(); }
  /// Selects the gun and waits for its name to be written out.
  void Select(const char* gun) {
    Tap(std::string("GunButton_") + gun);
    Tick(30);
  }
  static bool DialogOpen() {
    const auto* panel =
        engine::GameObject::Find(kDialog)->GetComponent<game::OpConfirmPanel_Mainmenu>();
    return panel->IsOpen();
  }
  static const engine::CanvasGroup* Group(std::string_view path) {
    const engine::GameObject* object = FindPath(path);
    return object != nullptr ? object->GetComponent<engine::CanvasGroup>() : nullptr;
  }

  /// The gun's entry of the weapons file (an absent value, read as the fallbacks, if none).
  engine::JsonValue SavedGun(engine::JsonDocument& document, int weaponName) {
    EXPECT_TRUE(document.Load(m_Saves / "WeaponSaveData.json", "weapons"));
    const engine::JsonValue list = document.Root()["weaponInstanceSaveDatalist"];
    for (const engine::JsonValue& entry : list.Elements()) {
      if (entry.GetInt("weaponName", -1) == weaponName) return entry;
    }
    ADD_FAILURE() << "no saved entry for gun " << weaponName;
    return list["missing"];
  }
  /// The lines of the analytics log naming `event`.
  std::vector<std::string> Reported(std::string_view event) const {
    std::vector<std::string> lines;
    std::ifstream file(m_Saves / "analytics.jsonl");
    for (std::string line; std::getline(file, line);) {
      if (line.find("\"event\":\"" + std::string(event) + "\"") != std::string::npos) {
        lines.push_back(line);
      }
    }
    return lines;
  }
};

constexpr int kAdvertTicks = 20 * 60;  // a loaded, fully watched advert has closed
constexpr int kMp5 = 4;                // WeaponNameE in the save file
constexpr int kM1911 = 1;

TEST_F(GunSmithScenario, UnlockingTheMp5WithEnoughCoinsChargesOnceSavesAndReports) {
  GiveCoins(2000);
  Select("MP5");
  EXPECT_EQ(TextOf("GunDetail/GunName"), "MP5");
  EXPECT_EQ(TextOf("GunDetail/GearStat"), "未装备");
  EXPECT_EQ(TextOf("GunOpPanel/LockPanel/UnlockDetail"), "解锁需1500硬币");
  EXPECT_FLOAT_EQ(Group("GunOpPanel/LockPanel")->alpha, 1.f);
  EXPECT_FALSE(Group("GunOpPanel/PerkPanel")->blocksRaycasts);

  Tap("CoinUnlockButton");
  ASSERT_TRUE(DialogOpen());
  Tick(20);
  EXPECT_EQ(TextOf(kDialogTitle), "解锁武器");
  EXPECT_EQ(TextOf(kDialogText), "是否花费<sprite name=\"0\">1500解锁");
  EXPECT_EQ(Coins(), 2300);
  // A quick second tap lands while the dialog closes: one unlock, one charge.
  Tap("ConfirmButton");
  Tap("ConfirmButton");
  EXPECT_EQ(Coins(), 800);

  // The perks take taps at once; the lock panel fades out over half a second.
  EXPECT_TRUE(Group("GunOpPanel/PerkPanel")->blocksRaycasts);
  EXPECT_FALSE(Group("GunOpPanel/LockPanel")->blocksRaycasts);
  Tick(20);
  EXPECT_FLOAT_EQ(Group("GunOpPanel/PerkPanel")->alpha, 1.f);
  EXPECT_GT(Group("GunOpPanel/LockPanel")->alpha, 0.f);
  Tick(15);
  EXPECT_FLOAT_EQ(Group("GunOpPanel/LockPanel")->alpha, 0.f);

  engine::JsonDocument saved;
  EXPECT_TRUE(SavedGun(saved, kMp5).GetBool("isUnlock", false));
  const std::vector<std::string> unlocks = Reported("#weaponUnlock");
  ASSERT_EQ(unlocks.size(), 1u);
  EXPECT_NE(unlocks[0].find(R"("properties":{"#enumId":"MP5","#desc":"硬币解锁"})"),
            std::string::npos)
      << unlocks[0];
}

TEST_F(GunSmithScenario, TooFewCoinsShowTheMessageAndChargeNothing) {
  // The price itself is not enough: a purchase needs more coins than it costs.
  for (int extra : {0, 1200}) {
    SCOPED_TRACE(extra);
    GiveCoins(extra);
    const int before = Coins();
    Select("MP5");
    Tap("CoinUnlockButton");
    EXPECT_FALSE(DialogOpen());
    Tick(15);
    EXPECT_EQ(TextOf(kMessage), "硬币不足");
    EXPECT_EQ(Coins(), before);
    Tick(90);  // the message has gone
  }
  EXPECT_TRUE(Reported("#weaponUnlock").empty());
  engine::JsonDocument saved;
  EXPECT_FALSE(SavedGun(saved, kMp5).GetBool("isUnlock", true));
}

TEST_F(GunSmithScenario, APerkBoughtForTheGearedPistolGreysOutAndCannotBeBoughtAgain) {
  GiveCoins(1000);
  EXPECT_EQ(TextOf("GunDetail/GunName"), "M1911");  // the kit's gun, shown first
  EXPECT_EQ(TextOf("PerkGrid_0/PerkTitle"), "增加伤害10%");
  EXPECT_EQ(TextOf("PerkGrid_0/Price"), "400");
  EXPECT_EQ(TextOf("PerkGrid_0/Stats"), "未升级");

  Tap("PerkGrid_0");
  ASSERT_TRUE(DialogOpen());
  EXPECT_EQ(TextOf(kDialogTitle), "升级武器");
  EXPECT_EQ(TextOf(kDialogText), "是否花费<sprite name=\"0\">400升级");
  Tap("ConfirmButton");
  EXPECT_EQ(Coins(), 900);
  Tick(25);
  EXPECT_EQ(TextOf("PerkGrid_0/Stats"), "已升级");
  const auto* stats = FindPath("PerkGrid_0/Stats")->GetComponent<engine::Text>();
  EXPECT_EQ(stats->color, game::PerkGrid_MainMenu::kPerkedColor);
  EXPECT_EQ(TextOf("PerkGrid_1/Stats"), "未升级");

  // A bought perk takes no taps, and its handler ignores it too.
  Tap("PerkGrid_0");
  EXPECT_FALSE(DialogOpen());
  engine::GameObject::Find("GunOpPanel")->GetComponent<game::GunOpPanel>()->OnPerkBtnPressed(0);
  EXPECT_FALSE(DialogOpen());
  EXPECT_EQ(Coins(), 900);
  Tick(2);
  engine::JsonDocument saved;
  EXPECT_TRUE(SavedGun(saved, kM1911).GetBool("perk_EnhanceDamage", false));
  const std::vector<std::string> upgrades = Reported("#weaponUpgrade");
  ASSERT_EQ(upgrades.size(), 1u);
  EXPECT_NE(upgrades[0].find(R"({"#enumId":"M1911","#desc":"EnhanceDamage"})"), std::string::npos);
}

TEST_F(GunSmithScenario, AnUnlockedGunGearsIntoSlotTwoAndALockedOneIsRefused) {
  Select("AKM");
  Tap("GearSlot1Button");
  Tick(15);
  EXPECT_EQ(TextOf(kMessage), "武器未解锁");
  EXPECT_EQ(TextOf("GunDetail/GearStat"), "未装备");

  game::GlobalMessageHub::RequestUnlockWeaponByAd.Invoke(game::WeaponNameE::MP5);
  Select("MP5");
  Tap("GearSlot2Button");
  Tick(25);
  EXPECT_EQ(TextOf("GunDetail/GearStat"), "已装备于2");
  Select("M1911");
  EXPECT_EQ(TextOf("GunDetail/GearStat"), "已装备于1");
  engine::JsonDocument saved;
  EXPECT_EQ(SavedGun(saved, kMp5).GetInt("gearingStats", -1), 2);
}

TEST_F(GunSmithScenario, AnAdvertUnlocksTheGunOnlyWhenWatchedToTheEnd) {
  // The local advert service: skipped adverts close early, watched ones after their length.
  auto* service = dynamic_cast<game::LocalRewardedAds*>(game::RewardAdsSdk::Instance()->service());
  ASSERT_NE(service, nullptr);
  struct Case {
    const char* gun;
    bool watched;
    int weaponName;
  };
  for (const Case c : {Case{"AKM", false, 0}, Case{"FAMAS", true, 2}}) {
    SCOPED_TRACE(c.gun);
    service->SetOutcome(c.watched ? game::StubAdvertResult::Success : game::StubAdvertResult::Skip);
    Select(c.gun);
    Tap("AdUnlockButton");
    Tick(kAdvertTicks);
    if (!c.watched) {
      EXPECT_EQ(TextOf(kMessage), "广告没看完");
    }
    EXPECT_EQ(Group("GunOpPanel/PerkPanel")->blocksRaycasts, c.watched);
    EXPECT_EQ(Coins(), 300);
    Tick(90);
    engine::JsonDocument saved;
    EXPECT_EQ(SavedGun(saved, c.weaponName).GetBool("isUnlock", !c.watched), c.watched);
  }
  const std::vector<std::string> adverts = Reported("#watchAd");
  ASSERT_EQ(adverts.size(), 2u);
  EXPECT_NE(adverts[0].find(R"({"#success":false,"#desc":"武器解锁"})"), std::string::npos);
  EXPECT_NE(adverts[1].find(R"({"#success":true,"#desc":"武器解锁"})"), std::string::npos);
  const std::vector<std::string> unlocks = Reported("#weaponUnlock");
  ASSERT_EQ(unlocks.size(), 1u);
  EXPECT_NE(unlocks[0].find(R"({"#enumId":"FAMAS","#desc":"广告解锁"})"), std::string::npos);
}

TEST_F(GunSmithScenario, TheShowcaseLoadsEachModelOnceAndTurnsWithADrag) {
  const auto stand = [](const char* gun) {
    return FindPath(std::string("GunShowCase_mainMenu/RenderRoot/Rig/Turntable/Stand_") + gun);
  };
  ASSERT_NE(stand("M1911"), nullptr);
  EXPECT_TRUE(stand("M1911")->activeSelf());
  EXPECT_EQ(stand("M1911")->transform()->childCount(), 1);
  EXPECT_FALSE(stand("MP5")->activeSelf());
  EXPECT_EQ(stand("MP5")->transform()->childCount(), 0);  // not shown yet, not loaded

  for (const char* gun : {"MP5", "M1911", "MP5", "AKM", "MP5"}) Select(gun);
  EXPECT_TRUE(stand("MP5")->activeSelf());
  EXPECT_FALSE(stand("M1911")->activeSelf());
  EXPECT_FALSE(stand("AKM")->activeSelf());
  for (const char* gun : {"M1911", "MP5", "AKM"}) {
    EXPECT_EQ(stand(gun)->transform()->childCount(), 1) << gun;
  }

  const auto* showcase =
      engine::GameObject::Find("GunShowCase_mainMenu")->GetComponent<game::GunShowCase_mainMenu>();
  const float before = showcase->Yaw();
  // Dragging right turns the near side of the gun to the right.
  const glm::vec2 from = CentreOf("ShowcaseDragArea");
  Drag(from, from + glm::vec2(200.f, 0.f));
  const float turned = std::remainder(showcase->Yaw() - before, 360.f);
  EXPECT_NEAR(turned, -200.f * game::GunShowCase_mainMenu::kDragDegreesPerUnit, 15.f);

  // Behind the other pages' background the camera rests once the background has faded in.
  const engine::Camera* camera = showcase->showcaseCamera.Get();
  ASSERT_NE(camera, nullptr);
  EXPECT_TRUE(camera->enabled());
  Tap("Tab_Map");
  EXPECT_TRUE(PageShown("Page_Map"));
  Tick(10);
  EXPECT_TRUE(camera->enabled());  // still fading
  Tick(20);
  EXPECT_FALSE(camera->enabled());
  Tap("Tab_GunSmith");
  EXPECT_TRUE(camera->enabled());
}

TEST_F(GunSmithScenario, KeysWalkTheGunListAndTheDetailAndEnterPressesWhatIsFocused) {
  const auto* navigator =
      engine::GameObject::Find("MainMenuCanvas")->GetComponent<game::MenuFocusNavigator>();
  struct Step {
    const char* key;
    const char* focused;
    const char* message;  // on the message line afterwards, if any
  };
  // Across from a gun of the list lies the detail level with it, not the tabs above.
  constexpr Step kSteps[] = {
      {"Right", "Tab_Map", nullptr},         {"Down", "GunButton_M1911", nullptr},
      {"Down", "GunButton_MP5", nullptr},    {"Return", "GunButton_MP5", nullptr},
      {"Right", "GearSlot1Button", nullptr}, {"Return", "GearSlot1Button", "武器未解锁"},
      {"Down", "CoinUnlockButton", nullptr}, {"Return", "CoinUnlockButton", "硬币不足"},
  };
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.key);
    Key(step.key);
    Tick(30);
    ASSERT_NE(navigator->Focused(), nullptr);
    EXPECT_EQ(navigator->Focused()->name(), step.focused);
    if (step.message != nullptr) {
      EXPECT_EQ(TextOf(kMessage), step.message);
      Tick(90);
    }
  }
  EXPECT_EQ(TextOf("GunDetail/GunName"), "MP5");
  EXPECT_EQ(Coins(), 300);
}

}  // namespace
