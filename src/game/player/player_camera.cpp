/*
 * Runs the view once per late update: the recoil offset moves first, then look input and recoil
 * are summed into body yaw and view pitch, then the field of view is matched to the settings. The
 * player's own angles and the recoil's share are stored apart, and the transforms show their sum.
 * Gun events work on the recoil from outside that loop: a shot moves its target, and the recover
 * event starts a glide back or folds the recoil into the player's angles. Recoil vectors hold yaw
 * in x and pitch in y, the reverse of the look deltas.
 */
#include "game/player/player_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/base/time.h"
#include "engine/base/vector.h"
#include "engine/render/camera.h"
#include "engine/scene/layers.h"
#include "engine/scene/transform.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/items/i_weapon_equipment.h"
#include "game/items/weapon_data_so.h"
#include "game/items/weapon_instance.h"
#include "game/player/player_entity.h"
#include "game/resources/game_layers.h"
#include "game/save/save_records.h"

namespace game {

void PlayerCamera::Awake() {
  // From the creation step, so enemies born on the raid's first frame are heard too.
  m_AimAssist.Listen();
  m_Comfort.Listen();
  m_SightBlockers = 1u << GameLayers::kObstacle;
}

void PlayerCamera::OnEntityStart() {
  if (const PlayerSettingSaveData* settings = GlobalMessageHub::RequestSettingSaveData.Invoke()) {
    m_AimAssist.SetStrength(settings->aimAssistStrength);
  }
  // The body and view come placed (the spawn point's heading); the look starts from there.
  const engine::Transform* body = playerRoot.Get();
  const engine::Transform* view = lookRoot.Get();
  SetInputAngles(view != nullptr ? WrapAngleUtil::WrapAngle(view->localEulerAngles().x) : 0.f,
                 body != nullptr ? WrapAngleUtil::WrapAngle(body->localEulerAngles().y) : 0.f);
}

void PlayerCamera::SetInputAngles(float pitch, float yaw) {
  lookRotEulerX_Input = pitch;
  playerRotEulerY_Input = WrapAngleUtil::WrapAngle(yaw);
  // The sums are refreshed at once, since CollapseRecoil copies them into the player's angles and
  // a stale sum would undo the placement. The transforms follow at the next RotateView.
  lookRotEulerX_Sum = lookRotEulerX_Input + lookRotEulerX_Recoil;
  playerRotEulerY_Sum = playerRotEulerY_Input + playerRotEulerY_Recoil;
}

void PlayerCamera::OnDestroy() {
  m_AimAssist.Unlisten();
  m_Comfort.Unlisten();
  UnRegisterWeapon();
}

void PlayerCamera::LateUpdate() {
  // Recoil goes first so RotateView adds this frame's offset. RecoilUpdate therefore compares
  // against the look deltas fetched in the previous late update.
  RecoilUpdate();
  RotateView();
  ApplyFieldOfView();
}

void PlayerCamera::ApplyFieldOfView() {
  const engine::Transform* view = lookRoot.Get();
  auto* camera = view != nullptr ? view->gameObject()->GetComponent<engine::Camera>() : nullptr;
  if (camera != nullptr && camera->fieldOfView() != m_Comfort.FieldOfView()) {
    camera->SetFieldOfView(m_Comfort.FieldOfView());
  }
}

glm::vec2 PlayerCamera::FetchInput() {
  const PlayerEntity* player = Player();
  const glm::vec2 look = player != nullptr ? player->LookInput() : glm::vec2(0.f);
  const float dt = engine::Time::deltaTime();
  // Pitch is positive downwards, so look.y is negated: with look.y 10, sensitivity 5 and a 0.02 s
  // frame the pitch delta is -1 degree.
  inputDifference = {-look.y * verticalSensitivity * dt, look.x * horizontalSensitivity * dt};
  if (player != nullptr) inputDifference = AssistedDelta(inputDifference);
  return inputDifference;
}

glm::vec2 PlayerCamera::AssistedDelta(const glm::vec2& delta) {
  if (m_AimAssist.Strength() <= 0.f) return delta;
  const glm::vec2 look = Player()->AssistedLookInput();
  const float dt = engine::Time::deltaTime();
  // The assisted share is scaled exactly as the whole was, so subtracting it leaves the rest
  // intact: whole 3, helped 2 and an assisted result of 1.5 give 2.5.
  const glm::vec2 helped{-look.y * verticalSensitivity * dt, look.x * horizontalSensitivity * dt};
  const engine::Transform* view = lookRoot.Get();
  const glm::vec3 eye = view != nullptr ? view->position() : transform()->position();
  m_AimAssist.BeginTick(eye, lookRotEulerX_Sum, playerRotEulerY_Sum, m_SightBlockers);
  m_AimAssist.OfferKnownEnemies();
  // The mouse's share of the delta passes untouched.
  return delta - helped + m_AimAssist.Apply(helped, LookDevice::Touch);
}

void PlayerCamera::RotateView() {
  const glm::vec2 delta = FetchInput();
  playerRotEulerY_Input = WrapAngleUtil::WrapAngle(playerRotEulerY_Input + delta.y);
  playerRotEulerY_Sum = playerRotEulerY_Input + playerRotEulerY_Recoil;
  if (engine::Transform* body = playerRoot.Get()) {
    body->SetLocalEulerAngles({0.f, playerRotEulerY_Sum, 0.f});
  }

  float p = lookRotEulerX_Input + delta.x;
  float s = p + lookRotEulerX_Recoil;
  // The limit takes the excess out of the player's own pitch, never out of the recoil.
  if (s < -upperLookAngleThreshold) {
    // With an input pitch of -78 and a recoil of -5, the sum of -83 stops at -80 and the player's
    // pitch becomes -75.
    s = -upperLookAngleThreshold;
    p = s - lookRotEulerX_Recoil;
  } else if (s > downLookAngleThreshold) {
    s = downLookAngleThreshold;
    p = s - lookRotEulerX_Recoil;
  }
  lookRotEulerX_Sum = s;
  lookRotEulerX_Input = p;
  if (engine::Transform* view = lookRoot.Get()) view->SetLocalEulerAngles({s, 0.f, 0.f});
}

void PlayerCamera::RegisterWeapon(WeaponInstance* w) {
  // Letting go first keeps a gun registered twice from being heard twice; with a null gun nothing
  // more happens.
  UnRegisterWeapon();
  if (w == nullptr) return;
  m_WeaponData = w->WeaponData();
  resetAutoCountSeconds = m_WeaponData != nullptr ? m_WeaponData->RecoverCountInterval() : 0.f;
  perkRecoilFactor = w->PerkReduceRecoil() ? kReduceRecoilFactor : 1.f;
  IWeaponEquipment* weapon = w->WeaponComp();
  if (weapon == nullptr) return;
  m_ListenedWeapon = weapon;
  m_ListenedWeaponOwner =
      engine::Handle<engine::Component>::From(dynamic_cast<engine::Component*>(weapon));
  weapon->Firing().AddListener({this, &PlayerCamera::OnFiring});
  weapon->RecoverRecoil().AddListener({this, &PlayerCamera::CheckForRecoverRecoil});
}

void PlayerCamera::UnRegisterWeapon() {
  if (m_ListenedWeapon == nullptr) return;
  // A gun that is no component has no handle to ask, and is taken to live.
  if (m_ListenedWeaponOwner.IsUnset() || m_ListenedWeaponOwner.Get() != nullptr) {
    m_ListenedWeapon->Firing().RemoveListener({this, &PlayerCamera::OnFiring});
    m_ListenedWeapon->RecoverRecoil().RemoveListener({this, &PlayerCamera::CheckForRecoverRecoil});
  }
  m_ListenedWeapon = nullptr;
  m_ListenedWeaponOwner = {};
}

glm::vec2 PlayerCamera::PatternPoint(int index) const {
  if (m_WeaponData == nullptr) return glm::vec2(0.f);
  const auto& pattern = m_WeaponData->SprayPattern();
  // A pattern shorter than the shots read from it starts again rather than read past its end.
  if (pattern.empty() || index < 0) return glm::vec2(0.f);
  return pattern[static_cast<std::size_t>(index) % pattern.size()];
}

glm::vec2 PlayerCamera::CurRecoilPattern() const {
  return PatternPoint(curAutoFireCount);
}

float PlayerCamera::RecoverSpeed() const {
  return m_WeaponData != nullptr ? m_WeaponData->RecoverSpeed() : 0.f;
}

void PlayerCamera::OnFiring() {
  if (m_WeaponData == nullptr) return;
  const int length = static_cast<int>(m_WeaponData->SprayPattern().size());
  // A spray that outruns the pattern begins anew: after 30 shots with a 30-point pattern and a
  // magazine of 30 the count is 30, so the next shot uses point 0 and takes fresh base angles.
  if (curAutoFireCount > length - 1) curAutoFireCount = 0;
  if (curAutoFireCount == 0) {
    baseInputRot = {lookRotEulerX_Input, playerRotEulerY_Input};
    curRecoilTarget = glm::vec2(0.f);
  }
  // The comfort scale takes the kick out of the view, and with it out of the aim, which the
  // view carries: a player who cannot bear the kick is not left aiming off the crosshair.
  const glm::vec2 kick =
      PatternPoint(curAutoFireCount) * (perkRecoilFactor * m_Comfort.KickScale());
  // Pitch is subtracted because a climb is negative: pattern point (1, 2) with the 0.7 perk and a
  // kick scale of 1 moves the target by (0.7, -1.4).
  curRecoilTarget.x += kick.x;
  curRecoilTarget.y -= kick.y;
  const int magSize = m_WeaponData->MagSize();
  // The inner max keeps the upper bound from falling below 0, as std::clamp requires. A magazine
  // of 10 holds the count at 11 at most.
  curAutoFireCount = std::clamp(curAutoFireCount + 1, 0, std::max(magSize + 1, 0));
  // Each shot restarts the timer, so it runs out only after a whole interval without one. It
  // clears the count alone; the next shot then resets the base angles and the target.
  CancelInvoke(kResetAutoCountCall);
  Invoke(kResetAutoCountCall, resetAutoCountSeconds, [this] { curAutoFireCount = 0; });
}

void PlayerCamera::RecoilUpdate() {
  const float dt = engine::Time::deltaTime();
  if (curRecoilState == RecoilState::OnRecoil) {
    curRecoilOffset = engine::Vector2::SmoothDamp(curRecoilOffset, curRecoilTarget, recoilRef,
                                                  kRecoilSmoothSeconds, dt);
  } else {
    lastRecoilOffset = curRecoilOffset;
    curRecoilOffset = engine::Vector2::SmoothDamp(curRecoilOffset, curRecoverTarget, recoverRef,
                                                  curRecoverTime, dt);
    // The player's own look this frame outweighs the glide: the player takes over.
    if (engine::Vector2::SqrMagnitude(inputDifference) >
        engine::Vector2::SqrMagnitude(curRecoilOffset - lastRecoilOffset)) {
      CollapseRecoil();
    }
    // The limit is squared, so within 0.1 degree counts as arrived. CollapseRecoil has then
    // cleared both recoil shares, and the assignments below are not needed.
    if (engine::Vector2::SqrMagnitude(curRecoilOffset - curRecoverTarget) < kRecoverDoneSqr) {
      CollapseRecoil();
      return;
    }
  }
  lookRotEulerX_Recoil = curRecoilOffset.y;
  playerRotEulerY_Recoil = curRecoilOffset.x;
}

void PlayerCamera::CheckForRecoverRecoil() {
  const PlayerEntity* player = Player();
  // A held trigger on a loaded magazine means the spray goes on, so nothing recovers yet; a dry
  // magazine lets recovery begin with the trigger still held.
  if (player != nullptr && player->TriggerButtonPressed && !player->IsCurWeaponMagDry()) return;
  const float diff = lookRotEulerX_Input - baseInputRot.x;
  const float kick = std::fabs(curRecoilOffset.y);
  const float speed = RecoverSpeed();
  // The glide runs only if the player's pull-down since the first shot is smaller than the climb.
  // With base 0, input 2 and offset -6 the view sits at -4; the target of -2 cancels the
  // pull-down, so the view settles at 0, where the spray began. Otherwise the recoil is folded in
  // and the view stays put.
  if (diff >= 0.f && diff < kick && speed > 0.f) {
    curRecoverTarget = {0.f, -diff};
    curRecoilState = RecoilState::OnRecover;
    curRecoverTime = std::fabs(curRecoilOffset.y - diff) / speed;
    return;
  }
  CollapseRecoil();
}

void PlayerCamera::CollapseRecoil() {
  // The sums hold what the view last showed, so taking them over while the recoil is cleared
  // causes no jump.
  lookRotEulerX_Input = lookRotEulerX_Sum;
  playerRotEulerY_Input = playerRotEulerY_Sum;
  lookRotEulerX_Recoil = 0.f;
  playerRotEulerY_Recoil = 0.f;
  curRecoilTarget = glm::vec2(0.f);
  curRecoilOffset = glm::vec2(0.f);
  recoilRef = glm::vec2(0.f);
  recoverRef = glm::vec2(0.f);
  curRecoilState = RecoilState::OnRecoil;
}

}  // namespace game
