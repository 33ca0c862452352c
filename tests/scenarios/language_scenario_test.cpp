// The interface's language chosen on the settings' 其他 page: every text of the menu's pages and
// of the raid's screen turns English at once, and Chinese again when it is chosen back.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/text.h"
#include "game/save/json_save_utils.h"
#include "game/save/save_records.h"
#include "support/menu_scenario.h"

namespace {

using testing_support::MenuScenario;

constexpr const char* kTabs[] = {"Tab_Map", "Tab_ItemStorage", "Tab_GunSmith", "Tab_Setting"};
constexpr std::string_view kOwnName = "中文";  // the way back is written in its own language

bool HasChinese(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 0xE3 && b <= 0xEF;  // lead bytes of CJK ideographs and full-width forms
  });
}

class LanguageScenario : public MenuScenario {
 protected:
  /// Every label of every loaded scene, shown or (with `hidden`) not.
  std::vector<engine::Text*> Labels(bool hidden) const {
    std::vector<engine::Text*> labels;
    engine::SceneManager& scenes = m_Engine->sceneManager();
    std::vector<engine::GameObject*> roots;
    for (int i = 0; i < scenes.sceneCount(); ++i) {
      scenes.GetSceneAt(i)->GetRootGameObjects(roots);
      for (engine::GameObject* root : roots) root->GetComponentsInChildren(labels, hidden);
    }
    return labels;
  }
  /// What every label shows, shown or hidden, sorted.
  std::vector<std::string> AllTexts() const {
    std::vector<std::string> texts;
    for (engine::Text* label : Labels(true)) {
      if (!label->text().empty()) texts.push_back(label->text());
    }
    std::sort(texts.begin(), texts.end());
    return texts;
  }
  /// Shown translations too big for their boxes even drawn at the smallest size.
  std::vector<std::string> SpillingTexts() const {
    std::vector<std::string> spilling;
    for (engine::Text* label : Labels(false)) {
      if (label->translationSpills()) spilling.push_back(label->text());
    }
    return spilling;
  }
  /// Labels still in Chinese, but for the language row's own name.
  std::vector<std::string> ChineseTexts() const {
    std::vector<std::string> chinese;
    for (std::string& text : AllTexts()) {
      if (HasChinese(text) && text != kOwnName) chinese.push_back(std::move(text));
    }
    return chinese;
  }
  static bool Shows(const std::vector<std::string>& texts, std::string_view text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  void OpenTab(const char* tab) {
    Tap(tab);
    Tick(40);  // past the page's slide and its reveals
  }
  void ChooseOnOtherPage(const char* button) {
    Tap("SettingTab_Other");
    Tick(2);
    Tap(button);
    Tick(2);
  }
};

TEST_F(LanguageScenario, EnglishReachesEveryTextOfTheMenuAndTheRaidAndChineseComesBack) {
  for (const char* tab : kTabs) OpenTab(tab);  // every page built, the settings open
  const std::vector<std::string> chinese = AllTexts();
  EXPECT_TRUE(Shows(chinese, "废弃工厂"));

  ChooseOnOtherPage("EnglishButton");
  EXPECT_TRUE(ChineseTexts().empty()) << "at once, on the open page: " << ChineseTexts().front();
  for (const char* tab : kTabs) {
    SCOPED_TRACE(tab);
    OpenTab(tab);
    const std::vector<std::string> left = ChineseTexts();
    EXPECT_TRUE(left.empty()) << left.size() << " Chinese text(s), the first: " << left.front();
    EXPECT_TRUE(SpillingTexts().empty()) << "too big for its box: " << SpillingTexts().front();
  }
  OpenTab("Tab_Map");
  EXPECT_TRUE(Shows(AllTexts(), "Abandoned Factory"));
  EXPECT_TRUE(Shows(AllTexts(), "Settings"));
  Tick(90);  // the settings are written a second after the change
  EXPECT_EQ(game::JsonSaveUtils::LoadJson<game::PlayerSettingSaveData>("playerSettingSaveData.json")
                .language,
            "en");

  OpenTab("Tab_Setting");
  ChooseOnOtherPage("ChineseButton");
  EXPECT_EQ(AllTexts(), chinese) << "every text as it was before English";

  // English again, into a raid: the HUD, the first notice and the pause screen.
  OpenTab("Tab_Setting");
  ChooseOnOtherPage("EnglishButton");
  OpenTab("Tab_Map");
  Tap("MapButton_0");
  RunTransition();
  ASSERT_NE(m_Engine->sceneManager().GetSceneByName("Level_01"), nullptr);
  Tick(240);
  EXPECT_TRUE(Shows(AllTexts(), "Objective"));
  const std::vector<std::string> raid = ChineseTexts();
  EXPECT_TRUE(raid.empty()) << raid.size() << " Chinese text(s), the first: " << raid.front();
  EXPECT_TRUE(SpillingTexts().empty()) << "too big for its box: " << SpillingTexts().front();
  Key("Escape");
  Tick(30);
  EXPECT_TRUE(Shows(AllTexts(), "Paused"));
  EXPECT_TRUE(ChineseTexts().empty()) << ChineseTexts().front();

  // Back to Chinese from the pause screen's settings: the HUD under it follows at once.
  ChooseOnOtherPage("ChineseButton");
  const std::vector<std::string> back = AllTexts();
  EXPECT_TRUE(Shows(back, "暂停"));
  EXPECT_TRUE(Shows(back, "任务目标"));
  EXPECT_FALSE(Shows(back, "Objective"));
}

}  // namespace
