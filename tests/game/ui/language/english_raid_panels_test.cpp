// The raid's panels in English as their events bring them up: no Chinese left and no text too
// big for its box, even drawn at the smallest size.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/time.h"
#include "engine/input/screen_mapping.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/ui/text.h"
#include "engine/ui/text_translator.h"
#include "game/core/hubs/ui_message_hub_ingame.h"
#include "game/raid/item_pickable.h"
#include "game/raid/raid_controls_layout.h"
#include "game/raid/raid_scene.h"
#include "game/ui/language/string_table_file.h"

namespace {

using Ui = game::UIMessageHub_Ingame;

// Builds the raid canvas with the English table switched on and lets a test raise its panels
// through hub events. The translator, time scale and screen mapping are process-wide, so the
// destructor puts them back even after a failed assertion; otherwise later tests would run
// translated or frozen.
class EnglishRaidPanels : public testing::Test {
 protected:
  EnglishRaidPanels() {
    game::StringTableFile english = game::StringTableFile::Load(
        EXFIL_SOURCE_DATA_DIR "/strings/en.json", "data/strings/en.json");
    // The table is installed and enabled before the canvas is built, so the labels get their first
    // texts with translation already on.
    engine::TextTranslator::Install(std::move(english.table));
    engine::TextTranslator::SetEnabled(true);
    layout = game::RaidControlsLayout::Load(EXFIL_SOURCE_DATA_DIR "/ui/raid_controls.json");
    game::RaidScene::BuildRaidCanvas(layout);
  }
  ~EnglishRaidPanels() override {
    engine::TextTranslator::SetEnabled(false);
    engine::TextTranslator::Install({});
    engine::Time::SetTimeScale(1.f);
    engine::ScreenMapping::Reset();
  }
  void Run(float seconds) {
    // Counts whole frames at 60 a second plus one, since the cast drops any fraction: 0.5 seconds
    // gives 31 ticks. It counts ticks and not game time, so it also moves on while the time scale
    // is zero.
    for (int i = 0; i < static_cast<int>(seconds * 60.f) + 1; ++i) engine.Tick();
  }
  static std::vector<engine::Text*> ShownLabels() {
    std::vector<engine::Text*> labels;
    for (const char* root : {"MissionInfoPanel", "KillBountyPanel", "RetreatCanvas",
                             "SettlementCanvas", "PickableItemInfo"}) {
      const engine::GameObject* object = engine::GameObject::Find(root);
      // A root that is not found fails the test by name, and the loop still gathers the others.
      // Without this check a renamed panel would drop out of every later inspection unnoticed.
      EXPECT_NE(object, nullptr) << root;
      if (object != nullptr) object->GetComponentsInChildren(labels, false);
    }
    return labels;
  }
  /// Whether a shown label starts with `text` (a reveal may still be typing the rest).
  static bool Shows(std::string_view text) {
    // The labels are gathered afresh on each call, because the events between checks change which
    // ones are active.
    const std::vector<engine::Text*> labels = ShownLabels();
    return std::any_of(labels.begin(), labels.end(),
                       [text](engine::Text* label) { return label->text().starts_with(text); });
  }
  /// Problems of the shown labels: Chinese left, or a translation that spills.
  std::vector<std::string> Problems() const {
    const std::vector<engine::Text*> labels = ShownLabels();
    std::vector<std::string> problems;
    for (engine::Text* label : labels) {
      const std::string& text = label->text();
      // Looks at UTF-8 lead bytes: Chinese characters and full-width forms start with E3 to EF,
      // accented Latin letters and marks such as the ellipsis start lower, and continuation bytes
      // stop at BF. The cast matters where char is signed, as such a byte would otherwise be
      // negative and fail the first comparison.
      const bool chinese = std::any_of(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0xE3 && static_cast<unsigned char>(c) <= 0xEF;
      });
      if (chinese) problems.push_back("Chinese: " + text);
      if (label->translationSpills()) problems.push_back("too big: " + text);
    }
    return problems;
  }
  void ExpectClean(std::string_view when) {
    SCOPED_TRACE(when);
    const std::vector<std::string> problems = Problems();
    // The message is only built when the expectation fails, which is when the list has an entry,
    // so front() is not called on an empty vector.
    EXPECT_TRUE(problems.empty()) << problems.size() << ", the first: " << problems.front();
  }

  engine::Engine engine;
  game::RaidControlsLayout layout;
};

// Raises the panels one event after another on a single canvas. Each ExpectClean inspects all five
// roots, so text left up by an earlier step is checked again along with the new one.
TEST_F(EnglishRaidPanels, EveryPanelReadsInEnglishAndFitsItsBox) {
  Run(0.5f);
  ExpectClean("the HUD at rest");
  auto* pickable = engine::GameObject::Create("Rounds")->AddComponent<game::ItemPickable>();
  pickable->itemType = game::ItemTypeE::Ammo;
  for (game::PickStateE state :
       {game::PickStateE::WeaponAllGreen, game::PickStateE::MissionObjAllGreen,
        game::PickStateE::WeaponRepeating, game::PickStateE::ItemOverWeight,
        game::PickStateE::MissionObjCracking, game::PickStateE::MissionObjCracked}) {
    Ui::RefreshSightPickUI.Invoke(state, pickable);
    Run(0.3f);
    ExpectClean("the pick panel");
  }
  // MissionObjCracked is the last state in the loop, so its text is still on the panel here.
  EXPECT_TRUE(Shows("<color=#FF5858>Already hacked</color>"));
  Ui::RefreshSightPickUI.Invoke(game::PickStateE::SeeNothing, nullptr);
  Ui::OnCrackStart.Invoke(4.f);
  Ui::OnCrackProcessing.Invoke(1.5f);
  Run(0.5f);
  ExpectClean("cracking");
  Ui::OnCrackProcessStop.Invoke();
  Run(0.5f);
  ExpectClean("a crack interrupted");
  Ui::PerformKillBountyText.Invoke(30);
  Run(0.3f);
  ExpectClean("a kill bounty");
  Ui::PerformCrackBounty.Invoke(300);
  Run(0.3f);
  ExpectClean("a crack bounty");
  Ui::OpenRetreatCanvas.Invoke();
  Run(0.4f);
  ExpectClean("the retreat button");
  Ui::OnRetreatStart.Invoke(10.f);
  Ui::OnRetreatProcessing.Invoke(4.f);
  Run(0.6f);
  ExpectClean("retreating");
  Ui::OnRetreatStop.Invoke();
  Run(0.4f);
  ExpectClean("a retreat stopped");
  EXPECT_TRUE(Shows("<color=#FF5858>Extr"));
  // The settlement has to appear and finish its texts with game time stopped. Run(3.f) still gives
  // 181 ticks, and the destructor restores the scale.
  engine::Time::SetTimeScale(0.f);
  // The first two amounts add up to the third, 120 + 600 = 720, which is the total looked for
  // below.
  Ui::OpenSettlementCanvas.Invoke(120, 600, 720);
  Run(3.f);
  ExpectClean("the settlement");
  EXPECT_TRUE(Shows("Mission complete"));
  EXPECT_TRUE(Shows("Total bounty 720"));
}

}  // namespace
