#include "engine/input/replay_script.h"

#include <gtest/gtest.h>

#include "support/log_capture.h"

namespace {

using engine::InputEvent;
using engine::ReplayScript;

struct BadLine {
  const char* text;
  const char* message;
};

TEST(ReplayScript, RefusesBadLinesNamingFileLineAndProblem) {
  const BadLine cases[] = {
      {"{\"frame\":1,\"key\":\"Spce\",\"down\":true}",
       "run.jsonl:1: key: not an SDL key name (got \"Spce\")"},
      {"{\"frame\":-1,\"key\":\"W\",\"down\":true}",
       "run.jsonl:1: frame: must be a whole number >= 0 (got -1)"},
      {"{\"frame\":2.5,\"key\":\"W\",\"down\":true}",
       "run.jsonl:1: frame: must be a whole number >= 0 (got 2.5)"},
      {"{\"key\":\"W\",\"down\":true}", "run.jsonl:1: frame: missing"},
      {"{\"frame\":1,\"key\":\"W\"}", "run.jsonl:1: down: missing"},
      {"{\"frame\":1,\"key\":\"W\",\"down\":1}",
       "run.jsonl:1: down: must be true or false (got 1)"},
      {"{\"frame\":1,\"pointer\":0,\"phase\":\"press\",\"x\":1,\"y\":2}",
       "run.jsonl:1: phase: must be \"down\", \"move\" or \"up\" (got \"press\")"},
      {"{\"frame\":1,\"pointer\":0,\"phase\":\"up\",\"x\":1}", "run.jsonl:1: y: missing"},
      {"{\"frame\":1,\"pointer\":0,\"phase\":\"up\",\"x\":\"1\",\"y\":2}",
       "run.jsonl:1: x: must be a number in [-100000, 100000] (got \"1\")"},
      {"{\"frame\":1,\"pointer\":0,\"phase\":\"up\",\"x\":1,\"y\":2}\n"
       "{\"frame\":9,\"pointer\":0,\"phase\":\"move\",\"x\":1e38,\"y\":2}",
       "run.jsonl:2: x: must be a number in [-100000, 100000] (got 1e+38)"},
      {"{\"frame\":1,\"pointer\":0,\"phase\":\"down\",\"x\":1,\"y\":-100001}",
       "run.jsonl:1: y: must be a number in [-100000, 100000] (got -100001)"},
      {"{\"frame\":1,\"pointer\":64,\"phase\":\"up\",\"x\":1,\"y\":2}",
       "run.jsonl:1: pointer: must be a whole number in [0, 63] (got 64)"},
      {"{\"frame\":1,\"key\":\"W\",\"pointer\":0,\"down\":true}",
       "run.jsonl:1: must have exactly one of key, pointer, axis, button, mouse, mouseMotion or app"},
      {"{\"frame\":1,\"axis\":\"leftx\",\"value\":1.5}",
       "run.jsonl:1: value: must be in [-1, 1] (got 1.5)"},
      {"{\"frame\":1,\"button\":\"z\",\"down\":true}",
       "run.jsonl:1: button: not an SDL controller button (got \"z\")"},
      {"{\"frame\":1,\"mouse\":\"back\",\"down\":true}",
       "run.jsonl:1: mouse: must be \"left\", \"right\" or \"middle\" (got \"back\")"},
      {"{\"frame\":1,\"mouse\":\"left\"}", "run.jsonl:1: down: missing"},
      {"{\"frame\":1,\"mouseMotion\":[3]}",
       "run.jsonl:1: mouseMotion: must be [dx, dy] with numbers in [-10000, 10000] (got [3])"},
      {"{\"frame\":1,\"mouseMotion\":[3,1e39]}",
       "run.jsonl:1: mouseMotion: must be [dx, dy] with numbers in [-10000, 10000] (got "
       "[3,1e+39])"},
      {"{\"frame\":1,\"mouseMotion\":[\"3\",1]}",
       "run.jsonl:1: mouseMotion: must be [dx, dy] with numbers in [-10000, 10000] (got "
       "[\"3\",1])"},
      {"{\"frame\":1,\"app\":\"asleep\"}",
       "run.jsonl:1: app: must be background, foreground, lowMemory or terminating (got "
       "\"asleep\")"},
      {"{\"frame\":1,\"app\":3}",
       "run.jsonl:1: app: must be background, foreground, lowMemory or terminating (got 3)"},
      {"[1,2]", "run.jsonl:1: must be a JSON object (got [1,2])"},
      {"{\"frame\":1,", "run.jsonl:1: not valid JSON"},
      {"\n\n{\"frame\":1}",
       "run.jsonl:3: must have exactly one of key, pointer, axis, button, mouse, mouseMotion or app"},
  };
  for (const BadLine& c : cases) {
    SCOPED_TRACE(c.text);
    ReplayScript script;
    const auto result = script.Parse(c.text, "run.jsonl");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, c.message);
    EXPECT_TRUE(script.empty()) << "a bad script keeps nothing";
  }
}

TEST(ReplayScript, ReadsEveryKindInFrameOrder) {
  ReplayScript script;
  const auto result = script.Parse(
      "{\"frame\":5,\"pointer\":2,\"phase\":\"move\",\"x\":10.5,\"y\":-3}\r\n"
      "\n"
      "{\"frame\":3,\"key\":\"left shift\",\"down\":true}\n"
      "{\"frame\":5,\"axis\":\"lefty\",\"value\":-0.5}\n"
      "{\"frame\":3,\"button\":\"a\",\"down\":false}\n"
      "{\"frame\":6,\"app\":\"background\"}\n",
      "run.jsonl");
  ASSERT_TRUE(result.ok) << result.message;
  EXPECT_EQ(result.eventCount, 5);
  const auto entries = script.entries();
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[0].frame, 3);
  EXPECT_EQ(entries[0].event.Name(), "Left Shift") << "key names are stored in SDL's spelling";
  EXPECT_EQ(entries[1].event.kind, InputEvent::Kind::GamepadButton);
  EXPECT_EQ(entries[2].event.kind, InputEvent::Kind::Pointer);
  EXPECT_EQ(entries[2].event.id, 2);
  EXPECT_EQ(entries[2].event.position, glm::vec2(10.5f, -3.f));
  EXPECT_EQ(entries[3].event.value, -0.5f);
  EXPECT_EQ(entries[4].event.kind, InputEvent::Kind::App);
  EXPECT_EQ(entries[4].event.app, engine::AppLifecycleEvent::Background);
  EXPECT_EQ(script.lastFrame(), 6);
}

TEST(ReplayScript, WarnsAboutUnknownKeysButKeepsTheLine) {
  testing_support::LogCapture capture;
  ReplayScript script;
  const auto result =
      script.Parse("{\"frame\":1,\"key\":\"W\",\"down\":true,\"dwon\":false}", "run.jsonl");
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(capture.Count(engine::LogLevel::Warning, "run.jsonl:1: dwon: unknown key; ignored"), 1);
}

TEST(ReplayScript, HostileLinesAreRefusedWithShortMessages) {
  const std::string deep = std::string(70000, '[') + std::string(70000, ']');
  const std::string longKey(1'000'000, 'q');
  struct Case {
    std::string text;
    std::string messageStart;
  };
  const Case kCases[] = {
      {"{\"frame\":1,\"key\":\"W\",\"down\":true}\n{\"frame\":2,\"key\":" + deep +
           ",\"down\":true}",
       "run.jsonl:2: nests deeper than 64 levels at column 81"},
      {"{\"frame\":1,\"key\":\"" + longKey + "\",\"down\":true}",
       "run.jsonl:1: key: not an SDL key name (got \"qqqq"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.messageStart);
    testing_support::LogCapture capture;
    ReplayScript script;
    const auto result = script.Parse(c.text, "run.jsonl");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message.rfind(c.messageStart, 0), 0u) << result.message.substr(0, 200);
    EXPECT_LT(result.message.size(), 200u);
  }
  testing_support::LogCapture capture;
  ReplayScript script;
  EXPECT_TRUE(
      script.Parse("{\"frame\":1,\"key\":\"W\",\"down\":true,\"" + longKey + "\":0}", "run.jsonl")
          .ok);
  ASSERT_EQ(capture.Lines().size(), 1u);
  EXPECT_LT(capture.Lines()[0].text.size(), 200u);
}

TEST(ReplayScript, OnlyAReadableRegularFileIsAScript) {
  const std::string folder = testing::TempDir();
  const struct {
    std::string path, message;
  } kCases[] = {
      {"/nonexistent/run.jsonl", "/nonexistent/run.jsonl: cannot be read"},
      {folder, folder + ": is a folder, not a replay file"},
      {"/dev/zero", "/dev/zero: is not a regular file"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    ReplayScript script;
    const auto result = script.Load(c.path);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, c.message);
  }
}

}  // namespace
