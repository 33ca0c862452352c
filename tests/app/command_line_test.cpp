/*
 * Pins down how an argument list becomes either a filled Options or a one-line error. The tests go
 * from accepted flags and defaults, through the choice of what the game starts with, to the limits
 * of numeric values and the wording of refusals. No game is started: the calls are the parser and
 * the help text, and a result without options stands for a refusal.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace {

using app::ParseCommandLine;

TEST(CommandLine, ReadsEveryFlagInBothForms) {
  // --dt and --data-dir carry their value after an equals sign, while the other options with a
  // value take it from the next argument.
  auto result = ParseCommandLine({"--headless", "--frames", "600", "--dt=0.02", "--seed", "42",
                                  "--data-dir=/tmp/x", "--screenshot", "out.png", "--font",
                                  "/usr/share/fonts/x.ttf", "--window-size", "1024x768"});
  ASSERT_TRUE(result.options) << result.error;
  const app::Options& o = *result.options;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.frames, 600);
  EXPECT_FLOAT_EQ(o.dt, 0.02f);
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.dataDir, "/tmp/x");
  EXPECT_EQ(o.fontFile, "/usr/share/fonts/x.ttf");
  EXPECT_EQ(o.screenshot, "out.png");
  EXPECT_EQ(o.windowWidth, 1024);
  EXPECT_EQ(o.windowHeight, 768);
  EXPECT_FALSE(o.showHelp);
}

TEST(CommandLine, DefaultsWithoutArguments) {
  auto result = ParseCommandLine({});
  ASSERT_TRUE(result.options);
  EXPECT_FALSE(result.options->headless);
  // An absent frame count stays distinct from any number, so a caller can tell that no limit was
  // asked for.
  EXPECT_FALSE(result.options->frames.has_value());
  EXPECT_FLOAT_EQ(result.options->dt, 1.f / 60.f);
}

// Options once sent a newcomer to a renderer demo instead of the game.
TEST(CommandLine, OptionsChangeHowTheRaidRunsAndOnlyNamedScenesReplaceIt) {
  struct Case {
    std::vector<std::string_view> args;
    bool menu, raid, gallery, demoYard;
  };
  // The flags after each list are menu, raid, gallery and demo yard, in the order of the struct's
  // fields. Exactly one is true in each row: seed, data folder, headless and frame options leave
  // the menu in place, and a scene option switches it off.
  const Case kCases[] = {
      {{}, true, false, false, false},
      {{"--seed", "3"}, true, false, false, false},
      {{"--data-dir", "X"}, true, false, false, false},
      {{"--headless", "--frames", "5"}, true, false, false, false},
      {{"--start-raid"}, false, true, false, false},
      {{"--gallery"}, false, false, true, false},
      {{"--demo-yard", "--seed", "3"}, false, false, false, true},
  };
  for (const Case& c : kCases) {
    // The first row has no arguments, so reading its first element without this test would be out
    // of bounds.
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
    auto result = ParseCommandLine(c.args);
    ASSERT_TRUE(result.options) << result.error;
    EXPECT_EQ(result.options->startMenu, c.menu);
    EXPECT_EQ(result.options->startRaid, c.raid);
    EXPECT_EQ(result.options->gallery, c.gallery);
    EXPECT_EQ(result.options->demoYard, c.demoYard);
  }
  // Two starting scenes together are refused rather than one silently winning, and a bare flag
  // accepts no value, not even 1.
  for (const auto& args : std::vector<std::vector<std::string_view>>{
           {"--demo-yard", "--start-raid"}, {"--gallery", "--demo-yard"}, {"--demo-yard=1"}}) {
    SCOPED_TRACE(args[0]);
    EXPECT_FALSE(ParseCommandLine(args).options);
  }
  EXPECT_NE(app::HelpText().find("--demo-yard"), std::string_view::npos);
  // The scenario is played inside a raid, so this one option also sets startRaid and turns the
  // menu off, with no need for --start-raid.
  auto scenario = ParseCommandLine({"--enemy-scenario"});
  ASSERT_TRUE(scenario.options);
  EXPECT_TRUE(scenario.options->enemyScenario && scenario.options->startRaid);
  EXPECT_FALSE(scenario.options->startMenu);
  EXPECT_NE(app::HelpText().find("--enemy-scenario"), std::string_view::npos);
  // Unlike the scene options, --gles combines with --start-raid, and it stays off unless given.
  auto gles = ParseCommandLine({"--gles", "--start-raid"});
  ASSERT_TRUE(gles.options);
  EXPECT_TRUE(gles.options->gles && gles.options->startRaid);
  EXPECT_FALSE(ParseCommandLine({}).options->gles);
  EXPECT_NE(app::HelpText().find("--gles"), std::string_view::npos);
}

TEST(CommandLine, StepsAtTheEdgesOfTheRangeAreAccepted) {
  // Both limits are inclusive. The refusals just outside them, 0.00009 and 0.3, are in the table
  // of the next test.
  for (std::string_view dt : {"0.0001", "0.25"}) {
    SCOPED_TRACE(dt);
    auto result = ParseCommandLine({"--dt", dt});
    ASSERT_TRUE(result.options) << result.error;
  }
}

TEST(CommandLine, BadInputGivesOneLineError) {
  struct Case {
    std::vector<std::string_view> args;
    std::string_view mentions;
  };
  // "-3" is refused as a bad value, not as a missing one, so a leading dash does not stop an
  // argument from being taken as the value. Numbers must be used up whole, which refuses "12x" and
  // "1024x768x2". "nan" needs its own row because it compares false with both limits, and "png" is
  // refused because it lacks the dot of the ending.
  const Case cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "-3"}, "--frames wants"},
      {{"--frames", "12x"}, "--frames wants"},
      {{"--dt", "0"}, "--dt wants"},
      {{"--dt", "nan"}, "--dt wants"},
      {{"--dt", "1e-30"}, "--dt wants seconds in [0.0001, 0.25] (got '1e-30')"},
      {{"--dt", "0.00009"}, "--dt wants"},
      {{"--dt", "0.3"}, "--dt wants"},
      {{"--dt", "inf"}, "--dt wants"},
      {{"--seed", "abc"}, "--seed wants"},
      {{"--data-dir="}, "--data-dir needs a value"},
      {{"--font"}, "--font needs a value"},
      {{"--screenshot"}, "--screenshot needs a value"},
      {{"--screenshot="}, "--screenshot needs a value"},
      {{"--headless=1"}, "takes no value"},
      {{"--screenshot", "shot.jpg"},
       "--screenshot writes PNG only; the file must end in .png (got 'shot.jpg')"},
      {{"--screenshot=png"}, "--screenshot writes PNG only"},
      {{"--window-size", "1024"}, "--window-size wants"},
      {{"--window-size", "0x768"}, "--window-size wants"},
      {{"--window-size", "99999x768"}, "--window-size wants"},
      {{"--window-size", "1024x768x2"}, "--window-size wants"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mentions);
    auto result = ParseCommandLine(c.args);
    EXPECT_FALSE(result.options);
    EXPECT_NE(result.error.find(c.mentions), std::string::npos) << result.error;
    // The error has to stay on one line even when it quotes what the user typed.
    EXPECT_EQ(result.error.find('\n'), std::string::npos);
  }
}

}  // namespace
