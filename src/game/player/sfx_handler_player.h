#pragma once

#include "engine/base/random.h"
#include "engine/loop/engine.h"
#include "engine/scene/handle.h"
#include "game/core/custom_event.h"
#include "game/core/hub_subscriptions.h"
#include "game/player/player_component.h"
#include "game/player/player_presentation.h"

namespace engine {
class Transform;
}

namespace game {

class AudioPlayUnit_Constant;
class PlayerMovementStateSystem;

/// The player's own sounds: footsteps, stance and landing, drawing and holstering the gun,
/// pick-ups, being hurt, kills and the crack target's beeps. Every sound is placed at the feet
/// and goes out through the audio hub; the few that vary are picked at random from their lists.
class SFXHandler_Player final : public PlayerComponent, public PlayerSoundSettings {
 public:
  engine::Handle<AudioPlayUnit_Constant> crackBeepAudioPlayUnit;
  engine::Handle<engine::Transform> footRoot;

  /// Hooks the movement and equipment machines and the hub events.
  void OnEntityStart() override;
  void RegisterFSM();
  /// The item-picked and gun-picked callbacks of `owner` (the sight-pick handler), heard until
  /// either of the two is torn down.
  void ListenToPicks(engine::Component& owner, CustomEvent<>& itemPicked, CustomEvent<>& gunPicked);

  /// The step strength does not change the sound.
  void PlayFootStepSfx(float impulse);
  void PlayStateSwapSfx();
  void PlayFallStepSfx();
  void PlayPickItemSfx();
  void PlayPickGunSfx();
  void PlayEquipGunSfx();
  void PlayUnquipGunSfx();
  /// Called by the player entity on every damage it takes.
  void PlayHurtSfx();
  void PlayOnKillSfx();
  void PlayOnCrackedSfx();
  void PlayCrackFoundBeep();

 protected:
  void OnDestroy() override;

 private:
  void Play(const AudioClipConfig& clip);
  void PlayRandom(const std::vector<AudioClipConfig>& list);
  void Unhook();

  // These belong to other components, not hubs: they are unhooked by hand, and only while their
  // owners live.
  engine::Handle<PlayerMovementStateSystem> m_HookedMovement;
  engine::Handle<PlayerEntity> m_HookedPlayer;
  engine::Handle<engine::Component> m_PickOwner;
  CustomEvent<>* m_ItemPicked = nullptr;
  CustomEvent<>* m_GunPicked = nullptr;
  engine::Random m_PickRng = engine::Random::Derive(engine::Engine::RunSeed(), "PlayerSfx");
  HubSubscriptions m_Subscriptions;  // last: undone before the rest is torn down
};

}  // namespace game
