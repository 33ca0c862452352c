/*
 * Checks the path of an analytics event from EventData, through AnalyticsManager::Report, to a
 * line in the local platform's log. The first test pins the JSON text of the properties alone. The
 * others write into a temporary data folder and compare whole files, so key order, number format
 * and line ends all count. The last one skips the manager and drives the platform directly to
 * reach the size limit.
 */
#include "game/services/analytics_manager.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "game/save/save_test_support.h"
#include "game/services/event_id_define.h"
#include "game/services/local_game_platform.h"

namespace {

using game::EventAttributeIdDefine;
using game::EventData;
using game::EventIdDefine;

TEST(AnalyticsManager, PropertiesTextKeepsOrderAndWritesNonAsciiAsIs) {
  struct Case {
    EventData data;
    const char* text;
  };
  const Case cases[] = {
      {EventData(), "{}"},
      {EventData()
           .Add(EventAttributeIdDefine::enumId, "AKM")
           .Add(EventAttributeIdDefine::descId, "硬币解锁"),
       R"({"#enumId":"AKM","#desc":"硬币解锁"})"},
      {EventData()
           .Add(EventAttributeIdDefine::successId, false)
           .Add(EventAttributeIdDefine::descId, "每日广告"),
       R"({"#success":false,"#desc":"每日广告"})"},
      {EventData()
           .Add(EventAttributeIdDefine::crackCountId, 2)
           .Add(EventAttributeIdDefine::bountyId, -40)
           .Add(EventAttributeIdDefine::reviveTimeId, 0),
       R"({"#crackCount":2,"#bounty":-40,"#reviveTime":0})"},
      {EventData().Add("q", "say \"hi\"\\\n\x01"), R"({"q":"say \"hi\"\\\n\u0001"})"},
      {EventData().Add("k", 1).Add("k", true), R"({"k":true})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.data.ToJsonText(), c.text);
  }
}

TEST(AnalyticsManager, LocalPlatformAppendsOneLinePerEvent) {
  save_test::TempDataFolder folder;
  engine::Engine engine;
  auto* manager =
      engine::GameObject::Create("AnalyticsManager")->AddComponent<game::AnalyticsManager>();
  ASSERT_EQ(game::AnalyticsManager::Instance(), manager);
  double clock = 1.5;
  // The lambda holds clock by reference, so assigning clock later changes the next event's time
  // without a new platform.
  manager->SetPlatform(std::make_unique<game::LocalGamePlatform>([&clock] { return clock; }));
  manager->Report(EventIdDefine::watchAdEventId, EventData()
                                                     .Add(EventAttributeIdDefine::successId, false)
                                                     .Add(EventAttributeIdDefine::descId, "复活"));
  clock = 2.25;
  // Reporting without data still writes an empty properties object.
  manager->Report(EventIdDefine::settlementEventId);
  EXPECT_EQ(folder.Read("analytics.jsonl"),
            "{\"event\":\"#watchAd\",\"properties\":{\"#success\":false,\"#desc\":\"复活\"},"
            "\"time\":1.5}\n"
            "{\"event\":\"#settlement\",\"properties\":{},\"time\":2.25}\n");
}

// A long run must not fill the phone: the log turns over at a mebibyte, keeping one older file
// and never splitting an event's line.
TEST(AnalyticsManager, LocalPlatformLogTurnsOverAtOneMebibyte) {
  save_test::TempDataFolder folder;
  game::LocalGamePlatform platform([] { return 0.5; });
  // Built with the same name, properties and time the platform will use, newline included, so its
  // size is what one event adds to the file.
  const std::string line =
      game::LocalGamePlatform::FormatEventLine("#settlement", "{}", 0.5) + "\n";
  constexpr std::uint64_t kMax = game::LocalGamePlatform::kAnalyticsMaxBytes;
  static_assert(kMax == 1024 * 1024);
  // Filled to just below the point where one more line would not fit.
  std::string full;
  while (full.size() + line.size() <= kMax) full += line;
  // At 51 bytes a line, 20560 lines make 1048560 bytes, 16 short of the limit, so the next event
  // cannot fit.
  folder.Write("analytics.jsonl", full);
  folder.Write("analytics.jsonl.1", "an older log\n");

  platform.TrackEvent("#settlement", "{}");
  // The full log takes the place of the older ".1" file, whose text is gone, and the event that
  // did not fit opens the new log.
  EXPECT_EQ(folder.Read("analytics.jsonl.1"), full);
  EXPECT_EQ(folder.Read("analytics.jsonl"), line);
  // The new log has room again, so this event is appended and the ".1" file stays as it was.
  platform.TrackEvent("#settlement", "{}");
  EXPECT_EQ(folder.Read("analytics.jsonl"), line + line);
  EXPECT_EQ(folder.Read("analytics.jsonl.1"), full);
}

}  // namespace
