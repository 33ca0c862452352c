/*
 * Follows a player's own touch layout from the shipped defaults through edits, mirroring, JSON
 * text and a file on disk to the controls a raid uses. A PlayerControlsLayout holds place, scale
 * and opacity per control, and ApplyTo lays them over a RaidControlsLayout and returns the result.
 * Input that cannot be accepted must give the shipped layout and an error naming the spot. The
 * file tests send DataFolder to a temporary folder of their own.
 */
#include "game/raid/player_controls_layout.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/base/data_folder.h"
#include "support/log_capture.h"

namespace {

using game::PlayerControlsLayout;
using game::RaidControlsLayout;

// Loaded on the first call and shared by the tests after that. It can serve as the yardstick
// because it is const and ApplyTo returns a new layout instead of changing it.
const RaidControlsLayout& Shipped() {
  static const RaidControlsLayout layout =
      RaidControlsLayout::Load(EXFIL_SOURCE_DATA_DIR "/ui/raid_controls.json");
  return layout;
}

// Binary mode keeps the bytes as they are, so files can be compared exactly. A file that does not
// exist reads as an empty string.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(PlayerControlsLayout, TheDefaultIsTheShippedLayoutAndEditsReachTheRaidsLayout) {
  PlayerControlsLayout layout = PlayerControlsLayout::Default(Shipped());
  // Sticks come first in controls and buttons after them, an order the index 3 + 1 in a later test
  // relies on.
  ASSERT_EQ(layout.controls.size(), Shipped().sticks.size() + Shipped().buttons.size());
  const RaidControlsLayout same = layout.ApplyTo(Shipped());
  for (std::size_t i = 0; i < same.buttons.size(); ++i) {
    EXPECT_EQ(same.buttons[i].center, Shipped().buttons[i].center);
    EXPECT_FLOAT_EQ(same.buttons[i].diameter, Shipped().buttons[i].diameter);
  }
  EXPECT_FALSE(layout.Find("ViewPad")->movable) << "the look pad draws nothing to drag";
  ASSERT_TRUE(layout.Find("MoveStick")->movable);

  // A reference into the layout, so the assignments below edit the layout itself and not a copy.
  game::PlayerControlPlacement& jump = *layout.Find("JumpButton");
  jump.center = {1500.f, 600.f};
  jump.scale = 1.5f;
  jump.opacity = 0.4f;
  game::PlayerControlPlacement& fire = *layout.Find("FireStick");
  fire.center = {1200.f, 400.f};
  fire.scale = 0.5f;
  const RaidControlsLayout edited = layout.ApplyTo(Shipped());
  const auto& button = edited.buttons[1];
  // Checks that index 1 really is the jump button, so a change in the shipped order stops the test
  // here and does not compare the wrong control.
  ASSERT_EQ(button.type, game::ButtonType::Jump);
  EXPECT_EQ(button.center, glm::vec2(1500.f, 600.f));
  // The scale multiplies the shipped size and does not replace it: a diameter of 100 would become
  // 150.
  EXPECT_FLOAT_EQ(button.diameter, Shipped().buttons[1].diameter * 1.5f);
  EXPECT_FLOAT_EQ(button.opacity, 0.4f);
  const auto& stick = edited.sticks[2];
  ASSERT_EQ(stick.type, game::StickType::Fire);
  EXPECT_EQ(stick.center, glm::vec2(1200.f, 400.f));
  EXPECT_EQ(stick.size, Shipped().sticks[2].size * 0.5f);
  // The travel shrinks together with the picture. If only the size were halved, the thumb would
  // have to move far outside the stick to reach full deflection.
  EXPECT_FLOAT_EQ(stick.maxLength, Shipped().sticks[2].maxLength * 0.5f);
}

TEST(PlayerControlsLayout, AFlipMirrorsEveryControlAndASecondFlipUndoesIt) {
  PlayerControlsLayout layout = PlayerControlsLayout::Default(Shipped());
  const PlayerControlsLayout before = layout;
  layout.Mirror();
  EXPECT_TRUE(layout.leftHanded);
  const RaidControlsLayout flipped = layout.ApplyTo(Shipped());
  for (std::size_t i = 0; i < flipped.buttons.size(); ++i) {
    // The screen is 1920 units wide, so x becomes 1920 - x: 1500 turns into 420. Height stays as
    // it was.
    EXPECT_FLOAT_EQ(flipped.buttons[i].center.x, 1920.f - Shipped().buttons[i].center.x) << i;
    EXPECT_FLOAT_EQ(flipped.buttons[i].center.y, Shipped().buttons[i].center.y) << i;
  }
  for (std::size_t i = 0; i < flipped.sticks.size(); ++i) {
    const auto& stick = flipped.sticks[i];
    const auto& shipped = Shipped().sticks[i];
    if (shipped.stretched) {
      // Mirroring swaps the two edges as well as their values: an area from 0.4 to 1 becomes 0 to
      // 0.6. Without the swap the left edge would end up to the right of the right one.
      EXPECT_FLOAT_EQ(stick.anchorMin.x, 1.f - shipped.anchorMax.x) << i;
      EXPECT_FLOAT_EQ(stick.anchorMax.x, 1.f - shipped.anchorMin.x) << i;
    } else {
      EXPECT_FLOAT_EQ(stick.center.x, 1920.f - shipped.center.x) << i;
    }
    // The base of a stick is a second point and must be mirrored along with the centre.
    if (shipped.hasBase) {
      EXPECT_FLOAT_EQ(stick.base.x, 1920.f - shipped.base.x) << i;
    }
  }
  layout.Mirror();
  EXPECT_FALSE(layout.leftHanded);
  // Subtracting twice in floats may miss the starting value by a rounding error, hence a tolerance
  // here instead of equality.
  for (std::size_t i = 0; i < layout.controls.size(); ++i) {
    EXPECT_NEAR(layout.controls[i].center.x, before.controls[i].center.x, 1e-3f) << i;
    EXPECT_NEAR(layout.controls[i].anchorMin.x, before.controls[i].anchorMin.x, 1e-6f) << i;
  }
}

TEST(PlayerControlsLayout, TheSavedTextReadsBackAsTheSameLayout) {
  PlayerControlsLayout layout = PlayerControlsLayout::Default(Shipped());
  layout.Mirror();
  layout.Find("AimButton")->scale = 1.25f;
  layout.Find("AimButton")->opacity = 0.35f;
  // 1700.1 and 300.3 have no exact binary form. The exact comparisons below pass only if the text
  // carries enough digits to give back the very same floats.
  layout.Find("MoveStick")->center = {1700.1f, 300.3f};
  const PlayerControlsLayout::ReadResult read =
      PlayerControlsLayout::Parse(layout.ToJsonText(), Shipped());
  ASSERT_TRUE(read.custom);
  ASSERT_FALSE(read.broken);
  EXPECT_TRUE(read.layout.leftHanded);
  ASSERT_EQ(read.layout.controls.size(), layout.controls.size());
  for (std::size_t i = 0; i < layout.controls.size(); ++i) {
    const auto& a = layout.controls[i];
    const auto& b = read.layout.controls[i];
    // A control that cannot be moved, such as the look pad, is placed by its area, which the
    // anchor checks below cover; its centre is left out.
    if (a.movable) {
      EXPECT_EQ(a.center, b.center) << a.name;
    }
    EXPECT_EQ(a.scale, b.scale) << a.name;
    EXPECT_EQ(a.opacity, b.opacity) << a.name;
    EXPECT_EQ(a.anchorMin, b.anchorMin) << a.name;
    EXPECT_EQ(a.anchorMax, b.anchorMax) << a.name;
  }
  // A file from before a control existed keeps that control where it ships.
  const auto older = PlayerControlsLayout::Parse(
      R"({"version":1,"controls":{"JumpButton":{"center":[900,500]}}})", Shipped());
  ASSERT_TRUE(older.custom);
  // Three sticks come before the buttons, so 3 + 1 is button 1, the jump button.
  EXPECT_EQ(older.layout.controls[3 + 1].center, glm::vec2(900.f, 500.f));
  EXPECT_EQ(older.layout.Find("AimButton")->center, Shipped().buttons[3].center);
}

TEST(PlayerControlsLayout, ABrokenOrHostileFileGivesTheShippedLayoutAndSaysWhere) {
  struct Case {
    const char* what;
    std::string text;
    const char* named;  // what the message must point at
  };
  // 1e999 is beyond even a double, so the text fails to parse and no key can be named. 3e38 still
  // fits a float, whose largest value is about 3.4e38, so it gets as far as the check that names
  // center[0]. The last case is one byte over the size limit.
  const Case cases[] = {
      {"not JSON", "{\"version\":1,\"controls\":{", "touch_layout.json"},
      {"not an object", "[1,2,3]", "touch_layout.json"},
      {"another version", R"({"version":2,"controls":{}})", "version"},
      {"no version", R"({"controls":{}})", "version"},
      {"a number past any float", R"({"version":1,"controls":{"JumpButton":{"center":[1e999,5]}}})",
       "does not parse"},
      {"a huge number", R"({"version":1,"controls":{"JumpButton":{"center":[3e38,5]}}})",
       "controls.JumpButton.center[0]"},
      {"a negative scale", R"({"version":1,"controls":{"AimButton":{"scale":-3}}})",
       "controls.AimButton.scale"},
      {"an invisible control", R"({"version":1,"controls":{"AimButton":{"opacity":0}}})",
       "controls.AimButton.opacity"},
      {"a control off the screen",
       R"({"version":1,"controls":{"JumpButton":{"center":[1910,1075]}}})",
       "controls.JumpButton.center"},
      {"a name no control has", R"({"version":1,"controls":{"NukeButton":{"center":[5,5]}}})",
       "controls.NukeButton"},
      {"an area turned inside out",
       R"({"version":1,"controls":{"ViewPad":{"area":[0.9,0,0.1,1]}}})", "controls.ViewPad.area"},
      {"a centre of three numbers", R"({"version":1,"controls":{"AimButton":{"center":[1,2,3]}}})",
       "controls.AimButton.center"},
      {"a file past any size", std::string(PlayerControlsLayout::kMaxFileBytes + 1, ' '),
       "larger than any layout"},
  };
  const PlayerControlsLayout shipped = PlayerControlsLayout::Default(Shipped());
  for (const Case& c : cases) {
    // Captured anew for each case, so an earlier error cannot stand in for one that is missing.
    testing_support::LogCapture log;
    const PlayerControlsLayout::ReadResult read = PlayerControlsLayout::Parse(c.text, Shipped());
    // The two flags are separate: a refused file is broken and not custom, an accepted one custom
    // and not broken, and with no file at all custom stays false.
    EXPECT_TRUE(read.broken) << c.what;
    EXPECT_FALSE(read.custom) << c.what;
    EXPECT_FALSE(read.layout.leftHanded) << c.what;
    // One bad entry rejects the file as a whole; no control keeps a value from it.
    for (std::size_t i = 0; i < shipped.controls.size(); ++i) {
      EXPECT_EQ(read.layout.controls[i].center, shipped.controls[i].center) << c.what;
      EXPECT_EQ(read.layout.controls[i].scale, 1.f) << c.what;
    }
    EXPECT_TRUE(log.HasLineWith(engine::LogLevel::Error, {"touch_layout.json", c.named}))
        << c.what << ": " << (log.Lines().empty() ? "" : log.Lines().front().text);
    EXPECT_TRUE(log.HasLineWith(engine::LogLevel::Error, {"the shipped layout"})) << c.what;
  }
}

class PlayerControlsLayoutFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name go into the folder name, so tests running side by side do
    // not share files.
    m_Folder = std::filesystem::temp_directory_path() /
               ("exfil_touch_layout_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run with the same id may have left. A folder that does not exist
    // is no error for remove_all.
    std::filesystem::remove_all(m_Folder);
    std::filesystem::create_directories(m_Folder);
    engine::DataFolder::SetOverride(m_Folder);
  }
  void TearDown() override {
    // Both settings belong to DataFolder and not to this fixture, so they would carry over into
    // the next test. Resetting them here also covers a test that an ASSERT ends early.
    engine::DataFolder::SetFaultInjectorForTesting({});
    engine::DataFolder::SetOverride({});
    std::filesystem::remove_all(m_Folder);
  }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(m_Folder / name, std::ios::binary) << text;
  }

  std::filesystem::path m_Folder;
};

TEST_F(PlayerControlsLayoutFile, ASavedLayoutLoadsBackAndARefusedOneSurvivesTheNextSave) {
  EXPECT_FALSE(PlayerControlsLayout::Load(Shipped()).custom) << "no file: the shipped layout";
  PlayerControlsLayout layout = PlayerControlsLayout::Default(Shipped());
  layout.Find("ReloadButton")->center = {960.f, 540.f};
  ASSERT_TRUE(PlayerControlsLayout::Save(layout));
  PlayerControlsLayout::ReadResult read = PlayerControlsLayout::Load(Shipped());
  ASSERT_TRUE(read.custom);
  EXPECT_EQ(read.layout.Find("ReloadButton")->center, glm::vec2(960.f, 540.f));

  // A file the game refuses stays until the player saves over it, and then is kept aside.
  const std::string hostile = R"({"version":1,"controls":{"JumpButton":{"scale":1e38}}})";
  Write("touch_layout.json", hostile);
  // A neighbour in the same folder, there to show that saving the layout leaves other files alone.
  Write("playerSettingSaveData.json", "{\"audioToggle\":true}");
  testing_support::LogCapture log;
  read = PlayerControlsLayout::Load(Shipped());
  EXPECT_TRUE(read.broken);
  // Loading only reads: even a file it refuses is left byte for byte as it was.
  EXPECT_EQ(ReadFile(m_Folder / "touch_layout.json"), hostile);
  // The save first moves the refused text to touch_layout.json.corrupt-1 and then writes the new
  // layout under the usual name, so the player's old file can still be recovered.
  ASSERT_TRUE(PlayerControlsLayout::Save(read.layout));
  EXPECT_EQ(ReadFile(m_Folder / "touch_layout.json.corrupt-1"), hostile);
  EXPECT_TRUE(PlayerControlsLayout::Load(Shipped()).custom);
  EXPECT_EQ(ReadFile(m_Folder / "playerSettingSaveData.json"), "{\"audioToggle\":true}");

  // With the file gone, its backup stands in for it.
  std::filesystem::remove(m_Folder / "touch_layout.json");
  // The backup holds the edited reload button, while the file just removed held the shipped
  // layout. Finding 960, 540 below therefore proves that the backup was read.
  Write("touch_layout.json.bak", layout.ToJsonText());
  read = PlayerControlsLayout::Load(Shipped());
  ASSERT_TRUE(read.custom);
  EXPECT_EQ(read.layout.Find("ReloadButton")->center, glm::vec2(960.f, 540.f));
}

TEST_F(PlayerControlsLayoutFile, AFileThatCannotBeReadIsNeverWrittenOver) {
  const std::string text = PlayerControlsLayout::Default(Shipped()).ToJsonText();
  Write("touch_layout.json", text);
  // Fails only reads of the layout file, with a permission error; a result of 0 lets any other
  // operation go ahead.
  engine::DataFolder::SetFaultInjectorForTesting(
      [](engine::DataFolder::FileOp op, const std::filesystem::path& path) {
        return op == engine::DataFolder::FileOp::Read && path.filename() == "touch_layout.json"
                   ? EACCES
                   : 0;
      });
  testing_support::LogCapture log;
  const PlayerControlsLayout::ReadResult read = PlayerControlsLayout::Load(Shipped());
  EXPECT_TRUE(read.broken);
  // Unlike a file that was read and refused, one that cannot be read may hold a good layout, so
  // the save gives up and reports it instead of replacing the file.
  EXPECT_FALSE(PlayerControlsLayout::Save(read.layout));
  EXPECT_TRUE(log.HasLineWith(engine::LogLevel::Error, {"touch_layout.json", "not saved"}));
  engine::DataFolder::SetFaultInjectorForTesting({});
  EXPECT_EQ(ReadFile(m_Folder / "touch_layout.json"), text);
}

}  // namespace
