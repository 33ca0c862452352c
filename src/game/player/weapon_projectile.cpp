/*
 * Turns trigger attempts into shots and keeps the magazine in step with the backpack. The
 * trigger's tryer checks fire rate, magazine and interval; its listener then raises firing, once
 * in auto mode or through delayed steps in a burst. IgniteWeapon, the first listener of firing,
 * spends the cartridge and presents the shot. InitWeapon wires all this up, so until it has run
 * with a usable definition attempts are refused. Cartridges come and go through the item hub, and
 * the display is told whenever a count is read or changed.
 */
#include "game/player/weapon_projectile.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/render/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/core/hubs/audio_message_hub.h"
#include "game/core/hubs/ingame_message_hub.h"
#include "game/core/hubs/item_operation_message_hub.h"
#include "game/items/weapon_data_so.h"
#include "game/player/ammo_canvas.h"
#include "game/player/casing_dropper.h"
#include "game/player/mag_rest_casing.h"

namespace game {

namespace {
constexpr float kSecondsPerMinute = 60.f;
}  // namespace

engine::Transform* WeaponProjectile::Pivot() const {
  return pivotT.Get();
}

engine::Animator* WeaponProjectile::WeaponAnim() const {
  return weaponAnim.Get();
}

void WeaponProjectile::SeedRandom(std::uint64_t raidSeed) {
  // The same raid seed gives the same sequence of flashes, separate from other random draws
  // because of the label.
  m_FlashRng = engine::Random::Derive(raidSeed, "MuzzleFlash");
}

void WeaponProjectile::InitWeapon(const WeaponDataSO* wd) {
  if (wd == nullptr) {
    engine::Log::Error("WeaponProjectile: no definition; the gun does not fire");
    return;
  }
  // A model set up again keeps its own shot step once, and first, and its display listener once.
  if (representWeaponData == nullptr) {
    curAmmo.AddChangeListener({this, &WeaponProjectile::RefreshCurAmmoText});
    firing.AddListener({this, &WeaponProjectile::IgniteWeapon});
  }
  representWeaponData = wd;
  ammoItemName = wd->ammoName;
  fireMode = wd->fireMode;
  // The loader refuses these values; a definition built any other way is held to them here.
  burstRound = std::max(wd->burstRound, 1);
  magSize = std::max(wd->magSize, 0);
  // The backpack may hold less than a full magazine, so the gun can start partly loaded or empty.
  curAmmo.Set(TakeFromBackpack(magSize));

  m_CanFire = std::isfinite(wd->fireRate) && wd->fireRate > 0.f;
  // A rate of 600 rounds per minute gives 60 / 600 = 0.1 s between shots; the zero branch keeps an
  // unusable rate out of the division.
  triggerInterval = m_CanFire ? kSecondsPerMinute / wd->fireRate : 0.f;
  if (!m_CanFire) {
    engine::Log::Errorf(
        "WeaponProjectile: %s: fireRate must be > 0 (got %g); the gun does not fire",
        wd->id.c_str(), static_cast<double>(wd->fireRate));
  }
  burstInterval = std::isfinite(wd->burstInterval) ? std::max(wd->burstInterval, 0.f) : 0.f;
  if (CasingDropper* dropper = casingDropper.Get()) dropper->Init(wd->ammoCasingReference);

  // Both listeners go, because the mode may differ from the last setup; one left behind would
  // answer an accepted attempt as well as the new one.
  trigger.RemoveListener({this, &WeaponProjectile::AutoModeFiring});
  trigger.RemoveListener({this, &WeaponProjectile::BurstModeFiring});
  if (fireMode == FireModeE::Burst) {
    trigger.SetTryer({this, &WeaponProjectile::BurstModeTrigger});
    trigger.AddListener({this, &WeaponProjectile::BurstModeFiring});
  } else {
    trigger.SetTryer({this, &WeaponProjectile::AutoModeTrigger});
    trigger.AddListener({this, &WeaponProjectile::AutoModeFiring});
  }

  RefreshBackpackAmmoText();
  RefreshCurAmmoText(curAmmo.Val());
  OnExitAim();
}

bool WeaponProjectile::AutoModeTrigger() {
  if (!m_CanFire || curAmmo.Val() <= 0 || intervalCounter > kIntervalTolerance) return false;
  // The interval is set, not added to what is left, so a frame's overshoot is dropped: at 0.1 s
  // and 0.016 s frames, shots under a held trigger come every 7 frames, 0.112 s apart.
  intervalCounter = triggerInterval;
  return true;
}

bool WeaponProjectile::BurstModeTrigger() {
  // The interval alone would let a new burst in after the first shot, because it is started once
  // per accepted attempt and not per shot.
  if (!isBurstEnd) return false;
  return AutoModeTrigger();
}

void WeaponProjectile::AutoModeFiring() {
  firing.Invoke();
  RestartRecoverCheck();
}

void WeaponProjectile::BurstModeFiring() {
  // A burst of 3 with 2 cartridges left fires 2. The tryer has already refused an empty magazine,
  // so there is at least one shot.
  m_BurstShots = std::min(burstRound, curAmmo.Val());
  m_BurstIndex = 0;
  isBurstEnd = false;
  BurstStep();
}

// Fires one shot and schedules the next step. A burst of 3 fires at 0, 1 and 2 trigger intervals;
// the last shot waits burstInterval instead, and the fourth step finds index 3 of 3 and reopens
// the trigger.
void WeaponProjectile::BurstStep() {
  if (m_BurstIndex >= m_BurstShots) {
    isBurstEnd = true;
    return;
  }
  firing.Invoke();
  // A listener may have put the gun away; its deactivation already ended the burst.
  if (!gameObject()->activeInHierarchy()) return;
  const bool last = m_BurstIndex + 1 == m_BurstShots;
  if (last) RestartRecoverCheck();
  ++m_BurstIndex;
  Invoke(kBurstStep, last ? burstInterval : triggerInterval, [this] { BurstStep(); });
}

void WeaponProjectile::ResetBurst() {
  CancelInvoke(kBurstStep);
  m_BurstShots = 0;
  m_BurstIndex = 0;
  isBurstEnd = true;
}

void WeaponProjectile::RestartRecoverCheck() {
  if (!gameObject()->activeInHierarchy()) return;
  // A new shot replaces the pending check, so recovery starts only after a pause in fire: at a 0.1
  // s interval, 0.2 s after the last shot.
  CancelInvoke(kRecoverCheck);
  Invoke(kRecoverCheck, triggerInterval + kRecoverCheckDelay, [this] { recoverRecoil.Invoke(); });
}

void WeaponProjectile::IgniteWeapon() {
  // Never below empty: only an accepted attempt should get here, but a magazine at -1 would
  // make the next reload take one cartridge too many.
  curAmmo.Set(std::max(curAmmo.Val() - 1, 0));
  // The draw comes before the effect is looked up, so the stream advances once per shot even on a
  // gun with no flash attached.
  if (m_FlashRng.Value() < muzzleFireRandRate) {
    if (engine::ParticleSystem* flash = muzzleFireFx.Get()) flash->Play();
  }
  const engine::Transform* pivot = pivotT.Get();
  AudioMessageHub::PlayInsAudioAtPos.Invoke(
      representWeaponData != nullptr ? representWeaponData->fireSFX : AudioClipConfig{},
      pivot != nullptr ? pivot->position() : transform()->position());
  if (CasingDropper* dropper = casingDropper.Get()) dropper->DropCasing();
  if (!isSuppressed) IngameMessageHub::GunShotOccurs.Invoke(transform()->position());
}

bool WeaponProjectile::CheckReloadable() {
  // The check also has a visible effect: it sets the rest casing according to whether the magazine
  // still holds cartridges.
  if (MagRestCasing* rest = magRestCasing.Get()) rest->ToggleTheCasing(curAmmo.Val() != 0);
  return curAmmo.Val() < magSize &&
         ItemOperationMessageHub::CheckBackPackItemCount.Invoke(ammoItemName) > 0;
}

void WeaponProjectile::OnReloadComplete() {
  const int current = curAmmo.Val();
  if (current >= magSize) return;
  // For a magazine of 30, an empty gun asks for 30, while one with 12 left asks for 19 and ends at
  // 31, the extra one being in the chamber. A gun already at 30 is not topped up.
  const int request = current == 0 ? magSize : magSize + 1 - current;
  curAmmo.Set(current + TakeFromBackpack(request));
}

int WeaponProjectile::TakeFromBackpack(int request) {
  if (request <= 0) return 0;
  // The item manager answers at most what was asked; an unowned query answers 0.
  return std::clamp(ItemOperationMessageHub::RequestConsumeItem.Invoke(ammoItemName, request), 0,
                    request);
}

void WeaponProjectile::RefreshBackpackInfo() {
  RefreshBackpackAmmoText();
}

void WeaponProjectile::OnDrop() {
  const int ammo = curAmmo.Val();
  if (ammo != 0) ItemOperationMessageHub::RequestReturnAmmo.Invoke(ammoItemName, ammo);
}

void WeaponProjectile::RefreshBackpackAmmoText() {
  // The reserve is a stored reading, not a live one. Reloading and dropping do not renew it, so
  // RefreshBackpackInfo has to be called after the backpack changes.
  m_BackpackAmmo = ItemOperationMessageHub::CheckBackPackItemCount.Invoke(ammoItemName);
  if (AmmoCanvas* display = ammoCanvas.Get()) display->RefreshBackpackAmmo(m_BackpackAmmo);
}

void WeaponProjectile::RefreshCurAmmoText(int ammo) {
  if (AmmoCanvas* display = ammoCanvas.Get()) display->RefreshCurAmmo(ammo);
}

void WeaponProjectile::OnEnterAim() {
  if (AmmoCanvas* display = ammoCanvas.Get()) display->HideCanvas();
}

void WeaponProjectile::OnExitAim() {
  if (AmmoCanvas* display = ammoCanvas.Get()) display->ShowCanvas();
}

void WeaponProjectile::OnEnable() {
  // A gun put away in the middle of a burst lost the delayed step that would have ended it.
  ResetBurst();
}

void WeaponProjectile::OnDisable() {
  ResetBurst();
}

void WeaponProjectile::Update() {
  if (intervalCounter > 0.f) intervalCounter -= engine::Time::deltaTime();
}

}  // namespace game
