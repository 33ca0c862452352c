#pragma once

#include <filesystem>
#include <string>
#include <vector>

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
  ~RunReport();
  RunReport(const RunReport&) = delete;
  RunReport& operator=(const RunReport&) = delete;

  const std::vector<int>& loading() const { return m_Loading; }
  const std::vector<std::string>& completedLoads() const { return m_CompletedLoads; }

  std::string ToJson(engine::Engine& engine) const;
  /// False (logged) when the file cannot be written.
  bool Write(const std::filesystem::path& file, engine::Engine& engine) const;

 private:
  void OnProgress(int percent);
  void OnLoadComplete();

  std::vector<int> m_Loading;
  std::vector<std::string> m_CompletedLoads;
};

}  // namespace app
