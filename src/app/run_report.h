#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "game/core/hub_subscriptions.h"

namespace engine {
class Engine;
}

namespace app {

/// What a run did, written as JSON at exit (`--report FILE`): frames, the loaded scenes, the
/// scene active at each completed load, the loading-screen percentages in the order raised,
/// and the profile's coins, revive credits and backpack.
class RunReport {
 public:
  RunReport();
  RunReport(const RunReport&) = delete;
  RunReport& operator=(const RunReport&) = delete;

  const std::vector<int>& loading() const { return m_Loading; }
  const std::vector<std::string>& completedLoads() const { return m_CompletedLoads; }

  enum class WriteResult {
    Written,
    WrittenWithNulls,  // a number that was not finite went out as null (each one logged)
    Failed,            // the file could not be written (logged)
  };

  /// The report's text; `nonFinite`, when given, receives how many numbers went out as null
  /// because they were not finite.
  std::string ToJson(engine::Engine& engine, int* nonFinite = nullptr) const;
  WriteResult Write(const std::filesystem::path& file, engine::Engine& engine) const;

 private:
  void OnProgress(int percent);
  void OnLoadComplete();

  std::vector<int> m_Loading;
  std::vector<std::string> m_CompletedLoads;
  game::HubSubscriptions m_Subscriptions;  // last: undone before the rest is torn down
};

}  // namespace app
