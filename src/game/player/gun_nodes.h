#pragma once

#include <string_view>

namespace game {

/// Names of the nodes every gun model carries, so the arms, the gun's animator, the casings and
/// the reload sounds find them by name on any gun. Paths are from the gun's root object.
///
///   Gun_X                     WeaponProjectile and its Animator (weaponAnim), which hands the
///                             clips' events to the receivers beside it; placed at zero under
///                             the player's fake root
///     Pivot                   the grip, where the gun is held in first person (pivotT)
///       Model                 the drawn gun; what a pose moves
///         Muzzle              the barrel's end: muzzle flash, +Z along the barrel
///         EjectionPort        casings leave here, pushed along its +X (right) axis
///         MagazineWell        where the magazine goes in (reload sounds)
///         MagRestCasing       the cartridge on top of the magazine; its child Cartridge
///                             carries the MeshRenderer
///         GripRight           where the right hand holds
///         GripLeft            where the left hand holds
///         AmmoDisplay         where the ammunition display sits; its child AmmoCanvas
///                             carries the world-space canvas
struct GunNodes {
  static constexpr std::string_view kPivot = "Pivot";
  static constexpr std::string_view kModel = "Model";
  static constexpr std::string_view kMuzzle = "Muzzle";
  static constexpr std::string_view kEjectionPort = "EjectionPort";
  static constexpr std::string_view kMagazineWell = "MagazineWell";
  static constexpr std::string_view kMagRestCasing = "MagRestCasing";
  static constexpr std::string_view kGripRight = "GripRight";
  static constexpr std::string_view kGripLeft = "GripLeft";
  static constexpr std::string_view kAmmoDisplay = "AmmoDisplay";

  /// The nodes under Model, each placed at the model's socket of the same name.
  static constexpr std::string_view kModelSockets[] = {
      kMuzzle, kEjectionPort, kMagazineWell, kMagRestCasing, kGripRight, kGripLeft, kAmmoDisplay};
};

}  // namespace game
