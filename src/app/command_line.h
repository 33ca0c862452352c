#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

/// What the command line asks the executable to do.
struct Options {
  bool showHelp = false;
  bool headless = false;
  std::optional<std::int64_t> frames;  // logic frames to run; none = until quit
  float dt = 1.f / 60.f;               // seconds per logic frame
  std::uint64_t seed = 1;              // root of every random stream
  std::string dataDir;                 // empty = the platform default
  std::string gameDataDir;             // designer data; empty = found by the usual rule
  bool startMenu = true;               // the main menu, the player's own start
  bool startRaid = false;              // menu load, then straight into the level
  bool skipOpening = false;            // the menu's load at once: no opening video, no title
  bool gallery = false;                // the interface gallery over the greybox level
  bool demoYard = false;               // the renderer's demo yard with an orbiting camera
  bool enemyScenario = false;          // a zombie and a mercenary in front of the raid's player
  bool autoplay = false;               // a bot plays raids through the player's controls
  int raids = 1;                       // raids the bot plays in a row
  std::string replayFile;              // scripted input (JSON lines); empty = live input
  std::string reportFile;              // JSON summary written at exit; empty = none
  std::string traceFile;               // every hub event and query as JSON lines; empty = none
  std::string screenshot;              // PNG of the last frame; empty = none
  std::string fontFile;                // interface font; empty = the "FontPath" setting or found
  int windowWidth = 1280;              // logical pixels of the window
  int windowHeight = 720;
  bool gles = false;                   // render through OpenGL ES 3.0, as on a phone
  float renderScale = 0.f;             // the 3-D scene's share of the pixels; 0 = the setting
};

struct ParseResult {
  std::optional<Options> options;  // set on success
  std::string error;               // one line, set on failure
};

/// Parses `args` (without the program name). Never throws; a bad or unknown flag gives a
/// one-line error. Options change how the game runs, never what is played: a run opens with
/// the opening video and the title screen, then the main menu (--skip-opening goes to the menu
/// at once), --start-raid and --enemy-scenario go straight into a raid, and --gallery and
/// --demo-yard name scenes of their own.
ParseResult ParseCommandLine(const std::vector<std::string_view>& args);

/// The text printed by --help.
std::string_view HelpText();

}  // namespace app
