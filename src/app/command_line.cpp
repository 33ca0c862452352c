/*
 * Turns the argument list into one Options value or a one-line error. ParseCommandLine walks the
 * arguments once from left to right, looking each name up first among the flags and then among the
 * options with a value, and the matching entry writes straight into a local Options. An explicit
 * raid request is held beside it until the walk ends, because ChooseScene can settle the scene
 * only when the whole list is known. The first problem ends the parse, and a failed result carries
 * no half-filled options.
 */
#include "app/command_line.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <iterator>
#include <optional>

#include "engine/base/json.h"

namespace app {
namespace {

// The refusal texts and the help spell limits like these out as literals, so a change here needs
// the same change there. Both ends of the --dt range are allowed: "0.0001" parses to exactly this
// float and passes.
constexpr float kMinStepSeconds = 1e-4f;
constexpr int kMinWindowSide = 320;   // logical pixels: the menu's text stays legible above it
constexpr int kMaxWindowSide = 7680;  // logical pixels
constexpr float kMaxStepSeconds = 0.25f;
constexpr int kMaxRaids = 100000;

// Ignores case by folding the last four characters, so "shot.PNG" passes. The cast matters because
// std::tolower is undefined for a negative char, such as a byte of a UTF-8 name.
bool EndsWithPng(std::string_view path) {
  // Below four characters the subtraction under it would wrap around and substr would throw.
  if (path.size() < 4) return false;
  std::string extension(path.substr(path.size() - 4));
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".png";
}

// Succeeds only when the whole text is one number: "12x" stops at the x and fails, although `out`
// already holds 12 by then. std::from_chars ignores the locale and takes no leading space or plus
// sign, and a value too large for T fails as well.
template <typename T>
bool ParseNumber(std::string_view text, T& out) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

std::string Refused(std::string_view what, std::string_view got) {
  return "exfil: " + std::string(what) + " (got '" + engine::QuotePrefix(got) + "')";
}

// Options that stand alone; `askedForRaid` records an explicit --start-raid.
struct Flag {
  std::string_view name;
  // A plain function pointer, which captureless lambdas convert to and which lets the table be
  // constexpr. An entry can therefore reach the state of the parse only through these two
  // parameters.
  void (*set)(Options& options, bool& askedForRaid);
};

constexpr Flag kFlags[] = {
    {"--help", [](Options& o, bool&) { o.showHelp = true; }},
    {"-h", [](Options& o, bool&) { o.showHelp = true; }},
    {"--headless", [](Options& o, bool&) { o.headless = true; }},
    {"--start-raid", [](Options&, bool& raid) { raid = true; }},
    {"--skip-opening", [](Options& o, bool&) { o.skipOpening = true; }},
    {"--gallery", [](Options& o, bool&) { o.gallery = true; }},
    {"--demo-yard", [](Options& o, bool&) { o.demoYard = true; }},
    {"--enemy-scenario", [](Options& o, bool&) { o.enemyScenario = true; }},
    {"--autoplay", [](Options& o, bool&) { o.autoplay = true; }},
    {"--gles", [](Options& o, bool&) { o.gles = true; }},
};

// Options with a value: `read` stores it or returns the one-line refusal. An empty value is
// missing unless `emptyIsAValue` (numbers say what they want instead).
// A plain path or name needs no `read`: it is stored in `text` as given.
struct ValueOption {
  std::string_view name;
  bool emptyIsAValue;
  std::string (*read)(std::string_view value, Options& options);
  // The parser tests this before `read`, which is null in the entries that set it. An entry must
  // have one of the two, or a null function would be called.
  std::string Options::*text = nullptr;
};

constexpr ValueOption kValueOptions[] = {
    {"--frames", true,
     [](std::string_view v, Options& o) -> std::string {
       std::int64_t frames = 0;
       // Parsed as a signed number so that "-5" is read and then refused by the range test. Zero
       // is a valid count and differs from an absent option, which leaves `frames` unset.
       if (!ParseNumber(v, frames) || frames < 0)
         return Refused("--frames wants a whole number >= 0", v);
       o.frames = frames;
       return {};
     }},
    {"--dt", true,
     [](std::string_view v, Options& o) -> std::string {
       // from_chars also reads "nan" and "inf". NaN compares false with both bounds, so the range
       // tests alone would let it through; isfinite stops it.
       float dt = 0.f;
       // A step far below the clock's resolution never advances game time, and one far above a
       // frame lets bodies pass through walls between two physics steps.
       if (!ParseNumber(v, dt) || !std::isfinite(dt) || dt < kMinStepSeconds ||
           dt > kMaxStepSeconds) {
         return Refused("--dt wants seconds in [0.0001, 0.25]", v);
       }
       o.dt = dt;
       return {};
     }},
    {"--seed", true,
     [](std::string_view v, Options& o) -> std::string {
       // The seed is unsigned, so from_chars accepts no minus sign and "-1" is refused. Writing
       // directly into the options does no harm on failure, since they are then dropped.
       if (!ParseNumber(v, o.seed)) return Refused("--seed wants a whole number >= 0", v);
       return {};
     }},
    {"--raids", true,
     [](std::string_view v, Options& o) -> std::string {
       int raids = 0;
       if (!ParseNumber(v, raids) || raids < 1 || raids > kMaxRaids)
         return Refused("--raids wants a whole number in [1, 100000]", v);
       o.raids = raids;
       // Set even for --raids 1, which equals the default count but still asks for the bot.
       o.autoplay = true;
       return {};
     }},
    {"--data-dir", false, nullptr, &Options::dataDir},
    {"--game-data", false, nullptr, &Options::gameDataDir},
    {"--screenshot", false,
     [](std::string_view v, Options& o) -> std::string {
       // Checked while parsing, so a wrong extension is reported before the run and not when the
       // last frame is to be written.
       if (!EndsWithPng(v))
         return Refused("--screenshot writes PNG only; the file must end in .png", v);
       o.screenshot = std::string(v);
       return {};
     }},
    {"--font", false, nullptr, &Options::fontFile},
    {"--window-size", false,
     [](std::string_view v, Options& o) -> std::string {
       // "800x600" splits at index 3 into "800" and "600". The npos test has to come first: npos +
       // 1 wraps to 0, so a plain "800" would otherwise be read as both width and height. In
       // "800x600x2" the second part is "600x2", which ParseNumber refuses.
       const std::size_t x = v.find('x');
       int width = 0, height = 0;
       if (x == std::string_view::npos || !ParseNumber(v.substr(0, x), width) ||
           !ParseNumber(v.substr(x + 1), height) || width < kMinWindowSide ||
           height < kMinWindowSide || width > kMaxWindowSide || height > kMaxWindowSide) {
         return Refused("--window-size wants WIDTHxHEIGHT, each side 320 to 7680", v);
       }
       o.windowWidth = width;
       o.windowHeight = height;
       return {};
     }},
    {"--render-scale", true,
     [](std::string_view v, Options& o) -> std::string {
       float scale = 0.f;
       // Zero can't be given here, so it keeps its meaning in Options: no scale was asked for and
       // the setting applies.
       if (!ParseNumber(v, scale) || !std::isfinite(scale) || scale < 0.5f || scale > 1.f)
         return Refused("--render-scale wants a share of the pixels in [0.5, 1]", v);
       o.renderScale = scale;
       return {};
     }},
    {"--replay", false, nullptr, &Options::replayFile},
    {"--report", false, nullptr, &Options::reportFile},
    {"--trace", false, nullptr, &Options::traceFile},
};

// The scenes an option may name instead of the raid; false and a message when they clash.
std::string ChooseScene(Options& options, bool askedForRaid) {
  // The gallery and the demo yard are scenes of their own, not the game.
  if (options.gallery && options.demoYard)
    return "exfil: --gallery and --demo-yard cannot run together";
  // Null stands for the game itself; otherwise this is the option's name, ready for the message
  // below.
  const char* scene = options.gallery ? "--gallery" : options.demoYard ? "--demo-yard" : nullptr;
  if (scene != nullptr && askedForRaid)
    return std::string("exfil: ") + scene + " and --start-raid cannot run together";
  // After these two lines exactly one of gallery, demoYard, startRaid and startMenu is true. The
  // enemy scenario implies a raid, but a scene of its own takes precedence over it.
  options.startRaid = scene == nullptr && (askedForRaid || options.enemyScenario);
  options.startMenu = scene == nullptr && !options.startRaid;
  return {};
}

}  // namespace

// The view points at a string literal, so it stays valid for the whole run. Defaults and ranges
// are written by hand here and have to follow the Options initialisers and the limits above.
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
         "  --start-raid      load the menu, then go straight into the raid\n"
         "  --skip-opening    load the menu at once, without the opening video and the title\n"
         "  --gallery         show every interface widget, tweens and animated models\n"
         "  --demo-yard       show the renderer's demo yard (orbiting camera, no controls)\n"
         "  --enemy-scenario  put a zombie and a mercenary in front of the player in the raid\n"
         "  --autoplay        a bot plays the raid through the player's controls\n"
         "  --raids N         the bot plays N raids in a row (implies --autoplay)\n"
         "  --font FILE       interface font (default: the FontPath setting, else WenQuanYi)\n"
         "  --window-size WxH the window's size in logical pixels (default 1280x720)\n"
         "  --gles            render through OpenGL ES 3.0, as a phone does\n"
         "  --render-scale S  draw the 3-D scene at S (0.5 to 1) of the pixels per side\n"
         "  --replay FILE     play scripted input (JSON lines) instead of the devices\n"
         "  --report FILE     write a JSON summary of the run at exit\n"
         "  --trace FILE      write every message-hub event and query as JSON lines\n"
         "  --help            this text\n";
}

// When an option is repeated the later value replaces the earlier one. Text values are copied into
// the options, so the storage behind `args` is needed only during the call.
ParseResult ParseCommandLine(const std::vector<std::string_view>& args) {
  Options options;
  bool askedForRaid = false;
  auto fail = [](std::string message) { return ParseResult{std::nullopt, std::move(message)}; };

  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    // Flags that take a value accept both "--flag value" and "--flag=value".
    std::optional<std::string_view> inlineValue;
    // Cuts at the first '=', so "--data-dir=a=b" yields the value "a=b". Single-dash arguments are
    // left whole, and "-h=1" ends as an unknown option.
    if (size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      inlineValue = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
    }
    if (const auto flag = std::find_if(std::begin(kFlags), std::end(kFlags),
                                       [&](const Flag& f) { return f.name == arg; });
        flag != std::end(kFlags)) {
      // The optional tells an empty value from none, so "--gles=" is refused too.
      if (inlineValue) return fail("exfil: " + std::string(arg) + " takes no value");
      // --help is stored like the other flags and doesn't stop the walk; a bad argument after it
      // still makes the parse fail.
      flag->set(options, askedForRaid);
      continue;
    }
    const auto option = std::find_if(std::begin(kValueOptions), std::end(kValueOptions),
                                     [&](const ValueOption& o) { return o.name == arg; });
    if (option == std::end(kValueOptions)) {
      // Quotes the argument as it was typed, since `arg` may have lost its "=value" part.
      return fail("exfil: unknown option '" + engine::QuotePrefix(args[i]) + "' (see --help)");
    }
    std::optional<std::string_view> value = inlineValue;
    // Advancing `i` keeps the value from being read again as an option. It is taken whatever it
    // looks like, so in "--frames -5" the "-5" reaches the reader and gets that option's own range
    // message.
    if (!value && i + 1 < args.size()) value = args[++i];
    // "--font=" stops here, while "--frames=" goes on to its reader, which says what number it
    // wants.
    if (!value || (value->empty() && !option->emptyIsAValue)) {
      return fail("exfil: " + std::string(arg) + " needs a value (see --help)");
    }
    if (option->text != nullptr) {
      options.*(option->text) = std::string(*value);
    } else if (std::string problem = option->read(*value, options); !problem.empty()) {
      return fail(std::move(problem));
    }
  }
  // Runs after the walk so that order doesn't matter: --start-raid clashes with --gallery
  // whichever comes first.
  if (std::string problem = ChooseScene(options, askedForRaid); !problem.empty()) {
    return fail(std::move(problem));
  }
  return ParseResult{options, {}};
}

}  // namespace app
