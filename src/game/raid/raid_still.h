#pragma once

#include <filesystem>
#include <optional>

#include "engine/render/render_settings.h"
#include "engine/scene/component.h"

namespace engine {
class GameObject;
}

namespace game {

/// A still of the raid: the level's greybox as the raid dresses it, seen from where the player
/// enters, at eye height, through a camera that takes over the view while it lives. Nothing in
/// it moves or thinks. It keeps the raid's look (sky, fog) while it lives and gives the scene
/// back the look it had.
class RaidStill final : public engine::Component {
 public:
  static constexpr int kMaxObjects = 4096;  // a level file with more is not a level

  /// The level the still shows and the height of the player's eyes above their feet; set when
  /// the raid's data is read.
  static void Configure(const std::filesystem::path& levelFile, float eyeHeight);

  /// The still in the active scene; nullptr (logged) when the level cannot be read.
  static engine::GameObject* Build();

 protected:
  // The look is taken on the first frame, after whatever else the scene switched on with it
  // has set its own, so the still's look is the one that holds.
  void Start() override;
  void OnDestroy() override;

 private:
  std::optional<engine::RenderSettings> m_LookBefore;
};

}  // namespace game
