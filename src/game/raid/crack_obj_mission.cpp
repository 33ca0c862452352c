/*
 * Runs a target's timed crack as a routine and announces its steps over the hubs. The target
 * registers itself with the raid on Start; StartCracking then launches the routine, which adds up
 * frame time, checks the player's distance at intervals and ends either cracked or back at
 * uncracked. curCrackState ties the parts together: it decides whether a start is accepted and
 * what sight picking is told.
 */
#include "game/raid/crack_obj_mission.h"

#include <string>

#include "engine/assets/prefab_registry.h"
#include "engine/base/json.h"
#include "engine/base/time.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/core/hubs/ingame_message_hub.h"
#include "game/core/hubs/ui_message_hub_ingame.h"
#include "game/raid/item_pickable.h"

namespace game {
namespace {

constexpr glm::vec3 kTerminalSize{0.5f, 0.35f, 0.3f};   // metres
constexpr glm::vec3 kTerminalOffset{0.f, 0.075f, 0.f};  // metres: standing on its desk
constexpr engine::Material kTerminalCase =
    engine::Material::Surface({0.16f, 0.18f, 0.2f}, engine::ProceduralTexture::None, 1.f, 0.f);
constexpr glm::vec3 kScreenGlow{0.1f, 0.55f, 0.5f};

bool Build(engine::GameObject& root, const engine::JsonValue& params) {
  params.WarnUnknownKeys({"id", "displayName", "crackTime", "crackRange"});
  auto* target = root.AddComponent<CrackObj_Mission>();
  target->displayName = params.RequireString("displayName", "");
  // The component's own initial value serves as the default, so a level may leave out the time and
  // the range.
  target->crackTime =
      params.GetFloat("crackTime", target->crackTime, engine::JsonRange::GreaterThan(0));
  target->crackRange =
      params.GetFloat("crackRange", target->crackRange, engine::JsonRange::GreaterThan(0));
  engine::GameObject* terminal = engine::GameObject::Create("Terminal", root.transform());
  terminal->transform()->SetLocalPosition(kTerminalOffset);
  terminal->transform()->SetLocalScale(kTerminalSize);
  engine::Material look = kTerminalCase;
  look.emissive = kScreenGlow;
  terminal->AddComponent<engine::MeshRenderer>(engine::PrimitiveKind::Box, look);
  return true;
}

}  // namespace

void CrackObj_Mission::Register(engine::PrefabRegistry& prefabs) {
  prefabs.Register(std::string(kPrefab), &Build);
}

engine::Transform* CrackObj_Mission::Transform() const {
  // An assigned transform lets the target's position differ from that of the object carrying the
  // component; an empty or dead handle falls back to the object's own.
  engine::Transform* own = m_transform.Get();
  return own != nullptr ? own : transform();
}

glm::vec3 CrackObj_Mission::TargetPosition() const {
  return Transform()->position();
}

PickStateE CrackObj_Mission::CheckIfCanCrack() const {
  switch (curCrackState) {
    case CrackingStateE::unCracked:
      return PickStateE::MissionObjAllGreen;
    case CrackingStateE::Cracking:
      return PickStateE::MissionObjCracking;
    case CrackingStateE::Cracked:
      return PickStateE::MissionObjCracked;
  }
  // Reached only by a value outside the enum, which is reported as cracked.
  return PickStateE::MissionObjCracked;
}

void CrackObj_Mission::Start() {
  curCrackState = CrackingStateE::unCracked;
  // The level places the interaction handle under its target; sight picking reaches the
  // target through it.
  if (auto* handle = GetComponentInChildren<ItemPickable>(true);
      handle != nullptr && handle->itemType == ItemTypeE::MissionObj &&
      handle->missionObjComp.Get() == nullptr) {
    handle->missionObjComp = engine::Handle<engine::Component>::From(this);
  }
  IngameMessageHub::RegisterCrackObj.Invoke(this);
}

void CrackObj_Mission::StartCracking() {
  if (curCrackState != CrackingStateE::unCracked) return;
  StopRoutine(crackRoutine);
  crackRoutine = StartRoutine(kCrackRoutine, CrackRoutine());
}

engine::Routine CrackObj_Mission::CrackRoutine() {
  float elapsed = 0.f;
  float checkTimer = 0.f;
  curCrackState = CrackingStateE::Cracking;
  UIMessageHub_Ingame::OnCrackStart.Invoke(crackTime);
  const auto self = Transform()->handle();
  while (elapsed < crackTime) {
    const float dt = engine::Time::deltaTime();
    elapsed += dt;
    checkTimer += dt;
    if (checkTimer > kRangeCheckSeconds) {
      checkTimer = 0.f;
      // The answer is compared with the range squared, 36 for the default 6 m, so whoever answers
      // this query must give a squared distance.
      if (IngameMessageHub::CheckDistanceFromPlayer.Invoke(self) > crackRange * crackRange) {
        // Progress is lost: the next attempt starts from the beginning.
        curCrackState = CrackingStateE::unCracked;
        // State and handle are reset before the message goes out, so a listener that starts the
        // crack again at once finds the target uncracked and does not stop this routine while it
        // is still running.
        crackRoutine = {};
        UIMessageHub_Ingame::OnCrackProcessStop.Invoke();
        co_return;
      }
    }
    // The final pass can report slightly more than crackTime, because elapsed grows by whole
    // frames.
    UIMessageHub_Ingame::OnCrackProcessing.Invoke(elapsed);
    co_await engine::NextFrame();
  }
  // The state is final before the mission hears of it, so a listener that asks the target already
  // sees it cracked.
  curCrackState = CrackingStateE::Cracked;
  crackRoutine = {};
  IngameMessageHub::OnObjectiveCracked.Invoke(this);
  UIMessageHub_Ingame::OnCrackEnd.Invoke();
}

}  // namespace game
