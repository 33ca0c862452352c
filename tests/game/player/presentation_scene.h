#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/base/guid.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/core/hub_subscriptions.h"
#include "game/core/hubs/audio_message_hub.h"
#include "game/player/player_presentation.h"
#include "game/player/player_presentation_rig.h"
#include "player_scene.h"

namespace player_test {

/// A GUID of the form 000...0n, so a test names its sounds by number.
inline engine::Guid TestGuid(int n) {
  std::string text = std::to_string(n);
  text.insert(0, 32 - text.size(), '0');
  return *engine::Guid::Parse(text);
}

inline game::AudioClipConfig Sound(int n, float volume = 0.5f) {
  return {TestGuid(n), volume};
}

/// The player with a view at eye height and its sounds and death rig, as a raid builds them.
/// Every sound request on the hub is recorded with where it was placed.
class PresentationScene : public PlayerScene {
 protected:
  struct Heard {
    game::AudioClipConfig clip;
    glm::vec3 position;
  };

  PresentationScene() {
    s_Heard = &heard;
    hubs.Listen(game::AudioMessageHub::PlayInsAudioAtPos, &Record);
    game::PlayerSoundSettings& s = presentation.sounds;
    s.walkFootstepSFXList = {Sound(1), Sound(2), Sound(3), Sound(4)};
    s.hurtSFXList = {Sound(11), Sound(12), Sound(13)};
    s.OnKillSFXList = {Sound(21), Sound(22)};
    s.swapStateSfx = Sound(31);
    s.fallStepSfx = Sound(32);
    s.pickItemSfx = Sound(33);
    s.pickGunSfx = Sound(34);
    s.equipGunSfx = Sound(35);
    s.unequipGunSfx = Sound(36);
    s.crackedSfx = Sound(37);
    presentation.crackBeep = Sound(38);
    presentation.crackBeepClip =
        engine::AudioClip::FromFloat("beep", 1, 8000, std::vector<float>(800, 0.5f));
  }
  ~PresentationScene() override { s_Heard = nullptr; }

  /// Builds everything before the player's first frame, so its components start as in a raid.
  /// With `withHands`, the view carries the first-person hands: arms and gun under one node.
  void Build(const glm::vec3& feet = {3.f, 0.f, -2.f}, bool withHands = false) {
    player = game::BuildPlayer(ShippedTuning(), feet);
    engine::GameObject* viewObject = engine::GameObject::Create("View", player->headRoot.Get());
    view = viewObject->transform();
    if (withHands) {
      engine::GameObject* hands = engine::GameObject::Create("Hands", view);
      player->armsRoot =
          engine::GameObject::Create("ArmsRoot", hands->transform())->transform()->handle();
      player->equipmentRoot =
          engine::GameObject::Create("EquipmentRoot", hands->transform())->transform()->handle();
    }
    game::AddPlayerPresentation(*player, *view, presentation);
    Tick(10);
    heard.clear();
  }

  static void Record(game::AudioClipConfig clip, glm::vec3 position) {
    if (s_Heard != nullptr) s_Heard->push_back({clip, position});
  }

  static inline std::vector<Heard>* s_Heard = nullptr;
  std::vector<Heard> heard;
  game::PlayerPresentation presentation;
  engine::Transform* view = nullptr;
  game::HubSubscriptions hubs;
};

}  // namespace player_test
