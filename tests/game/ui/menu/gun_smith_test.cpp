// The gunsmith page without the rest of the game: gun definitions come from a small fake, and
// no save-data manager answers, so every gun reads as locked.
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
#include "engine/ui/text.h"
#include "game/core/hub_subscriptions.h"
#include "game/core/hubs/item_operation_message_hub.h"
#include "game/core/hubs/ui_message_hub_main_menu.h"
#include "game/items/weapon_data_so.h"
#include "game/ui/menu/gun_smith_tab_content_main_menu.h"
#include "game/ui/menu/main_menu_scene.h"
#include "game/ui/menu/tab_toggle_group_main_menu.h"
#include "support/log_capture.h"

namespace {

using game::WeaponNameE;

// The guns the fake hub answers report. It is a global because those answers are plain functions
// without access to the fixture. The pointers are not owned: m_Guns holds the objects, so TearDown
// empties this list before they are destroyed.
std::vector<const game::WeaponDataSO*> g_Defined;
const std::vector<const game::WeaponDataSO*>* AllGuns() {
  // Gives out the live list, so a test that removes a gun before building the menu changes what
  // the page is told.
  return &g_Defined;
}
const game::WeaponDataSO* GunNamed(WeaponNameE name) {
  for (const game::WeaponDataSO* gun : g_Defined) {
    if (gun->weaponName == name) return gun;
  }
  // Null stands for a gun without a definition, the case the order list test provokes.
  return nullptr;
}

// Defines every gun in kWeaponNames at a price of 1500, answers the page's data requests from that
// list and builds the real menu. A test may change g_Defined between SetUp and BuildMenu to shape
// what the page finds.
class GunSmithPage : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ScreenMapping::Reset();
    m_Engine = std::make_unique<engine::Engine>();
    m_Input = std::make_unique<engine::InputSystem>(*m_Engine);
    for (const auto& [name, id] : game::kWeaponNames) {
      auto gun = std::make_unique<game::WeaponDataSO>();
      gun->weaponName = name;
      gun->id = std::string(id);
      gun->unlockPrice = 1500;
      g_Defined.push_back(gun.get());
      m_Guns.push_back(std::move(gun));
    }
    // Registered before any menu exists, so the page gets its answers from the moment it first
    // shows.
    m_Hubs.Answer(game::ItemOperationMessageHub::RequestAllWeaponData, &AllGuns);
    m_Hubs.Answer(game::ItemOperationMessageHub::RequestWeaponDataByWeaponName, &GunNamed);
  }
  void TearDown() override {
    m_Hubs.Clear();
    m_Input.reset();
    m_Engine.reset();
    g_Defined.clear();
    engine::ScreenMapping::Reset();
  }

  /// The menu opened on the gunsmith page; `order` replaces the page's gun order before the
  /// page first shows.
  game::GunSmithTabContent_MainMenu* BuildMenu(const std::vector<WeaponNameE>* order = nullptr) {
    engine::GameObject* root = engine::GameObject::Create("MainMenuCanvas");
    root->SetActive(false);
    EXPECT_TRUE(game::MainMenuScene::BuildMenuCanvas(*root, game::ContentTabE::GunSmith));
    // Found from the root: an inactive tree is not searched by name.
    engine::Transform* list = root->transform()->Find("SafeArea/Pages/Page_GunSmith/Content/GunList");
    EXPECT_NE(list, nullptr);
    // An ASSERT cannot be used in a function that returns a value, so a missing list is recorded
    // as a failure above and null is returned for the caller to check.
    if (list == nullptr) return nullptr;
    auto* page = list->gameObject()->GetComponent<game::GunSmithTabContent_MainMenu>();
    // Has to happen while the root is still inactive, since the page sets up its buttons from this
    // list when it comes on.
    if (order != nullptr) page->orderList = *order;
    root->SetActive(true);
    // Sixty ticks let the page start and its opening animations run before a test looks at it.
    Tick(60);
    return page;
  }
  void Tick(int frames) {
    for (int i = 0; i < frames; ++i) m_Engine->Tick();
  }
  static std::string TextOf(std::string_view path) {
    // Only the first part of the path is looked up by name in the scene; the rest is found below
    // it. "GunOpPanel/LockPanel/UnlockDetail" finds GunOpPanel, then "LockPanel/UnlockDetail"
    // under it. The path therefore needs a slash.
    const std::size_t slash = path.find('/');
    const engine::GameObject* root = engine::GameObject::Find(path.substr(0, slash));
    const engine::Transform* node =
        root != nullptr ? root->transform()->Find(path.substr(slash + 1)) : nullptr;
    const auto* text = node != nullptr ? node->gameObject()->GetComponent<engine::Text>() : nullptr;
    // A missing object or label gives a readable mismatch in the expectation instead of a null
    // access.
    return text != nullptr ? text->text() : "<none>";
  }

  std::unique_ptr<engine::Engine> m_Engine;
  std::unique_ptr<engine::InputSystem> m_Input;
  // Owns the definitions that g_Defined points to.
  std::vector<std::unique_ptr<game::WeaponDataSO>> m_Guns;
  game::HubSubscriptions m_Hubs;
};

TEST_F(GunSmithPage, AnOrderListLongerThanTheButtonsOrNamingAnUndefinedGunIsReportedAndSkipped) {
  // Opened before the menu is built, because the page reports its order list while it starts.
  testing_support::LogCapture log;
  // Six guns for five buttons, and the AKM without a definition.
  std::erase_if(g_Defined,
                [](const game::WeaponDataSO* gun) { return gun->weaponName == WeaponNameE::AKM; });
  // The AKM at index 1 has no definition and the M1A at index 5 has no button. M1911 and MP5
  // appear twice on purpose: a repeated gun is no fault and gets a button each time.
  const std::vector<WeaponNameE> order{WeaponNameE::M1911, WeaponNameE::AKM, WeaponNameE::MP5,
                                       WeaponNameE::M1911, WeaponNameE::MP5, WeaponNameE::M1A};
  game::GunSmithTabContent_MainMenu* page = BuildMenu(&order);
  ASSERT_NE(page, nullptr);
  int reported = 0;
  for (const auto& line : log.Lines()) {
    const bool longer = line.text.find("orderList has 6 guns for 5 buttons") != std::string::npos;
    const bool undefined =
        line.text.find("orderList[1] AKM has no weapon definition") != std::string::npos;
    // Adds one for each matching line, and only at error level, so a report downgraded to a
    // warning would leave the count short of two.
    reported += (longer || undefined) && line.level == engine::LogLevel::Error;
  }
  EXPECT_EQ(reported, 2);
  // Five buttons less the one for the AKM.
  ASSERT_EQ(page->btnWeaponNameDict.size(), 4u);
  // A skipped gun does not shift the later ones: index 2 of the order still belongs to button 2.
  EXPECT_EQ(page->GunOf(page->toggleButtonList[2]), WeaponNameE::MP5);
  // The skipped button is put away rather than offering a gun that is not there, and a press
  // on it selects nothing.
  game::TabToggleButton_MainMenu* skipped = page->toggleButtonList[1].Get();
  EXPECT_FALSE(skipped->gameObject()->activeSelf());
  page->ReceiveToggleButtonDown(skipped);
  // The selection stays on the first button, so the detail still names the M1911.
  EXPECT_EQ(page->curActiveBtn, page->toggleButtonList[0]);
  EXPECT_EQ(TextOf("GunDetail/GunName"), "M1911");
}

TEST_F(GunSmithPage, AMenuOpenedOnTheGunsmithHidesItsBackgroundForTheShowcase) {
  BuildMenu();
  const auto* background =
      engine::GameObject::Find("MenuBackGround")->GetComponent<engine::CanvasGroup>();
  EXPECT_FLOAT_EQ(background->alpha, 0.f);
}

TEST_F(GunSmithPage, SelectingGunsRefreshesTheDetailAndTheShowcaseOnlyOnAChange) {
  game::GunSmithTabContent_MainMenu* page = BuildMenu();
  ASSERT_NE(page, nullptr);
  // Listening starts after the menu is up, so a gun announced while it opened is not counted and
  // the list holds only what the presses below cause.
  std::vector<WeaponNameE> shown;
  game::HubSubscriptions listen;
  listen.Listen(game::UIMessageHub_MainMenu::RequestShowTheGun,
                [&shown](WeaponNameE g) { shown.push_back(g); });
  game::TabToggleButton_MainMenu* mp5 = page->toggleButtonList[1].Get();
  page->ReceiveToggleButtonDown(mp5);
  page->ReceiveToggleButtonDown(mp5);  // the same button again: nothing
  Tick(30);
  EXPECT_EQ(shown, std::vector<WeaponNameE>{WeaponNameE::MP5});
  EXPECT_EQ(TextOf("GunDetail/GunName"), "MP5");
  // The price comes from the 1500 given to every gun in SetUp, and the lock text shows because no
  // save data marks the MP5 as unlocked.
  EXPECT_EQ(TextOf("GunOpPanel/LockPanel/UnlockDetail"), "解锁需1500硬币");
  // An unlock of a gun that is not selected leaves the panel as it is.
  const auto* lock = engine::GameObject::Find("LockPanel")->GetComponent<engine::CanvasGroup>();
  game::UIMessageHub_MainMenu::OnWeaponUnlock.Invoke(WeaponNameE::M1911);
  // Forty ticks leave time for a fade to show, so a panel that wrongly reacted would no longer be
  // at full opacity.
  Tick(40);
  EXPECT_FLOAT_EQ(lock->alpha, 1.f);
  EXPECT_TRUE(lock->blocksRaycasts);
}

}  // namespace
