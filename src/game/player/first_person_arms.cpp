/*
 * Keeps two arm models on the grips of whatever gun the player holds. Attach creates the arms
 * under the player's arms root and hides them; after that each LateUpdate compares the gun in hand
 * with the remembered one, looks up the grips again if it changed, decides visibility and then
 * poses the arms.
 */
#include "game/player/first_person_arms.h"

#include <glm/geometric.hpp>

#include "engine/base/log.h"
#include "engine/base/quat.h"
#include "engine/render/model_library.h"
#include "engine/render/model_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/items/weapon_instance.h"
#include "game/player/gun_nodes.h"
#include "game/player/player_entity.h"

namespace game {
namespace {

constexpr float kMinForearm = 1e-4f;  // metres; a hand on its elbow keeps its last turn

engine::Transform* AddArm(const char* name, engine::Transform& parent,
                          const std::shared_ptr<const engine::ModelAsset>& model) {
  engine::GameObject* arm = engine::GameObject::Create(name, &parent);
  arm->AddComponent<engine::ModelRenderer>(model);
  return arm->transform();
}

// Depth-first search that counts the root itself; with duplicate names the first match in child
// order wins.
engine::Transform* FindNode(engine::Transform& root, std::string_view name) {
  if (root.gameObject()->name() == name) return &root;
  for (int i = 0; i < root.childCount(); ++i) {
    if (engine::Transform* found = FindNode(*root.GetChild(i), name)) return found;
  }
  return nullptr;
}

void Pose(engine::Transform* arm, const engine::Transform* grip, const glm::vec3& elbow) {
  if (arm == nullptr || grip == nullptr) return;
  const glm::vec3 hand = grip->position();
  // The elbow is given in the arms root's space, so it goes through the arm's parent to be
  // compared with the grip's world position.
  const glm::vec3 elbowWorld =
      arm->parent() != nullptr ? arm->parent()->TransformPoint(elbow) : elbow;
  const glm::vec3 along = hand - elbowWorld;
  if (glm::length(along) > kMinForearm) {
    // The arm's forward axis runs from elbow to hand, and the grip's up axis settles the roll
    // around it.
    arm->SetPositionAndRotation(hand,
                                engine::Quat::LookRotation(glm::normalize(along), grip->Up()));
  } else {
    arm->SetPosition(hand);
  }
}

}  // namespace

FirstPersonArms* FirstPersonArms::Attach(PlayerEntity& player,
                                         std::shared_ptr<const engine::ModelAsset> armModel) {
  engine::Transform* armsRoot = player.armsRoot.Get();
  if (armsRoot == nullptr) {
    engine::Log::Error("FirstPersonArms: the player has no arms root; no arms are drawn");
    return nullptr;
  }
  auto* arms = armsRoot->gameObject()->AddComponent<FirstPersonArms>();
  arms->player = engine::Handle<PlayerEntity>::From(&player);
  arms->rightArm = AddArm("RightArm", *armsRoot, armModel)->handle();
  arms->leftArm = AddArm("LeftArm", *armsRoot, armModel)->handle();
  // Takes effect because m_Shown starts out true; from false the call would return early and leave
  // the new arms visible.
  arms->SetArmsShown(false);
  return arms;
}

void FirstPersonArms::LateUpdate() {
  const PlayerEntity* entity = player.Get();
  const WeaponInstance* held = entity != nullptr ? entity->CurWeaponIns() : nullptr;
  engine::GameObject* gun = held != nullptr ? held->WeaponGo() : nullptr;
  if (gun != m_Gun.Get()) FindGrips(gun);
  // A gun switched off through a parent counts as hidden too.
  const bool shown = gun != nullptr && gun->activeInHierarchy();
  SetArmsShown(shown);
  if (!shown) return;
  Pose(rightArm.Get(), m_RightGrip.Get(), kRightElbow);
  Pose(leftArm.Get(), m_LeftGrip.Get(), kLeftElbow);
}

void FirstPersonArms::FindGrips(engine::GameObject* gun) {
  // Forces SetArmsShown past its early return. Swapping a gun with both grips for one without a
  // left grip keeps shown true, yet the left arm must now hide.
  m_GripsChanged = true;
  m_Gun = engine::Handle<engine::GameObject>::From(gun);
  // Cleared first, so a node the new gun lacks cannot leave an arm on the old gun's grip.
  m_RightGrip = {};
  m_LeftGrip = {};
  if (gun == nullptr) return;
  if (engine::Transform* grip = FindNode(*gun->transform(), GunNodes::kGripRight))
    m_RightGrip = grip->handle();
  if (engine::Transform* grip = FindNode(*gun->transform(), GunNodes::kGripLeft))
    m_LeftGrip = grip->handle();
}

void FirstPersonArms::SetArmsShown(bool shown) {
  if (shown == m_Shown && !m_GripsChanged) return;
  m_Shown = shown;
  m_GripsChanged = false;
  // An arm whose grip the gun lacks stays hidden rather than hanging in front of the eye.
  if (engine::Transform* arm = rightArm.Get())
    arm->gameObject()->SetActive(shown && m_RightGrip.Get() != nullptr);
  if (engine::Transform* arm = leftArm.Get())
    arm->gameObject()->SetActive(shown && m_LeftGrip.Get() != nullptr);
}

}  // namespace game
