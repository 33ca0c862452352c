#pragma once

#include <array>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

/// A small readout of the display's frame rate in the top-right corner, inside the safe area,
/// over the menu and the raid alike, while the player's settings ask for it. It refreshes on
/// unscaled time, so it runs on under the pause screen, and a frame of it allocates nothing.
class FrameRateCounter final : public engine::Component {
 public:
  static constexpr int kSortingOrder = 200;       // over every screen, under the adverts
  static constexpr float kRefreshSeconds = 0.5f;  // unscaled
  static constexpr float kFontSize = 26.f;        // interface units
  static constexpr float kSmoothRate = 55.f;      // frames per second; from here down it warns
  static constexpr float kSlowRate = 30.f;        // frames per second; below this it alarms

  /// Its own canvas, in the active scene (the boot scene, so it outlives every other); nullptr
  /// without a running engine.
  static FrameRateCounter* Build();

  engine::Handle<engine::GameObject> plate;  // shown with the setting
  engine::Handle<engine::Text> text;

  /// What it shows for `framesPerSecond` (0 or less, or not finite: no reading yet), into
  /// `out`; returns `out`'s text.
  static const char* Format(float framesPerSecond, std::array<char, 16>& out);

 protected:
  void Update() override;

 private:
  void Refresh();

  float m_SinceRefresh = 0.f;  // unscaled seconds
  std::array<char, 16> m_Buffer{};
};

}  // namespace game
