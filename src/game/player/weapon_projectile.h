#pragma once

#include <cstdint>
#include <string_view>

#include "engine/base/random.h"
#include "engine/loop/engine.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "game/core/attempt.h"
#include "game/core/custom_event.h"
#include "game/core/value.h"
#include "game/items/i_weapon_equipment.h"
#include "game/items/item_types.h"

namespace engine {
class Animator;
class ParticleSystem;
class Transform;
}  // namespace engine

namespace game {

class AmmoCanvas;
class CasingDropper;
class MagRestCasing;

/// The gun on a gun model the player can hold: turns accepted trigger attempts into shots by
/// fire mode and rate, counts the magazine, refills it from the backpack, and presents each
/// shot. Every shot is one invocation of `Firing`; its own step comes first and the camera,
/// muzzle and arms add theirs while the gun is in hand. Active only while it is in hand.
class WeaponProjectile final : public engine::Component, public IWeaponEquipment {
 public:
  // Past the trigger interval, the pause after which the view may start to recover.
  static constexpr float kRecoverCheckDelay = 0.1f;  // seconds
  // The interval counts down in frame steps that rarely land exactly on 0; within this much of
  // it the interval has run out, or a rate that divides the frame evenly would lose a frame to
  // rounding on every shot.
  static constexpr float kIntervalTolerance = 1e-5f;  // seconds

  // Authored on the gun model.
  engine::Handle<engine::Transform> pivotT;
  engine::Handle<engine::Animator> weaponAnim;
  engine::Handle<AmmoCanvas> ammoCanvas;
  engine::Handle<engine::ParticleSystem> muzzleFireFx;
  engine::Handle<CasingDropper> casingDropper;
  engine::Handle<MagRestCasing> magRestCasing;
  float muzzleFireRandRate = 0.8f;  // chance in [0, 1] that a shot shows the muzzle flash
  bool isSuppressed = false;        // a silenced gun raises no gun-shot message

  // The weapon contract.
  engine::Transform* Pivot() const override;
  int CurAmmo() const override { return curAmmo.Val(); }
  bool IsMagDry() const override { return curAmmo.Val() == 0; }
  engine::Animator* WeaponAnim() const override;
  Attempt<>& Trigger() override { return trigger; }
  CustomEvent<>& Firing() override { return firing; }
  CustomEvent<>& RecoverRecoil() override { return recoverRecoil; }
  /// Loads the first magazine from the backpack and picks the fire mode's tryer and listener.
  /// A definition whose fire rate is not positive is refused here as well as at load: the gun
  /// then never fires.
  void InitWeapon(const WeaponDataSO* wd) override;
  /// Spends one cartridge and presents the shot: flash, sound, casing, the gun-shot message.
  void IgniteWeapon() override;
  /// No effect on this gun.
  void OnTriggerReleased() override {}
  /// The magazine is not full and the backpack holds the gun's ammunition.
  bool CheckReloadable() override;
  /// Fills the magazine from the backpack; with a cartridge chambered it ends one above the
  /// magazine's size.
  void OnReloadComplete() override;
  /// Reads the reserve in the backpack again.
  void RefreshBackpackInfo() override;
  /// Gives the magazine's cartridges back to the backpack; the gun's own count stays.
  void OnDrop() override;
  /// The ammunition display fades out while aiming and back in after.
  void OnEnterAim() override;
  void OnExitAim() override;

  /// Draws the muzzle flashes from the raid's stream instead of the default one.
  void SeedRandom(std::uint64_t raidSeed);

  /// The magazine as an observable value, for the ammunition display to follow.
  Value<int>& CurAmmoValue() { return curAmmo; }
  const WeaponDataSO* RepresentWeaponData() const { return representWeaponData; }
  ItemNameE AmmoItemName() const { return ammoItemName; }
  FireModeE FireMode() const { return fireMode; }
  int MagSize() const { return magSize; }
  int BurstRound() const { return burstRound; }
  float TriggerInterval() const { return triggerInterval; }  // seconds
  float BurstInterval() const { return burstInterval; }      // seconds
  float IntervalCounter() const { return intervalCounter; }  // seconds left
  /// No burst is running.
  bool IsBurstEnd() const { return isBurstEnd; }
  /// The reserve as last read from the backpack.
  int BackpackAmmo() const { return m_BackpackAmmo; }

 protected:
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

 private:
  static constexpr std::string_view kBurstStep = "BurstStep";
  static constexpr std::string_view kRecoverCheck = "RecoverCheck";

  bool AutoModeTrigger();
  bool BurstModeTrigger();
  void AutoModeFiring();
  void BurstModeFiring();
  void BurstStep();
  void ResetBurst();
  void RestartRecoverCheck();
  void RefreshBackpackAmmoText();
  void RefreshCurAmmoText(int curAmmo);
  int TakeFromBackpack(int request);

  FireModeE fireMode = FireModeE::Auto;
  float triggerInterval = 0.f;  // seconds: 60 / fireRate
  int magSize = 0;              // cartridges
  int burstRound = 1;           // shots per burst
  float burstInterval = 0.f;    // seconds after a burst
  float intervalCounter = 0.f;  // seconds before the trigger may fire again
  bool isBurstEnd = true;
  Value<int> curAmmo{0};
  Attempt<> trigger;
  CustomEvent<> firing;
  CustomEvent<> recoverRecoil;
  ItemNameE ammoItemName = ItemNameE::AmmoPack_45ACP;
  const WeaponDataSO* representWeaponData = nullptr;

  bool m_CanFire = false;  // the definition gave a usable fire rate
  int m_BurstShots = 0;    // shots of the running burst
  int m_BurstIndex = 0;    // shots of it fired so far
  int m_BackpackAmmo = 0;
  engine::Random m_FlashRng = engine::Random::Derive(engine::Engine::RunSeed(), "MuzzleFlash");
};

}  // namespace game
