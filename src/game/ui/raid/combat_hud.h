#pragma once

#include "engine/scene/handle.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class CrossHair;
class HealthBar;
class HitCross;
class HurtMask;
class KillReact;
class WeaponHolsterTab;
struct CombatHudTuning;

/// The raid's heads-up display under a screen canvas: the damage vignette below everything,
/// the crosshair with its hit and kill markers at the centre, the health bar and above it the
/// two holster slots at the bottom centre, clear of the touch controls. Only the holster
/// slots take pointers; the rest sits under `root`.
struct CombatHud {
  static constexpr int kHealthSegments = 5;

  engine::Handle<engine::GameObject> root;
  engine::Handle<CrossHair> crossHair;
  engine::Handle<HealthBar> healthBar;
  engine::Handle<HitCross> hitCross;
  engine::Handle<KillReact> killReact;
  engine::Handle<HurtMask> hurtMask;
  engine::Handle<WeaponHolsterTab> weaponHolsterTab;  // beside `root`: it takes taps

  static CombatHud Build(engine::Transform& canvas, const CombatHudTuning& tuning);
};

}  // namespace game
