#include "app/command_line.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "engine/base/json.h"

namespace app {
namespace {

constexpr float kMinStepSeconds = 1e-4f;
constexpr float kMaxStepSeconds = 0.25f;

bool EndsWithPng(std::string_view path) {
  if (path.size() < 4) return false;
  std::string extension(path.substr(path.size() - 4));
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".png";
}

template <typename T>
bool ParseNumber(std::string_view text, T& out) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string_view HelpText() {
  return "usage: exfil [options]\n"
         "  --headless        no window, no audio device\n"
         "  --frames N        stop after N logic frames\n"
         "  --dt S            seconds per logic frame (default 1/60)\n"
         "  --seed N          seed of every random stream (default 1)\n"
         "  --data-dir DIR    where saves and settings live (default $XDG_DATA_HOME/exfil)\n"
         "  --game-data DIR   the game's designer data (default $EXFIL_GAME_DATA_DIR, else the\n"
         "                    installed share/exfil/data, else the source tree's data/)\n"
         "  --screenshot FILE write a PNG of the last frame at exit (needs a window)\n"
         "  --start-raid      load the menu, then go straight into the raid (the default)\n"
         "  --gallery         show every interface widget, tweens and animated models\n"
         "  --demo-yard       show the renderer's demo yard (orbiting camera, no controls)\n"
         "  --font FILE       interface font (default: the FontPath setting, else WenQuanYi)\n"
         "  --replay FILE     play scripted input (JSON lines) instead of the devices\n"
         "  --report FILE     write a JSON summary of the run at exit\n"
         "  --help            this text\n";
}

ParseResult ParseCommandLine(const std::vector<std::string_view>& args) {
  Options options;
  bool askedForRaid = false;
  auto fail = [](std::string message) { return ParseResult{std::nullopt, std::move(message)}; };

  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    // Flags that take a value accept both "--flag value" and "--flag=value".
    std::string_view value;
    bool hasInlineValue = false;
    if (size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      hasInlineValue = true;
    }
    auto takeValue = [&](std::string_view& out) {
      if (hasInlineValue) {
        out = value;
        return true;
      }
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    auto missing = [&] {
      return fail("exfil: " + std::string(arg) + " needs a value (see --help)");
    };

    if (arg == "--help" || arg == "-h") {
      options.showHelp = true;
    } else if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--frames") {
      std::string_view v;
      if (!takeValue(v)) return missing();
      std::int64_t frames = 0;
      if (!ParseNumber(v, frames) || frames < 0)
        return fail("exfil: --frames wants a whole number >= 0 (got '" + engine::QuotePrefix(v) +
                    "')");
      options.frames = frames;
    } else if (arg == "--dt") {
      std::string_view v;
      if (!takeValue(v)) return missing();
      float dt = 0.f;
      // A step far below the clock's resolution never advances game time, and one far above a
      // frame lets bodies pass through walls between two physics steps.
      if (!ParseNumber(v, dt) || !std::isfinite(dt) || dt < kMinStepSeconds || dt > kMaxStepSeconds)
        return fail("exfil: --dt wants seconds in [0.0001, 0.25] (got '" + engine::QuotePrefix(v) +
                    "')");
      options.dt = dt;
    } else if (arg == "--seed") {
      std::string_view v;
      if (!takeValue(v)) return missing();
      if (!ParseNumber(v, options.seed))
        return fail("exfil: --seed wants a whole number >= 0 (got '" + engine::QuotePrefix(v) +
                    "')");
    } else if (arg == "--data-dir") {
      std::string_view v;
      if (!takeValue(v) || v.empty()) return missing();
      options.dataDir = std::string(v);
    } else if (arg == "--game-data") {
      std::string_view v;
      if (!takeValue(v) || v.empty()) return missing();
      options.gameDataDir = std::string(v);
    } else if (arg == "--screenshot") {
      std::string_view v;
      if (!takeValue(v) || v.empty()) return missing();
      if (!EndsWithPng(v))
        return fail("exfil: --screenshot writes PNG only; the file must end in .png (got '" +
                    engine::QuotePrefix(v) + "')");
      options.screenshot = std::string(v);
    } else if (arg == "--font") {
      std::string_view v;
      if (!takeValue(v) || v.empty()) return missing();
      options.fontFile = std::string(v);
    } else if (arg == "--start-raid") {
      askedForRaid = true;
    } else if (arg == "--gallery") {
      options.gallery = true;
    } else if (arg == "--demo-yard") {
      options.demoYard = true;
    } else if (arg == "--replay") {
      std::string_view v;
      if (!takeValue(v) || v.empty()) return missing();
      options.replayFile = std::string(v);
    } else if (arg == "--report") {
      std::string_view v;
      if (!takeValue(v) || v.empty()) return missing();
      options.reportFile = std::string(v);
    } else {
      return fail("exfil: unknown option '" + engine::QuotePrefix(args[i]) + "' (see --help)");
    }
    if (hasInlineValue && (arg == "--help" || arg == "-h" || arg == "--headless" ||
                           arg == "--gallery" || arg == "--demo-yard" || arg == "--start-raid"))
      return fail("exfil: " + std::string(arg) + " takes no value");
  }
  // The gallery and the demo yard are scenes of their own, not the game.
  if (options.gallery && options.demoYard)
    return fail("exfil: --gallery and --demo-yard cannot run together");
  const char* scene = options.gallery ? "--gallery" : options.demoYard ? "--demo-yard" : nullptr;
  if (scene != nullptr && askedForRaid)
    return fail(std::string("exfil: ") + scene + " and --start-raid cannot run together");
  options.startRaid = scene == nullptr;
  return ParseResult{options, {}};
}

}  // namespace app
