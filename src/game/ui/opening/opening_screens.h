#pragma once

#include <string_view>

#include "game/ui/opening/open_credit_video_player.h"

namespace engine {
class GameObject;
class PrefabRegistry;
}  // namespace engine

namespace game {

/// The start-up screens as prefabs a scene file lists: the opening video and the loading
/// screen that holds the title screen. Both live in the boot scene, under the message line.
struct OpeningScreens {
  OpeningScreens() = delete;

  static constexpr std::string_view kVideoPrefab = "OpenCreditVideo";
  static constexpr std::string_view kLoadCanvasPrefab = "LoadCanvas";
  static constexpr int kLoadSortingOrder = 50;        // over every scene's own screens
  static constexpr int kVideoSortingOrder = 60;       // over the loading screen it opens onto
  static constexpr float kDefaultSlideOffset = 60.f;  // interface units

  /// Registers both prefabs; the video reads its clip through `loadVideo`.
  static void Register(engine::PrefabRegistry& prefabs,
                       OpenCreditVideoPlayer::VideoLoader loadVideo);

  /// The video screen under `root`, playing `videoAssetRef` on its first frame.
  static OpenCreditVideoPlayer* BuildVideo(engine::GameObject& root, std::string_view videoAssetRef,
                                           OpenCreditVideoPlayer::VideoLoader loadVideo);
  /// The loading screen with the title screen under `root`.
  static bool BuildLoadCanvas(engine::GameObject& root,
                              float yAxisAnimOffset = kDefaultSlideOffset);
};

}  // namespace game
