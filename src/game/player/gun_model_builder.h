#pragma once

#include <string_view>

#include <glm/vec3.hpp>

namespace engine {
class GameObject;
class JsonValue;
class MeshRenderer;
class Transform;
}  // namespace engine

namespace game {

class WeaponDataSO;
class WeaponProjectile;

/// Builds a gun the player can hold on a prefab's root object: the gun component, the grip
/// pivot placed where the gun sits in first person, the model the weapon definition names and
/// the named nodes of GunNodes at the model's sockets (muzzle flash, ejection port, magazine,
/// grips, ammunition display). A missing definition or model is logged and the gun is built
/// without a model; a socket the model lacks is logged and its node sits at the grip.
struct GunModelBuilder {
  /// What the builder made that the gun's other parts attach to.
  struct Built {
    WeaponProjectile* gun = nullptr;
    engine::Transform* ejectionPort = nullptr;
    engine::Transform* magazineWell = nullptr;
    engine::MeshRenderer* cartridge = nullptr;  // the top cartridge of the magazine
  };

  // Where the grip sits from the eye when nothing else is authored.
  static constexpr glm::vec3 kDefaultHold{0.12f, -0.13f, 0.24f};  // metres: right, up, forward
  static constexpr std::string_view kModelPath = "Pivot/Model";   // from the gun's root

  /// `weaponName` names the gun in messages and in its flash's random stream. Reads the
  /// prefab parameters "hold" ([x, y, z] metres from the eye) and "holdRotation" (Euler
  /// degrees); the caller warns about keys it does not know. The gun's Animator sits on the
  /// root, where the clips' events reach the gun's receivers.
  static Built Build(engine::GameObject& root, const WeaponDataSO* weapon,
                     std::string_view weaponName, const engine::JsonValue& params);
};

}  // namespace game
