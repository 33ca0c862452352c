/*
 * Turns JSON-lines text into a frame-ordered list of input events. Load reads a regular file into
 * memory and hands it to Parse, which cuts it into lines; ReadLine checks the outer shape of each
 * parsed object and passes it to the one reader that fits its kind. Readers fill the event and
 * report through the returned string: empty means success, anything else is the problem, to which
 * Parse adds the label and line number. Entries gather in a local vector and reach the member only
 * once the whole text has passed.
 */
#include "engine/input/replay_script.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <SDL.h>
#include <nlohmann/json.hpp>

#include "engine/base/json.h"
#include "engine/base/log.h"
#include "engine/input/gamepad_names.h"

namespace engine {

namespace {

using Json = nlohmann::json;

std::string Got(const Json& value) {
  return " (got " + QuoteJson(value) + ")";
}

// Last step of the key, button and mouse readers, so the event already has its kind when this
// fails. The half-filled event goes no further, because Parse returns without storing the entry.
std::string ReadDown(const Json& line, InputEvent& event) {
  const auto down = line.find("down");
  if (down == line.end()) return "down: missing";
  if (!down->is_boolean()) return "down: must be true or false" + Got(*down);
  event.down = down->get<bool>();
  return {};
}

// The device name under `key`, or the problem with it.
std::string ReadName(const Json& line, const char* key, std::string& name) {
  // ReadLine has already seen this key in the object, so `at` does not throw here.
  const Json& value = line.at(key);
  if (!value.is_string() || value.get<std::string>().empty()) {
    return std::string(key) + ": must be a non-empty string" + Got(value);
  }
  name = value.get<std::string>();
  return {};
}

std::string ReadKey(const Json& line, InputEvent& event) {
  std::string name;
  if (std::string problem = ReadName(line, "key", name); !problem.empty()) return problem;
  const SDL_Keycode code = SDL_GetKeyFromName(name.c_str());
  if (code == SDLK_UNKNOWN) return "key: not an SDL key name" + Got(line["key"]);
  event.kind = InputEvent::Kind::Key;
  // TranslateSdlEvent names live keys through SDL_GetKeyName too, so a scripted key and a pressed
  // one carry the same name.
  event.SetName(SDL_GetKeyName(code));  // canonical spelling, so "w" and "W" are one key
  return ReadDown(line, event);
}

std::string ReadAxis(const Json& line, InputEvent& event) {
  std::string name;
  if (std::string problem = ReadName(line, "axis", name); !problem.empty()) return problem;
  if (GamepadAxisIndex(name) < 0) return "axis: not an SDL controller axis" + Got(line["axis"]);
  const auto value = line.find("value");
  if (value == line.end()) return "value: missing";
  // The comparison is negated so that a NaN would fail it as well. The range is tested on the
  // double, before the value is narrowed to float.
  if (!value->is_number() || !(std::abs(value->get<double>()) <= 1.0)) {
    return "value: must be in [-1, 1]" + Got(*value);
  }
  event.kind = InputEvent::Kind::GamepadAxis;
  event.SetName(name);
  event.value = value->get<float>();
  return {};
}

std::string ReadButton(const Json& line, InputEvent& event) {
  std::string name;
  if (std::string problem = ReadName(line, "button", name); !problem.empty()) return problem;
  if (GamepadButtonIndex(name) < 0) {
    return "button: not an SDL controller button" + Got(line["button"]);
  }
  event.kind = InputEvent::Kind::GamepadButton;
  event.SetName(name);
  return ReadDown(line, event);
}

std::string ReadMouseButton(const Json& line, InputEvent& event) {
  static constexpr std::string_view kButtons[] = {"left", "right", "middle"};
  const Json& mouse = line["mouse"];
  const std::string name = mouse.is_string() ? mouse.get<std::string>() : std::string();
  // A value that is not a string became an empty name above, which matches no entry and so gets
  // the same message as a misspelt one. The position found is the button number: left 0, right 1,
  // middle 2, the numbering TranslateSdlEvent gives live clicks, so the order of kButtons must not
  // change.
  const auto found = std::find(std::begin(kButtons), std::end(kButtons), name);
  if (found == std::end(kButtons)) {
    return "mouse: must be \"left\", \"right\" or \"middle\"" + Got(mouse);
  }
  event.kind = InputEvent::Kind::MouseButton;
  event.button = static_cast<int>(found - std::begin(kButtons));
  event.atCursor = true;
  return ReadDown(line, event);
}

std::string ReadMouseMotion(const Json& line, InputEvent& event) {
  const Json& motion = line["mouseMotion"];
  const auto sane = [](const Json& v) {
    return v.is_number() && std::abs(v.get<double>()) <= ReplayScript::kMaxMouseMotion;
  };
  // The array and size tests come first because indexing a const array past its end is undefined;
  // [5] or [1,2,3] is refused before any element is read.
  if (!motion.is_array() || motion.size() != 2 || !sane(motion[0]) || !sane(motion[1])) {
    return "mouseMotion: must be [dx, dy] with numbers in [-10000, 10000]" + Got(motion);
  }
  event.kind = InputEvent::Kind::MouseMotion;
  event.delta = {motion[0].get<float>(), motion[1].get<float>()};
  event.atCursor = true;
  return {};
}

std::string ReadPointer(const Json& line, InputEvent& event) {
  const Json& pointer = line["pointer"];
  // The integer test must precede the reads. An unsigned value too large for int64 turns negative
  // in the conversion and is caught by the lower bound, so the later narrowing to int always fits.
  if (!pointer.is_number_integer() || pointer.get<std::int64_t>() < 0 ||
      pointer.get<std::int64_t>() > ReplayScript::kMaxPointerId) {
    return "pointer: must be a whole number in [0, " + std::to_string(ReplayScript::kMaxPointerId) +
           "]" + Got(pointer);
  }
  event.kind = InputEvent::Kind::Pointer;
  event.id = pointer.get<int>();
  const auto phase = line.find("phase");
  if (phase == line.end()) return "phase: missing";
  const std::string phaseName = phase->is_string() ? phase->get<std::string>() : std::string();
  if (phaseName == "down") {
    event.phase = PointerPhase::Down;
  } else if (phaseName == "move") {
    event.phase = PointerPhase::Move;
  } else if (phaseName == "up") {
    event.phase = PointerPhase::Up;
  } else {
    return "phase: must be \"down\", \"move\" or \"up\"" + Got(*phase);
  }
  // Both coordinates are proven present and in range here, since operator[] on a const object may
  // not be used with a missing key, as the position line below does.
  for (const char* axis : {"x", "y"}) {
    const auto coordinate = line.find(axis);
    if (coordinate == line.end()) return std::string(axis) + ": missing";
    if (!coordinate->is_number() ||
        !(std::abs(coordinate->get<double>()) <= ReplayScript::kMaxCoordinate)) {
      return std::string(axis) + ": must be a number in [-100000, 100000]" + Got(*coordinate);
    }
  }
  event.position = {line["x"].get<float>(), line["y"].get<float>()};
  return {};
}

std::string ReadApp(const Json& line, InputEvent& event) {
  const Json& value = line.at("app");
  // A non-string and an unknown name both end as nullopt, so one message covers them.
  const std::optional<AppLifecycleEvent> app =
      value.is_string() ? AppLifecycleEventFromName(value.get<std::string>()) : std::nullopt;
  if (!app) return "app: must be background, foreground, lowMemory or terminating" + Got(value);
  event.kind = InputEvent::Kind::App;
  event.app = *app;
  return {};
}

// Fills `entry` from one parsed line, or returns the problem ("key: problem (got X)").
// `unknown` receives the first key it does not know (usually a typo; warned, not refused).
std::string ReadLine(const Json& line, ReplayScript::Entry& entry, std::string& unknown) {
  if (!line.is_object()) return "must be a JSON object" + Got(line);
  static constexpr std::string_view kKnown[] = {"frame", "key",         "down", "pointer", "phase",
                                                "x",     "y",           "axis", "value",   "button",
                                                "mouse", "mouseMotion", "app"};
  // nlohmann::json keeps object keys sorted, so "first" means first by name and not by place in
  // the line: with "zoom" and "blend" both unknown, "blend" is reported.
  for (const auto& [name, unused] : line.items()) {
    if (unknown.empty() &&
        std::find(std::begin(kKnown), std::end(kKnown), name) == std::end(kKnown)) {
      unknown = name;
    }
  }
  const auto frame = line.find("frame");
  if (frame == line.end()) return "frame: missing";
  // Only JSON integers pass: 12 is accepted, while 12.0 is stored as a float and refused.
  if (!frame->is_number_integer() || frame->get<std::int64_t>() < 0) {
    return "frame: must be a whole number >= 0" + Got(*frame);
  }
  entry.frame = frame->get<std::int64_t>();

  // Each `contains` adds 0 or 1. A line with "key" and "button" sums to 2 and one with just
  // "frame" and "down" to 0; both are refused, so the choice below never depends on the order of
  // its tests.
  const int kinds = static_cast<int>(line.contains("key")) + line.contains("pointer") +
                    line.contains("axis") + line.contains("button") + line.contains("mouse") +
                    line.contains("mouseMotion") + line.contains("app");
  if (kinds != 1) {
    return "must have exactly one of key, pointer, axis, button, mouse, mouseMotion or app";
  }
  // Exactly one kind is present by now, which lets the readers index their own key directly and
  // leaves "pointer" as the only case for the last return.
  if (line.contains("app")) return ReadApp(line, entry.event);
  if (line.contains("key")) return ReadKey(line, entry.event);
  if (line.contains("axis")) return ReadAxis(line, entry.event);
  if (line.contains("button")) return ReadButton(line, entry.event);
  if (line.contains("mouse")) return ReadMouseButton(line, entry.event);
  if (line.contains("mouseMotion")) return ReadMouseMotion(line, entry.event);
  return ReadPointer(line, entry.event);
}

}  // namespace

ReplayLoadResult ReplayScript::Load(const std::filesystem::path& path) {
  // Cleared before any check, so a failed load leaves an empty script and not the previous one.
  m_Entries.clear();
  std::error_code error;
  // A folder opens as an empty stream and a device never ends; neither is a script.
  if (std::filesystem::is_directory(path, error))
    return {false, path.string() + ": is a folder, not a replay file", 0};
  // A missing path is let through to the open below, which reports it as unreadable. The
  // error_code overloads keep file system errors from throwing.
  if (std::filesystem::exists(path, error) && !std::filesystem::is_regular_file(path, error))
    return {false, path.string() + ": is not a regular file", 0};
  std::ifstream file(path, std::ios::binary);
  if (!file) return {false, path.string() + ": cannot be read", 0};
  std::ostringstream text;
  text << file.rdbuf();
  // Only a real read error counts. An empty file makes the insertion set a fail bit on `text`, not
  // on `file`, and goes on to load as a script with no events.
  if (file.bad()) return {false, path.string() + ": cannot be read", 0};
  return Parse(text.str(), path.string());
}

ReplayLoadResult ReplayScript::Parse(std::string_view text, std::string_view label) {
  m_Entries.clear();
  std::vector<Entry> entries;
  int lineNumber = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    // The file is opened in binary, so lines ending in CRLF still carry their carriage return
    // here.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Blank lines have already been counted, so the numbers in messages match what an editor
    // shows.
    if (line.find_first_not_of(" \t") == std::string_view::npos) {
      if (end == text.size()) break;
      continue;
    }
    Json parsed;
    std::string problem;
    std::string unknown;
    Entry entry;
    const JsonParseStatus status = ParseJsonText(line, parsed, problem);
    if (status == JsonParseStatus::Malformed) {
      problem = "not valid JSON";
    } else if (status == JsonParseStatus::Ok) {
      problem = ReadLine(parsed, entry, unknown);
    }
    // Warned before the problem is returned, so a typo that causes a failure shows both: "dwon"
    // logs an unknown key and the line is then refused with "down: missing".
    if (!unknown.empty()) {
      Log::Warningf("%.*s:%d: %s: unknown key; ignored", static_cast<int>(label.size()),
                    label.data(), lineNumber, QuotePrefix(unknown).c_str());
    }
    if (!problem.empty()) {
      return {false, std::string(label) + ":" + std::to_string(lineNumber) + ": " + problem, 0};
    }
    entries.push_back(entry);
    if (end == text.size()) break;
  }
  // Lines need not be in frame order. Stability keeps events of one frame in line order: frames 5,
  // 3, 5 become 3, then the first 5, then the second. ReplayScript::lastFrame relies on the
  // highest frame being at the back.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.frame < b.frame; });
  m_Entries = std::move(entries);
  return {true, {}, static_cast<int>(m_Entries.size())};
}

}  // namespace engine
