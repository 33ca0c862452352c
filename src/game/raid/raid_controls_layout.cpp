/*
 * Turns the JSON text of the touch-control layout into a RaidControlsLayout. Load and Parse differ
 * only in where the text comes from; both pass the document to FromDocument, which reads the
 * general settings first and then hands entries one at a time to ParseStick or ParseButton. Those
 * append to the layout when an entry is usable and return early when it is not, so one bad entry
 * does not stop the rest. The error count is copied from the document at the end. RaidControlName
 * maps control types to widget names.
 */
#include "game/raid/raid_controls_layout.h"

#include "engine/base/json.h"
#include "engine/base/log.h"
#include "engine/input/screen_mapping.h"

namespace game {
namespace {

constexpr glm::vec2 kReference = engine::ScreenMapping::kReferenceResolution;

// The match is exact and case-sensitive. On failure `out` is left untouched, so the caller must
// check the result before using it.
bool ParseStickType(std::string_view text, StickType& out) {
  if (text == "Move")
    out = StickType::Move;
  else if (text == "Fire")
    out = StickType::Fire;
  else if (text == "View")
    out = StickType::View;
  else
    return false;
  return true;
}

bool ParseButtonType(std::string_view text, ButtonType& out) {
  if (text == "Jump")
    out = ButtonType::Jump;
  else if (text == "Crouch")
    out = ButtonType::Crouch;
  else if (text == "Reload")
    out = ButtonType::Reload;
  else if (text == "Aim")
    out = ButtonType::Aim;
  else if (text == "Backpacks")
    out = ButtonType::Backpacks;
  else if (text == "Fire")
    out = ButtonType::Fire;
  else
    return false;
  return true;
}

// [x, y]; `fallback` (with an error) for anything else, silently when absent.
glm::vec2 ReadVector2(const engine::JsonValue& value, const glm::vec2& fallback,
                      const engine::JsonRange& range = {}) {
  // An absent value is not an error here; callers that need the key check for it themselves.
  if (!value.Exists()) return fallback;
  if (!value.IsArray() || value.Size() != 2) {
    value.Error("must be [x, y]");
    return fallback;
  }
  // Each component falls back on its own, so a bad y does not discard a good x.
  return {value[0].AsFloat(fallback.x, range), value[1].AsFloat(fallback.y, range)};
}

void ParseStick(const engine::JsonValue& entry, RaidControlsLayout& layout) {
  entry.WarnUnknownKeys({"type", "area", "base", "dynamic", "pad", "offsetSensitivity",
                         "offsetCullThreshold", "maxLength", "drawBase"});
  // This view of the entry adds "stick skipped" to its messages, so it is used only for the keys
  // whose absence drops the stick.
  const engine::JsonValue skipped = entry.WithConsequence("stick skipped");
  RaidStickLayout stick;
  const std::string type = skipped.RequireString("type", "");
  if (!ParseStickType(type, stick.type)) {
    // Only a non-empty unknown word is reported here. An empty one also drops the stick, but
    // without this message.
    if (!type.empty()) entry["type"].Error("must be Move, Fire or View; stick skipped");
    return;
  }
  const engine::JsonValue area = skipped.RequireObject("area");
  if (!area.Exists() || !area.IsObject()) return;
  area.WarnUnknownKeys({"anchorMin", "anchorMax", "center", "size"});
  // The presence of `center` chooses the kind of area: with it the stick is a fixed rectangle, and
  // anchors are not read; without it the area is stretched between anchors.
  if (area["center"].Exists()) {
    stick.stretched = false;
    stick.center = ReadVector2(area["center"], kReference * 0.5f);
    stick.size = ReadVector2(area["size"], glm::vec2(300.f), engine::JsonRange::GreaterThan(0.0));
  } else {
    const auto unit = engine::JsonRange::Between(0.0, 1.0);
    stick.anchorMin = ReadVector2(area["anchorMin"], glm::vec2(0.f), unit);
    stick.anchorMax = ReadVector2(area["anchorMax"], glm::vec2(1.f), unit);
    // Equal edges are refused too: anchors [0.4, 0] and [0.4, 1] would give an area of no width,
    // and RaidControlsFitter::Refit divides by the area's size to find the pivot.
    if (stick.anchorMax.x <= stick.anchorMin.x || stick.anchorMax.y <= stick.anchorMin.y) {
      area.Error("anchorMax must lie above and right of anchorMin; stick skipped", false);
      return;
    }
  }
  // Presence is kept apart from the value because (0, 0) is a valid point and cannot stand for "no
  // base".
  stick.hasBase = entry["base"].Exists();
  stick.base = ReadVector2(entry["base"], glm::vec2(0.f));
  stick.dynamic = entry.GetBool("dynamic", false);
  stick.pad = entry.GetBool("pad", false);
  stick.offsetSensitivity =
      entry.GetFloat("offsetSensitivity", 1.f, engine::JsonRange::GreaterThan(0.0));
  stick.offsetCullThreshold =
      entry.GetFloat("offsetCullThreshold", 0.f, engine::JsonRange::AtLeast(0.0));
  // This is a radius: the placement draws the base twice as wide, so the default 130 gives a base
  // 260 units across.
  stick.maxLength = entry.GetFloat("maxLength", 130.f, engine::JsonRange::GreaterThan(0.0));
  stick.drawBase = entry.GetBool("drawBase", true);
  for (const RaidStickLayout& other : layout.sticks) {
    if (other.type == stick.type) {
      entry["type"].Warning("a second area of this kind replaces the first");
      break;
    }
  }
  layout.sticks.push_back(stick);
}

void ParseButton(const engine::JsonValue& entry, RaidControlsLayout& layout) {
  entry.WarnUnknownKeys({"type", "center", "diameter", "label"});
  const engine::JsonValue skipped = entry.WithConsequence("button skipped");
  RaidButtonLayout button;
  const std::string type = skipped.RequireString("type", "");
  if (!ParseButtonType(type, button.type)) {
    if (!type.empty()) {
      entry["type"].Error("must be Jump, Crouch, Reload, Aim, Backpacks or Fire; button skipped");
    }
    return;
  }
  if (!entry["center"].Exists()) {
    // Called for its error message alone; the result is dropped and the button is skipped.
    skipped.RequireArray("center");
    return;
  }
  // The key exists by now, so the fallback serves only a malformed value: the button is then kept,
  // at the middle of the reference screen (960, 540).
  button.center = ReadVector2(entry["center"], kReference * 0.5f);
  button.diameter = entry.GetFloat("diameter", 120.f, engine::JsonRange::GreaterThan(0.0));
  button.label = entry.GetString("label", "");
  layout.buttons.push_back(std::move(button));
}

// `read`: the text was there and parsed; otherwise the layout is empty and counts as broken.
RaidControlsLayout FromDocument(const engine::JsonDocument& document, bool read) {
  RaidControlsLayout layout;
  if (!read) {
    // At least 1, even if the document counted nothing, so a caller testing errorCount never takes
    // an unread file for a valid empty layout.
    layout.errorCount = std::max(1, document.ErrorCount());
    return layout;
  }
  const engine::JsonValue root = document.Root();
  if (!root.IsObject()) {
    root.Error("must be an object with \"sticks\" and \"buttons\"");
    layout.errorCount = document.ErrorCount();
    return layout;
  }
  root.WarnUnknownKeys(
      {"rotRange", "reactSpeed", "margin", "physicalWidthMm", "sticks", "buttons"});
  // The layout's own defaults are passed as fallbacks, so an absent key leaves the setting as the
  // struct declares it.
  layout.rotRange = ReadVector2(root["rotRange"], layout.rotRange, engine::JsonRange::AtLeast(0.0));
  layout.reactSpeed =
      root.GetFloat("reactSpeed", layout.reactSpeed, engine::JsonRange::GreaterThan(0.0));
  layout.margin = root.GetFloat("margin", layout.margin, engine::JsonRange::Between(0.0, 200.0));
  // From a small phone to a large tablet; 0 keeps sizes in interface units.
  layout.physicalWidthMm = root.GetFloat("physicalWidthMm", layout.physicalWidthMm,
                                         engine::JsonRange::Between(0.0, 400.0));
  // The range above also lets through widths between 0 and 50. A value such as 30 is reported here
  // and turned into 0, which switches physical sizing off.
  if (layout.physicalWidthMm > 0.f && layout.physicalWidthMm < 50.f) {
    root["physicalWidthMm"].Error("must be 0 (off) or a screen width of 50 to 400 mm");
    layout.physicalWidthMm = 0.f;
  }
  // File order is kept for sticks and buttons alike. It matters later, because RaidControlsFitter
  // pairs layout entries with widgets by index.
  for (const engine::JsonValue& entry : root.RequireArray("sticks").Elements()) {
    ParseStick(entry, layout);
  }
  for (const engine::JsonValue& entry : root.RequireArray("buttons").Elements()) {
    ParseButton(entry, layout);
  }
  // Read last, so that errors reported while parsing the entries are counted as well.
  layout.errorCount = document.ErrorCount();
  return layout;
}

}  // namespace

std::string_view RaidControlName(StickType type) {
  switch (type) {
    case StickType::Move:
      return "MoveStick";
    case StickType::Fire:
      return "FireStick";
    case StickType::View:
      return "ViewPad";
  }
  // Reached only by a value outside the enumerators; a new StickType needs its own case above, or
  // its controls would share this name.
  return "Stick";
}

std::string_view RaidControlName(ButtonType type) {
  switch (type) {
    case ButtonType::Jump:
      return "JumpButton";
    case ButtonType::Crouch:
      return "CrouchButton";
    case ButtonType::Reload:
      return "ReloadButton";
    case ButtonType::Aim:
      return "AimButton";
    case ButtonType::Backpacks:
      return "BackpackButton";
    case ButtonType::Fire:
      return "FireButton";
  }
  return "Button";
}

RaidControlsLayout RaidControlsLayout::Load(const std::filesystem::path& file,
                                            std::string_view label) {
  engine::JsonDocument document;
  const bool read = document.Load(file, label);
  return FromDocument(document, read);
}

RaidControlsLayout RaidControlsLayout::Parse(std::string_view text, std::string_view label) {
  engine::JsonDocument document;
  const bool read = document.Parse(text, label);
  return FromDocument(document, read);
}

}  // namespace game
