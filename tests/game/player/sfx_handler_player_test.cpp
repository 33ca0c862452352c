/*
 * Checks which sound the player's handler requests for a game event, how it picks from a list, and
 * where the sound is placed. Events are fired through the player's callbacks, its equipment state
 * machine or the message hubs; the requests arrive in the scene's heard list, which is cleared
 * before a measurement. The crack beep is the exception: it plays on its own audio source and
 * bypasses that list. Build has to come first, since it creates the player and drops the sounds of
 * the opening frames.
 */
#include "game/player/sfx_handler_player.h"

#include <algorithm>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "game/core/custom_event.h"
#include "game/core/hubs/ui_message_hub_ingame.h"
#include "game/resources/audio_play_unit.h"
#include "presentation_scene.h"

namespace {

using game::AudioClipConfig;
using game::HandEquipState;
using game::PlayerSoundSettings;
using player_test::PresentationScene;

/// Stands in for the sight-pick handler, which owns the two pick callbacks.
class PickSource final : public engine::Component {
 public:
  game::CustomEvent<> itemPicked;
  game::CustomEvent<> gunPicked;
};

class SfxHandlerTest : public PresentationScene {
 protected:
  game::SFXHandler_Player& Sfx() { return *player->SfxHandler(); }
  // The hit carries zero damage, so it can be repeated hundreds of times without draining health
  // and still raises the hurt sound.
  void Hurt() { player->ReceiveDamage(game::Damage(0.f, game::HitBoxTypeE::Common, {})); }
  glm::vec3 Feet() const { return player->transform()->position(); }
};

struct PickCase {
  const char* name;
  std::function<void()> fire;
  // A pointer to member, resolved later against the scene's sound settings, so a case names its
  // list without copying it.
  std::vector<AudioClipConfig> PlayerSoundSettings::*list;
};

TEST_F(SfxHandlerTest, FootstepsHurtAndKillsPickEachSoundAtRandomAndIndependently) {
  Build();
  const PickCase cases[] = {
      {"footstep", [this] { player->MovementSystem()->StepSideCb().Invoke(1.f); },
       &PlayerSoundSettings::walkFootstepSFXList},
      {"hurt", [this] { Hurt(); }, &PlayerSoundSettings::hurtSFXList},
      {"kill", [] { game::UIMessageHub_Ingame::OnPlayerKillHostile.Invoke(); },
       &PlayerSoundSettings::OnKillSFXList},
  };
  constexpr int kPlays = 200;
  for (const PickCase& c : cases) {
    SCOPED_TRACE(c.name);
    heard.clear();
    const std::vector<AudioClipConfig>& list = presentation.sounds.*c.list;
    for (int i = 0; i < kPlays; ++i) c.fire();
    // An exact count catches both a lost event and a handler that is subscribed twice.
    ASSERT_EQ(heard.size(), static_cast<std::size_t>(kPlays)) << "one sound per event";
    std::vector<int> counts(list.size(), 0);
    int repeats = 0;
    for (std::size_t i = 0; i < heard.size(); ++i) {
      const auto found = std::find(list.begin(), list.end(), heard[i].clip);
      ASSERT_NE(found, list.end()) << "only the list's sounds play";
      ++counts[static_cast<std::size_t>(found - list.begin())];
      // Compares neighbours: 200 plays make 199 pairs, and with four equally likely sounds about
      // 50 of them should match.
      if (i > 0 && heard[i].clip == heard[i - 1].clip) ++repeats;
    }
    // The floor is a third of the fair share in whole numbers: 200 / 4 / 3 = 16 for four sounds,
    // 22 for three and 33 for two. It is loose enough for random picks but fails if a sound is
    // hardly chosen.
    for (int n : counts) EXPECT_GT(n, kPlays / static_cast<int>(list.size()) / 3);
    // Independent picks repeat now and then, and do not always repeat.
    EXPECT_GT(repeats, 0);
    EXPECT_LT(repeats, kPlays - 1);
  }
}

struct EventCase {
  const char* name;
  std::function<void()> fire;
  AudioClipConfig PlayerSoundSettings::*clip;
};

TEST_F(SfxHandlerTest, EveryEventSendsItsSoundToTheHubFromTheFeet) {
  Build();
  auto* picks = player->gameObject()->AddComponent<PickSource>();
  // The handler receives the owning component together with its two events; without this call the
  // last two cases would have no listener.
  Sfx().ListenToPicks(*picks, picks->itemPicked, picks->gunPicked);
  // The rows share one player, so order matters for the state machine: the gun is holstered before
  // it is drawn.
  const EventCase cases[] = {
      {"crouch change", [this] { player->MovementSystem()->CrouchStateSwapCb.Invoke(); },
       &PlayerSoundSettings::swapStateSfx},
      {"landing", [this] { player->MovementSystem()->FallExitCb.Invoke(); },
       &PlayerSoundSettings::fallStepSfx},
      {"holster",
       [this] { player->EquipmentStateFsm().PerformTransition(HandEquipState::UnEquip); },
       &PlayerSoundSettings::unequipGunSfx},
      {"draw", [this] { player->EquipmentStateFsm().PerformTransition(HandEquipState::Equip); },
       &PlayerSoundSettings::equipGunSfx},
      {"cracked", [] { game::AudioMessageHub::PlayCrackedSfx.Invoke(); },
       &PlayerSoundSettings::crackedSfx},
      {"item picked", [picks] { picks->itemPicked.Invoke(); }, &PlayerSoundSettings::pickItemSfx},
      {"gun picked", [picks] { picks->gunPicked.Invoke(); }, &PlayerSoundSettings::pickGunSfx},
  };
  for (const EventCase& c : cases) {
    SCOPED_TRACE(c.name);
    heard.clear();
    c.fire();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].clip, presentation.sounds.*c.clip);
    EXPECT_EQ(heard[0].position, Feet());
  }

  // Walking moves the feet and the sounds with them.
  player->SetMoveInput({0.f, 1.f});
  TickSeconds(1.f);
  player->SetMoveInput({0.f, 0.f});
  ASSERT_FALSE(heard.empty()) << "a second of walking makes footsteps";
  EXPECT_NE(heard.back().position, glm::vec3(3.f, 0.f, -2.f));
  // Saved before the hit, because the sound must be placed where the feet were at the moment of
  // the event.
  const glm::vec3 feet = Feet();
  heard.clear();
  Hurt();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].position, feet);
}

TEST_F(SfxHandlerTest, TheCrackBeepPlaysItsOwnPlayerAndNothingIsHeardOnceThePlayerIsGone) {
  engine::AudioMixer mixer(engine);
  Build();
  // Belongs to the player's handler, so this raw pointer is not used again after the player is
  // destroyed.
  game::AudioPlayUnit_Constant* beep = Sfx().crackBeepAudioPlayUnit.Get();
  ASSERT_NE(beep, nullptr);
  game::AudioMessageHub::PlayCrackFoundBeep.Invoke();
  EXPECT_TRUE(beep->audioSource.Get()->isPlaying());
  // The list was empty after Build, so this also proves that the beep sent no request to the hub.
  EXPECT_TRUE(heard.empty()) << "the beep does not go through the one-shot units";

  engine::GameObject::Destroy(player->gameObject());
  Tick();
  game::UIMessageHub_Ingame::OnPlayerKillHostile.Invoke();
  game::AudioMessageHub::PlayCrackedSfx.Invoke();
  game::AudioMessageHub::PlayCrackFoundBeep.Invoke();
  EXPECT_TRUE(heard.empty());
}

}  // namespace
