/*
 * Turns the shipped raid controls into a list of adjustable placements, turns that list back into
 * a usable layout, and keeps the player's version as JSON in the data folder. Default lists sticks
 * first and buttons after them, and ApplyTo pairs entries by position, so both must walk the same
 * order. Load passes the stored text to Parse, which lays its entries over the defaults and drops
 * them all if errors were counted. Load also records in one shared state what it found, and Save
 * consults that record before it writes, so loading belongs before saving.
 */
#include "game/raid/player_controls_layout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "engine/base/data_folder.h"
#include "engine/base/json.h"
#include "engine/base/log.h"
#include "engine/input/screen_mapping.h"

namespace game {
namespace {

constexpr glm::vec2 kReference = engine::ScreenMapping::kReferenceResolution;
constexpr float kEdgeTolerance = 0.5f;  // interface units: rounding, not a control off screen

// What the last load found, so a save neither hides a refused file nor writes over one that
// could not be read.
struct StoreState {
  RaidControlsLayout shipped;
  std::string refusedText;  // kept aside before the first save over it
  bool readFailed = false;
};

// Built on the first call, so it does not depend on the order in which other globals are
// initialised.
StoreState& State() {
  static StoreState state;
  return state;
}

// JSON has no form for NaN or infinity, so those become 0. std::to_chars ignores the locale and
// writes the shortest text that reads back as the same float, which fits easily in 32 characters.
void AppendNumber(std::string& out, float value) {
  if (!std::isfinite(value)) value = 0.f;
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  out.append(buffer, result.ptr);
}

void AppendNumbers(std::string& out, std::initializer_list<float> values) {
  out += '[';
  bool first = true;
  for (float value : values) {
    if (!first) out += ',';
    first = false;
    AppendNumber(out, value);
  }
  out += ']';
}

// [x, y] inside the reference screen; `fallback` (with an error) for anything else.
glm::vec2 ReadPoint(const engine::JsonValue& value, const glm::vec2& fallback) {
  if (!value.IsArray() || value.Size() != 2) {
    value.Error("must be [x, y]");
    return fallback;
  }
  return {value[0].AsFloat(fallback.x, engine::JsonRange::Between(0.0, kReference.x)),
          value[1].AsFloat(fallback.y, engine::JsonRange::Between(0.0, kReference.y))};
}

// Both corners are checked before either is stored, so a rejected area leaves the control's old
// one whole. [0, 0, 0.5, 1] covers half the width; [0.5, 0, 0.5, 1] has no width and is rejected.
void ReadArea(const engine::JsonValue& value, PlayerControlPlacement& control) {
  if (!value.IsArray() || value.Size() != 4) {
    value.Error("must be [minX, minY, maxX, maxY] in fractions of the screen");
    return;
  }
  const auto unit = engine::JsonRange::Between(0.0, 1.0);
  const glm::vec2 low{value[0].AsFloat(control.anchorMin.x, unit),
                      value[1].AsFloat(control.anchorMin.y, unit)};
  const glm::vec2 high{value[2].AsFloat(control.anchorMax.x, unit),
                       value[3].AsFloat(control.anchorMax.y, unit)};
  if (high.x <= low.x || high.y <= low.y) {
    value.Error("must end above and right of where it starts");
    return;
  }
  control.anchorMin = low;
  control.anchorMax = high;
}

void ReadControl(const engine::JsonValue& entry, PlayerControlPlacement& control) {
  if (!entry.IsObject()) {
    entry.Error("must be an object");
    return;
  }
  entry.WarnUnknownKeys({"center", "scale", "opacity", "area"});
  // A center given for a control that cannot move is passed over without a message.
  if (control.movable && entry["center"].Exists()) {
    control.center = ReadPoint(entry["center"], control.center);
  }
  control.scale = entry.GetFloat("scale", control.scale,
                                 engine::JsonRange::Between(PlayerControlsLayout::kMinScale,
                                                            PlayerControlsLayout::kMaxScale));
  control.opacity = entry.GetFloat("opacity", control.opacity,
                                   engine::JsonRange::Between(PlayerControlsLayout::kMinOpacity,
                                                              PlayerControlsLayout::kMaxOpacity));
  if (entry["area"].Exists()) {
    if (control.stretched) {
      ReadArea(entry["area"], control);
    } else {
      entry["area"].Warning("only a stick that spans part of the screen has an area; ignored",
                            false);
    }
  }
  // The edge check comes after center and scale are read, so it judges the values that would be
  // used. With a half extent of 100, a center at x = 99.6 puts the edge at -0.4, within tolerance;
  // x = 99 puts it at -1 and is an error.
  if (!control.movable) return;
  const glm::vec2 half = control.HalfExtent();
  const glm::vec2 low = control.center - half;
  const glm::vec2 high = control.center + half;
  if (low.x < -kEdgeTolerance || low.y < -kEdgeTolerance ||
      high.x > kReference.x + kEdgeTolerance || high.y > kReference.y + kEdgeTolerance) {
    entry["center"].Error("puts the control partly off the screen");
  }
}

}  // namespace

PlayerControlsLayout PlayerControlsLayout::Default(const RaidControlsLayout& shipped) {
  PlayerControlsLayout out;
  for (const RaidStickLayout& stick : shipped.sticks) {
    PlayerControlPlacement control;
    control.name = RaidControlName(stick.type);
    control.stretched = stick.stretched;
    control.opacity = stick.opacity;
    if (stick.stretched) {
      control.anchorMin = stick.anchorMin;
      control.anchorMax = stick.anchorMax;
      // A base that rests in the middle of its stretch moves only with the whole stretch.
      control.movable = stick.hasBase && stick.drawBase;
      // Anchors are fractions of the screen, so their midpoint is multiplied by the reference size
      // to get interface units: anchors from 0 to 0.5 give a quarter of that axis.
      control.center = stick.hasBase ? stick.base : (stick.anchorMin + stick.anchorMax) * 0.5f *
                                                        kReference;
      // The size spans the stick's full travel in both directions: a maxLength of 120 gives 240 by
      // 240.
      control.size = glm::vec2(stick.maxLength * 2.f);
    } else {
      control.center = stick.center;
      control.size = stick.size;
    }
    out.controls.push_back(std::move(control));
  }
  for (const RaidButtonLayout& button : shipped.buttons) {
    PlayerControlPlacement control;
    control.name = RaidControlName(button.type);
    control.center = button.center;
    control.size = glm::vec2(button.diameter);
    control.opacity = button.opacity;
    out.controls.push_back(std::move(control));
  }
  return out;
}

// Starts from a fresh copy of the shipped layout, so applying twice does not compound the scales.
// If the list runs out early, the remaining sticks and buttons keep their shipped values.
RaidControlsLayout PlayerControlsLayout::ApplyTo(const RaidControlsLayout& shipped) const {
  RaidControlsLayout out = shipped;
  const float side = leftHanded ? -1.f : 1.f;  // a flipped layout mirrors each base's offset
  std::size_t index = 0;
  for (RaidStickLayout& stick : out.sticks) {
    if (index >= controls.size()) return out;
    const PlayerControlPlacement& control = controls[index++];
    stick.maxLength *= control.scale;
    stick.opacity = control.opacity;
    if (stick.stretched) {
      stick.anchorMin = control.anchorMin;
      stick.anchorMax = control.anchorMax;
      if (stick.hasBase) stick.base = control.center;
    } else {
      // The offset must be taken before stick.center is overwritten below. A base 30 units right
      // of its center, at scale 1.5 in a flipped layout, ends up 45 units left of the new center.
      const glm::vec2 offset = (stick.base - stick.center) * glm::vec2(side, 1.f);
      stick.center = control.center;
      stick.size *= control.scale;
      stick.base = control.center + offset * control.scale;
    }
  }
  for (RaidButtonLayout& button : out.buttons) {
    if (index >= controls.size()) return out;
    const PlayerControlPlacement& control = controls[index++];
    button.center = control.center;
    button.diameter *= control.scale;
    button.opacity = control.opacity;
  }
  return out;
}

// Flips positions left to right and toggles leftHanded, which ApplyTo needs to flip the base
// offsets that placements do not hold. A second call undoes the first, apart from rounding.
void PlayerControlsLayout::Mirror() {
  leftHanded = !leftHanded;
  for (PlayerControlPlacement& control : controls) {
    control.center.x = kReference.x - control.center.x;
    if (control.stretched) {
      // The old right edge becomes the new left one, so it is saved before anchorMax changes: 0 to
      // 0.4 becomes 0.6 to 1.
      const float low = 1.f - control.anchorMax.x;
      control.anchorMax.x = 1.f - control.anchorMin.x;
      control.anchorMin.x = low;
    }
  }
}

// The pointer refers into controls, so adding or removing entries can invalidate it.
const PlayerControlPlacement* PlayerControlsLayout::Find(std::string_view name) const {
  for (const PlayerControlPlacement& control : controls) {
    if (control.name == name) return &control;
  }
  return nullptr;
}

PlayerControlPlacement* PlayerControlsLayout::Find(std::string_view name) {
  // std::as_const selects the const overload; without it this function would call itself forever.
  // Casting const away is valid because this overload runs on a non-const object.
  return const_cast<PlayerControlPlacement*>(std::as_const(*this).Find(name));
}

void PlayerControlsLayout::KeepOnScreen(PlayerControlPlacement& control, float margin) {
  const glm::vec2 half = control.HalfExtent() + glm::vec2(margin);
  for (int axis = 0; axis < 2; ++axis) {
    const float low = half[axis];
    const float high = kReference[axis] - half[axis];
    // std::clamp requires low <= high, so a control too large for the axis is centered instead. On
    // an axis of 1000, a half extent of 120 including the margin allows 120 to 880, while 600
    // would give 600 to 400 and yields 500.
    control.center[axis] = low <= high ? std::clamp(control.center[axis], low, high)
                                       : kReference[axis] * 0.5f;
  }
}

// A stretched control that cannot move stores only its area, so reading the text back gives it the
// default scale and opacity. Names are written unescaped and must therefore contain no quotes or
// backslashes.
std::string PlayerControlsLayout::ToJsonText() const {
  std::string out = "{\"version\":" + std::to_string(kVersion) +
                    ",\"leftHanded\":" + (leftHanded ? "true" : "false") + ",\"controls\":{";
  bool first = true;
  for (const PlayerControlPlacement& control : controls) {
    if (!first) out += ',';
    first = false;
    out += '"' + control.name + "\":{";
    if (control.movable) {
      out += "\"center\":";
      AppendNumbers(out, {control.center.x, control.center.y});
      out += ",\"scale\":";
      AppendNumber(out, control.scale);
      out += ",\"opacity\":";
      AppendNumber(out, control.opacity);
      if (control.stretched) out += ',';
    }
    if (control.stretched) {
      out += "\"area\":";
      AppendNumbers(out, {control.anchorMin.x, control.anchorMin.y, control.anchorMax.x,
                          control.anchorMax.y});
    }
    out += '}';
  }
  out += "}}\n";
  return out;
}

PlayerControlsLayout::ReadResult PlayerControlsLayout::Parse(std::string_view text,
                                                             const RaidControlsLayout& shipped,
                                                             std::string_view label) {
  ReadResult result;
  result.layout = Default(shipped);
  // Resets the result to the shipped layout and marks it broken, giving each refusal the same
  // outcome and log form.
  const auto refuse = [&result, &shipped, label](std::string_view why) {
    engine::Log::Errorf("%.*s: %.*s; the shipped layout of the controls is used",
                        static_cast<int>(label.size()), label.data(),
                        static_cast<int>(why.size()), why.data());
    result.layout = Default(shipped);
    result.broken = true;
    return result;
  };
  if (text.size() > kMaxFileBytes) return refuse("larger than any layout");
  engine::JsonDocument document;
  if (!document.Parse(text, label)) return refuse("not a layout");
  const engine::JsonValue root = document.Root();
  if (!root.IsObject()) {
    root.Error("must be an object with \"version\" and \"controls\"");
    return refuse("not a layout");
  }
  root.WarnUnknownKeys({"version", "leftHanded", "controls"});
  const int version = root.RequireInt("version", kVersion);
  if (version != kVersion) root["version"].Error("must be 1, the version this game reads");
  // Entries go into a separate working copy that reaches the result only after the error count is
  // checked, so a single counted error also discards the entries that were fine.
  PlayerControlsLayout layout = Default(shipped);
  layout.leftHanded = root.GetBool("leftHanded", false);
  const engine::JsonValue controls = root.RequireObject("controls");
  for (const std::string& name : controls.Keys()) {
    const engine::JsonValue entry = controls[name];
    PlayerControlPlacement* control = layout.Find(name);
    if (control == nullptr) {
      entry.Error("names no control of the raid", false);
      continue;
    }
    ReadControl(entry, *control);
  }
  if (document.ErrorCount() > 0) return refuse("the layout has errors");
  result.layout = std::move(layout);
  result.custom = true;
  return result;
}

PlayerControlsLayout::ReadResult PlayerControlsLayout::Load(const RaidControlsLayout& shipped) {
  StoreState& state = State();
  // Clearing the record first keeps an earlier failed load from blocking or altering later saves.
  state.refusedText.clear();
  state.readFailed = false;
  // Declared at this level because label may view its characters until the end of the function.
  const std::string backup = std::string(kFileName) + ".bak";
  engine::DataFolder::ReadResult read = engine::DataFolder::Read(kFileName);
  std::string_view label = kFileName;
  // The backup is tried only when the main file is missing; a main file that exists but cannot be
  // read goes straight to the failure case.
  if (read.status == engine::DataFolder::ReadStatus::Missing) {
    read = engine::DataFolder::Read(backup);
    label = backup;
  }
  ReadResult result;
  result.layout = Default(shipped);
  switch (read.status) {
    case engine::DataFolder::ReadStatus::Missing:
      return result;
    case engine::DataFolder::ReadStatus::Failed:
      engine::Log::Errorf(
          "%.*s: cannot be read (%s); the shipped layout of the controls is used and the file "
          "is left as it is",
          static_cast<int>(label.size()), label.data(), read.reason.c_str());
      state.readFailed = true;
      result.broken = true;
      return result;
    case engine::DataFolder::ReadStatus::Ok:
      break;
  }
  result = Parse(read.text, shipped, label);
  // The text may be moved only now, since Parse worked on a view of it.
  if (result.broken) state.refusedText = std::move(read.text);
  return result;
}

bool PlayerControlsLayout::Save(const PlayerControlsLayout& layout) {
  StoreState& state = State();
  // Saving stays blocked until another Load clears the flag.
  if (state.readFailed) {
    engine::Log::Errorf("%.*s: not saved: the file could not be read, so it is left as it is",
                        static_cast<int>(kFileName.size()), kFileName.data());
    return false;
  }
  if (!state.refusedText.empty()) {
    // If the copy cannot be made, nothing is written and the refused text stays in memory, so the
    // next save tries again. Once it succeeds, clearing the text prevents a second copy.
    if (!engine::DataFolder::KeepCopyAside(kFileName, state.refusedText)) return false;
    state.refusedText.clear();
  }
  return engine::DataFolder::WriteTextAtomic(kFileName, layout.ToJsonText());
}

void PlayerControlsLayout::SetShipped(const RaidControlsLayout& shipped) {
  State().shipped = shipped;
}

// Returns a reference to the shared copy, so a later SetShipped changes what earlier callers see
// through it.
const RaidControlsLayout& PlayerControlsLayout::Shipped() { return State().shipped; }

}  // namespace game
