/*
 * Chooses the folder that game data is read from by testing candidate places for a catalogue file.
 * Find walks the candidates and records why each rejected one failed; Get runs Find and turns an
 * empty answer into a path the caller can still use. The override is the one piece of shared
 * state, and a mutex guards it. Nothing is cached, so two calls can differ when the override, the
 * environment or the disk changed in between.
 */
#include "engine/assets/game_data_folder.h"
#include "engine/base/data_files.h"

#include <cstdlib>
#include <mutex>
#include <system_error>

namespace engine {
namespace {

constexpr const char* kCatalogueFile = "assets.json";
constexpr const char* kEnvironmentVariable = "EXFIL_GAME_DATA_DIR";

struct State {
  std::mutex mutex;
  std::filesystem::path override;
};

State& Shared() {
  static State state;
  return state;
}

// Writes `why` only when it returns false, so the caller must read it right after a failure.
bool HoldsCatalogue(const std::filesystem::path& folder, std::string& why) {
  if (!DataFiles::IsFolder(folder)) {
    why = "no such folder";
    return false;
  }
  if (!DataFiles::IsFile(folder / kCatalogueFile)) {
    why = std::string("no ") + kCatalogueFile;
    return false;
  }
  return true;
}

// Gives an empty path when the link cannot be read; Find then passes over the installed place
// without listing it as tried.
std::filesystem::path RunningExecutable() {
  std::error_code error;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : exe;
}

}  // namespace

std::string GameDataFolder::Result::Explain() const {
  std::string text = "no game data (a folder with assets.json) in any of: ";
  for (std::size_t i = 0; i < tried.size(); ++i) {
    if (i > 0) text += "; ";
    text += tried[i];
  }
  return text;
}

void GameDataFolder::SetOverride(std::filesystem::path folder) {
  State& state = Shared();
  std::lock_guard lock(state.mutex);
  state.override = std::move(folder);
}

// Works on the path text alone: /opt/game/bin/exfil loses its file name, then bin, and gives
// /opt/game/share/exfil/data.
std::filesystem::path GameDataFolder::InstalledBeside(const std::filesystem::path& executable) {
  return executable.parent_path().parent_path() / "share" / "exfil" / "data";
}

GameDataFolder::Result GameDataFolder::Find() {
  Result result;
  std::filesystem::path chosen;
  {
    State& state = Shared();
    std::lock_guard lock(state.mutex);
    // Copied out so that the file system checks below run without holding the lock.
    chosen = state.override;
  }
  std::string why;
  auto consider = [&](const std::filesystem::path& folder, const std::string& source) {
    if (HoldsCatalogue(folder, why)) {
      result.folder = folder;
      return true;
    }
    result.tried.push_back(source + " " + folder.string() + " (" + why + ")");
    return false;
  };
  // A folder the user named is final: found or an error, never silently replaced.
  if (!chosen.empty()) {
    consider(chosen, "--game-data");
    return result;
  }
  // A variable set to an empty string counts as unset, so the search goes on to the installed
  // folder.
  if (const char* dir = std::getenv(kEnvironmentVariable); dir != nullptr && dir[0] != '\0') {
    consider(dir, std::string("$") + kEnvironmentVariable);
    return result;
  }
  if (const std::filesystem::path exe = RunningExecutable(); !exe.empty()) {
    if (consider(InstalledBeside(exe), "installed")) return result;
  }
  consider(EXFIL_DEV_DATA_DIR, "source tree");
  return result;
}

std::filesystem::path GameDataFolder::Get() {
  Result found = Find();
  if (!found.folder.empty()) return found.folder;
  // Nothing holds a catalogue: keep to the place the user named (or the source tree), so every
  // load that follows names the file it misses there.
  State& state = Shared();
  {
    std::lock_guard lock(state.mutex);
    if (!state.override.empty()) return state.override;
  }
  if (const char* dir = std::getenv(kEnvironmentVariable); dir != nullptr && dir[0] != '\0') {
    return dir;
  }
  return EXFIL_DEV_DATA_DIR;
}

}  // namespace engine
