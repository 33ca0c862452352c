#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "game/raid/raid_controls_layout.h"

namespace game {

/// Where the player has put one of the raid's controls. Points are reference-canvas units from
/// the bottom-left (1920 x 1080), like the shipped layout's.
struct PlayerControlPlacement {
  std::string name;  // the control's widget name ("JumpButton", "MoveStick", ...)
  /// False for a stretch of screen that draws nothing (the look pad): it only follows a flip.
  bool movable = true;
  /// The button's or fixed area's centre, or where a stretched stick's base rests.
  glm::vec2 center{0.f};
  /// The control's size at scale 1 (diameter, area or base), from the shipped layout.
  glm::vec2 size{0.f};
  float scale = 1.f;
  float opacity = 1.f;
  /// A stretched stick's area, as fractions of the safe area; it travels with its base.
  bool stretched = false;
  glm::vec2 anchorMin{0.f};
  glm::vec2 anchorMax{1.f};

  /// The rectangle the control covers on the reference screen.
  glm::vec2 HalfExtent() const { return size * scale * 0.5f; }
};

/// The player's own arrangement of the raid's touch controls, kept beside the profile as
/// `touch_layout.json`:
///
///     {"version":1,"leftHanded":false,"controls":{
///       "JumpButton":{"center":[1800,160],"scale":1.2,"opacity":0.8},
///       "MoveStick":{"center":[260,260],"scale":1,"opacity":1,"area":[0,0,0.4,0.7]},
///       "ViewPad":{"area":[0.4,0,1,1]}, ...}}
///
/// Sizes are kept as scales of the shipped sizes, so a retuned control keeps its proportion.
/// A control the file does not name keeps its shipped place. A file that breaks any rule (not
/// JSON, another version, a number out of range, a control off the screen, a name no control
/// has) is refused whole: the shipped layout is used and the file is kept until the player
/// saves over it, when its bytes go aside as `touch_layout.json.corrupt-N`.
struct PlayerControlsLayout {
  static constexpr int kVersion = 1;
  static constexpr std::string_view kFileName = "touch_layout.json";
  static constexpr float kMinScale = 0.5f;    // of the shipped size
  static constexpr float kMaxScale = 2.f;     // of the shipped size
  static constexpr float kMinOpacity = 0.2f;  // fainter would hide a control from its player
  static constexpr float kMaxOpacity = 1.f;
  static constexpr std::size_t kMaxFileBytes = 64 * 1024;  // a real file is under 2 KiB

  bool leftHanded = false;
  /// One per shipped control: its sticks, then its buttons, in the shipped order.
  std::vector<PlayerControlPlacement> controls;

  /// The shipped layout, as the player's starting point.
  static PlayerControlsLayout Default(const RaidControlsLayout& shipped);
  /// `shipped` with the player's places, sizes and opacities.
  RaidControlsLayout ApplyTo(const RaidControlsLayout& shipped) const;
  /// Mirrors every control across the screen's vertical centre line, for the other hand.
  void Mirror();
  PlayerControlPlacement* Find(std::string_view name);
  const PlayerControlPlacement* Find(std::string_view name) const;
  /// Keeps the control on the reference screen, `margin` interface units from its edges.
  static void KeepOnScreen(PlayerControlPlacement& control, float margin = 0.f);

  std::string ToJsonText() const;

  struct ReadResult;
  /// Problems are logged as `label: key: problem`.
  static ReadResult Parse(std::string_view text, const RaidControlsLayout& shipped,
                          std::string_view label = kFileName);

  /// The player's layout from the data folder; the shipped one when there is none or it is
  /// refused (logged). A missing file with a backup beside it reads the backup.
  static ReadResult Load(const RaidControlsLayout& shipped);
  /// Replaces the file crash-safely. False (logged) when the write failed, or when the file
  /// could not be read this session: what it holds may be the player's, so it is left alone.
  static bool Save(const PlayerControlsLayout& layout);

  /// The shipped layout the raid was registered with, for the editor.
  static void SetShipped(const RaidControlsLayout& shipped);
  static const RaidControlsLayout& Shipped();
};

struct PlayerControlsLayout::ReadResult {
  PlayerControlsLayout layout;
  bool custom = false;  // a file of the player's was read and used
  bool broken = false;  // a file was there but refused: `layout` is the shipped one
};

}  // namespace game
