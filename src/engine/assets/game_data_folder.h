#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

/// Finds the designer data (the folder holding `assets.json`) by one rule, first match wins:
///   1. the folder named on the command line (`--game-data DIR`),
///   2. `$EXFIL_GAME_DATA_DIR`,
///   3. `share/exfil/data` beside an installed binary (`<prefix>/bin/exfil`),
///   4. the source tree's `data/`, for a development build.
/// A place named by the user (1 or 2) that holds no catalogue is an error, not a reason to look
/// elsewhere: running on other data than the user asked for would surprise far more.
class GameDataFolder {
 public:
  struct Result {
    std::filesystem::path folder;     // empty when none was found
    std::vector<std::string> tried;   // every place looked at, in order, with why it failed
    /// One line naming every place tried, for the error a caller prints.
    std::string Explain() const;
  };

  /// The command line's choice; empty clears it.
  static void SetOverride(std::filesystem::path folder);
  /// Resolves the rule now (reads the environment and the file system).
  static Result Find();
  /// The folder `Find` chose; when none holds a catalogue, the place the user named (else the
  /// source tree), so the loads that follow report what they miss by name. Cheap enough to ask
  /// at every load, so a changed environment is seen.
  static std::filesystem::path Get();

  /// The installed data folder for a binary at `executable`: `<exe dir>/../share/exfil/data`.
  static std::filesystem::path InstalledBeside(const std::filesystem::path& executable);
};

}  // namespace engine
