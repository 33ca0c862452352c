// The level's navmesh ships baked in data/navmesh/, so a raid starts without a bake. Changing
// the level without rebaking would quietly bring the bake back on every first launch; this
// test catches it.
#include "game/resources/level_nav_mesh.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/data_folder.h"
#include "engine/nav/nav_mesh_cache.h"
#include "support/run_capture.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> NavMeshFiles(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("navmesh-") && name.ends_with(".bin")) names.push_back(name);
  }
  return names;
}

TEST(LevelNavMesh, TheShippedNavMeshIsTheCurrentLevelsSoARaidStartsWithoutABake) {
  const fs::path dir = fs::path(testing::TempDir()) / "exfil_shipped_navmesh";
  fs::remove_all(dir);
  app::Options options;
  options.headless = true;
  options.startRaid = true;
  options.frames = 400;  // past the level's activation
  options.dataDir = dir.string();
  int status = -1;
  const std::string out = testing_support::RunAndCapture(options, status);
  engine::DataFolder::SetOverride({});
  ASSERT_EQ(status, 0) << out;
  // The start-up timer watches for this line.
  ASSERT_NE(out.find("exfil: the raid began at frame "), std::string::npos) << out;

  EXPECT_EQ(NavMeshFiles(dir), std::vector<std::string>{})
      << "the raid baked its navmesh: data/navmesh/ no longer matches the level; run "
         "tools/rebake_navmesh.sh";
  EXPECT_EQ(NavMeshFiles(engine::NavMeshCache::ShippedFolder()).size(), 1u)
      << "data/navmesh/ should hold just the level's navmesh; run tools/rebake_navmesh.sh";
  fs::remove_all(dir);
}

}  // namespace
