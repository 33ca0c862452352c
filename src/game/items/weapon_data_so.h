#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/base/enum_names.h"
#include "game/items/item_types.h"
#include "game/resources/audio_types.h"

namespace engine {
struct ModelAsset;
}

namespace game {

/// Keys of a gun's procedural arm movements.
enum class SpringMovementType : int32_t {
  Aim = 0,
  Run = 1,
  CommonHorizontal = 2,
  CommonVertical = 3,
  RunVertical = 4,
  CommonRot = 5,
};

inline constexpr auto kSpringMovementTypeNames =
    std::to_array<engine::EnumName<SpringMovementType>>({
        {SpringMovementType::Aim, "Aim"},
        {SpringMovementType::Run, "Run"},
        {SpringMovementType::CommonHorizontal, "CommonHorizontal"},
        {SpringMovementType::CommonVertical, "CommonVertical"},
        {SpringMovementType::RunVertical, "RunVertical"},
        {SpringMovementType::CommonRot, "CommonRot"},
    });
static_assert(engine::RunsFromZero(kSpringMovementTypeNames));

/// The authored part of one spring movement. Offsets are from the pivot's rest pose, which
/// only the gun model knows: the movement's target is rest + offset.
struct SpringMovementSetting {
  bool isAffectPos = false;
  glm::vec3 targetPosOffset{0.f};  // metres
  bool isAffectRot = false;
  glm::vec3 targetRotOffset{0.f};  // Euler degrees
  float elastic = 0.f;             // added to the release velocity per update
  float pressedTime = 0.f;         // seconds
  float recoverTime = 0.f;         // seconds

  friend bool operator==(const SpringMovementSetting&, const SpringMovementSetting&) = default;
};

/// Designer definition of one gun: firing, recoil, inaccuracy, animation, effects and prices.
/// Shared and read-only once registered, except that the spray-pattern authoring tool may
/// replace the pattern. Asset references are catalogue keys until the catalogue hands out
/// GUIDs for them.
class WeaponDataSO {
 public:
  std::string id;  // display name
  WeaponNameE weaponName = WeaponNameE::AKM;
  float power = 0.f;     // damage per hit
  float fireRate = 0.f;  // shots per minute
  int magSize = 0;       // cartridges
  FireModeE fireMode = FireModeE::Auto;
  int burstRound = 0;         // shots per burst
  float burstInterval = 0.f;  // seconds after a burst before the next
  ItemNameE weaponItemItemName = ItemNameE::Weapon_AKM;
  ItemNameE ammoName = ItemNameE::AmmoPack_45ACP;
  int unlockPrice = 0;                  // coins
  int enhanceDamagePerkPrice = 0;       // coins
  int reduceRecoilPerkPrice = 0;        // coins
  int reduceInaccuracyPerkPrice = 0;    // coins
  std::vector<glm::vec2> sprayPattern;  // degrees per consecutive shot: x yaw, y pitch up
  float recoverSpeed = 0.f;             // degrees per second
  float recoverCountInterval = 0.f;     // seconds without a shot before the pattern restarts
  float baseInaccuracy = 0.f;
  float iterationInaccuracy = 0.f;  // per shot
  float maxInaccuracy = 0.f;
  float inaccuracyRecoverSpeed = 0.f;  // per second
  std::string equipmentAnimOverrider;
  std::string handAnimOverrider;
  float reloadCompleteThreshold = 0.f;       // normalized time of "Reload"
  float emptyReloadCompleteThreshold = 0.f;  // normalized time of "Reload"
  std::map<SpringMovementType, SpringMovementSetting> springDict;
  std::string gunAssetReference;
  // The greybox model the gun prefab draws, by its name in data/models, and the model itself
  // once the data folder's loader found it; absent, the gun works but shows nothing.
  std::string gunModel;
  std::shared_ptr<const engine::ModelAsset> gunModelAsset;
  std::string gunShowcaseReference;
  std::string ammoCasingReference;
  std::string dirtImpactAssetReference;
  std::string bloodImpactAssetReference;
  std::string caliber;
  std::string description;
  std::string gunImage;
  std::string gunIcon;
  // The clip as authored (a catalogue key) and as the audio hub takes it; the GUID stays empty
  // until the key is one.
  std::string fireSfxClipKey;
  AudioClipConfig fireSFX;

  const std::string& ID() const { return id; }
  WeaponNameE WeaponName() const { return weaponName; }
  float Power() const { return power; }
  float FireRate() const { return fireRate; }
  int MagSize() const { return magSize; }
  FireModeE FireMode() const { return fireMode; }
  int BurstRound() const { return burstRound; }
  float BurstInterval() const { return burstInterval; }
  ItemNameE WeaponItemName() const { return weaponItemItemName; }
  ItemNameE AmmoName() const { return ammoName; }
  int UnlockPrice() const { return unlockPrice; }
  int EnhanceDamagePerkPrice() const { return enhanceDamagePerkPrice; }
  int ReduceRecoilPerkPrice() const { return reduceRecoilPerkPrice; }
  int ReduceInaccuracyPerkPrice() const { return reduceInaccuracyPerkPrice; }
  const std::vector<glm::vec2>& SprayPattern() const { return sprayPattern; }
  float RecoverSpeed() const { return recoverSpeed; }
  float RecoverCountInterval() const { return recoverCountInterval; }
  float BaseInaccuracy() const { return baseInaccuracy; }
  float IterationInaccuracy() const { return iterationInaccuracy; }
  float MaxInaccuracy() const { return maxInaccuracy; }
  float InaccuracyRecoverSpeed() const { return inaccuracyRecoverSpeed; }
  const std::string& EquipmentAnimOverrider() const { return equipmentAnimOverrider; }
  const std::string& HandAnimOverrider() const { return handAnimOverrider; }
  float ReloadCompleteThreshold() const { return reloadCompleteThreshold; }
  float EmptyReloadCompleteThreshold() const { return emptyReloadCompleteThreshold; }
  const std::map<SpringMovementType, SpringMovementSetting>& SpringDict() const {
    return springDict;
  }
  const std::string& GunAssetReference() const { return gunAssetReference; }
  const std::string& GunModel() const { return gunModel; }
  const std::shared_ptr<const engine::ModelAsset>& GunModelAsset() const { return gunModelAsset; }
  const std::string& GunShowcaseReference() const { return gunShowcaseReference; }
  const std::string& AmmoCasingReference() const { return ammoCasingReference; }
  const std::string& DirtImpactAssetReference() const { return dirtImpactAssetReference; }
  const std::string& BloodImpactAssetReference() const { return bloodImpactAssetReference; }
  const std::string& Caliber() const { return caliber; }
  const std::string& Description() const { return description; }
  const std::string& GunImage() const { return gunImage; }
  const std::string& GunIcon() const { return gunIcon; }
  const AudioClipConfig& FireSfx() const { return fireSFX; }
  const std::string& FireSfxClipKey() const { return fireSfxClipKey; }

  /// Replaces the pattern with a copy of `pattern`, in order; an empty list leaves it empty.
  void WriteSprayPattern(const std::vector<glm::vec2>& pattern) { sprayPattern = pattern; }
};

}  // namespace game
