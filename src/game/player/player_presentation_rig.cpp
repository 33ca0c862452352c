/*
 * Builds the nodes and components that let a player be heard and fall dead, then attaches them to
 * the entity. AddPlayerPresentation makes sure the view carries a listener, builds the sound part
 * and the death rig, and appends both to entityCompList before its RegisterComponent call.
 * Settings come from PlayerPresentation, and links between the built parts are kept as handles.
 */
#include "game/player/player_presentation_rig.h"

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "engine/scene/transform.h"
#include "game/player/death_performer_player.h"
#include "game/player/player_entity.h"
#include "game/player/player_presentation.h"
#include "game/player/sfx_handler_player.h"
#include "game/resources/audio_play_unit.h"

namespace game {
namespace {

SFXHandler_Player* AddSounds(PlayerEntity& player, const PlayerPresentation& presentation) {
  engine::GameObject* foot = engine::GameObject::Create("Foot", player.transform());
  auto* sfx = player.gameObject()->AddComponent<SFXHandler_Player>();
  // The component inherits PlayerSoundSettings, so assigning through that base fills in all the
  // sound settings at once and leaves its handles and subscriptions alone.
  static_cast<PlayerSoundSettings&>(*sfx) = presentation.sounds;
  sfx->footRoot = foot->transform()->handle();

  engine::GameObject* beepObject = engine::GameObject::Create("CrackBeep", foot->transform());
  auto* source = beepObject->AddComponent<engine::AudioSource>();
  source->SetClip(presentation.crackBeepClip);
  source->volume = presentation.crackBeep.Volume;
  auto* beep = beepObject->AddComponent<AudioPlayUnit_Constant>();
  beep->audioSource = engine::Handle<engine::AudioSource>::From(source);
  sfx->crackBeepAudioPlayUnit = engine::Handle<AudioPlayUnit_Constant>::From(beep);
  return sfx;
}

// The walk starts at `node` itself, so a node counts as being under itself. A null `node` gives
// false.
bool IsUnder(const engine::Transform* node, const engine::Transform* ancestor) {
  for (; node != nullptr; node = node->parent()) {
    if (node == ancestor) return true;
  }
  return false;
}

// What the first-person view draws, arms and gun alike: the lowest node below the view that
// holds both, so a death can hide them together.
engine::Transform* FirstPersonRoot(PlayerEntity& player, engine::Transform& view) {
  engine::Transform* arms = player.armsRoot.Get();
  const engine::Transform* gun = player.equipmentRoot.Get();
  // Climbing from the arms makes the first match the lowest one: for view/rig/arms and
  // view/rig/gun, arms fails and rig is returned. With no gun, or no shared node below the view,
  // the arms alone are returned, which may be null.
  for (engine::Transform* node = arms; node != nullptr && node != &view; node = node->parent()) {
    if (IsUnder(gun, node)) return node;
  }
  return arms;
}

// The head lives beside the body rather than on the view, so the view can ride it when it falls.
// It collides only with level geometry ("Ignore Raycast" meets "Obstacle" and "Body"), never the
// player's own capsule, and shots pass through it.
DeathPerformer_Player* AddDeathRig(PlayerEntity& player, engine::Transform& view,
                                   const DeathRigSettings& rig) {
  engine::GameObject* head = engine::GameObject::Create("DeathHead", player.transform());
  head->SetLayer(engine::Layers::kIgnoreRaycast);
  // Set in world space after parenting, so the head starts exactly at the view wherever the player
  // stands.
  head->transform()->SetPosition(view.position());
  auto* box = head->AddComponent<engine::BoxCollider>();
  box->SetSize(glm::vec3(rig.boxSize));
  // With the collider off and the body kinematic, the head starts inert: it blocks nothing and
  // gravity does not move it.
  box->SetEnabled(false);
  auto* body = head->AddComponent<engine::Rigidbody>();
  body->SetKinematic(true);
  body->SetMass(rig.mass);
  engine::GameObject* ground = engine::GameObject::Create("GroundZero", head->transform());
  ground->transform()->SetLocalPosition({0.f, -rig.groundZeroDrop, 0.f});

  auto* death = head->AddComponent<DeathPerformer_Player>();
  death->headRigid = engine::Handle<engine::Rigidbody>::From(body);
  death->boxCol = engine::Handle<engine::BoxCollider>::From(box);
  death->worldCameraRoot = view.handle();
  // A view without a parent stands in as its own root, so the handle is always filled.
  death->viewRoot = view.parent() != nullptr ? view.parent()->handle() : view.handle();
  // A player without arms yields null here, and FpCam is then left unset.
  if (engine::Transform* firstPerson = FirstPersonRoot(player, view)) {
    death->FpCam = firstPerson->gameObject()->handle();
  }
  death->groundZero = ground->transform()->handle();
  death->impulse = rig.impulse;
  death->restSeconds = rig.restSeconds;
  return death;
}

}  // namespace

void AddPlayerPresentation(PlayerEntity& player, engine::Transform& view,
                           const PlayerPresentation& presentation) {
  // A view that already has a listener keeps it, so no second one is added.
  if (view.gameObject()->GetComponent<engine::AudioListener>() == nullptr) {
    view.gameObject()->AddComponent<engine::AudioListener>();
  }
  SFXHandler_Player* sfx = AddSounds(player, presentation);
  DeathPerformer_Player* death = AddDeathRig(player, view, presentation.deathRig);
  player.entityCompList.push_back(engine::Handle<EntityComponent>::From(sfx));
  player.entityCompList.push_back(engine::Handle<EntityComponent>::From(death));
  player.RegisterComponent();
}

}  // namespace game
