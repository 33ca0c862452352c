#include "game/resources/placeholder_prefabs.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/assets/prefab_registry.h"
#include "engine/assets/scene_file.h"
#include "engine/base/json.h"
#include "engine/loop/engine.h"
#include "engine/physics/collider.h"
#include "engine/render/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "game/enemies/enemy_factory.h"
#include "game/enemies/level_enemies.h"
#include "game/entities/battle_command_manager.h"
#include "game/items/definition_loader.h"
#include "game/items/item_data_so.h"
#include "game/items/item_manager.h"
#include "game/items/weapon_data_so.h"
#include "game/player/weapon_projectile.h"
#include "game/raid/item_pickable.h"
#include "game/resources/game_layers.h"
#include "game/resources/kill_volume.h"
#include "game/resources/level_nav_mesh.h"
#include "game/resources/poolable_object.h"

namespace game {
namespace {

constexpr float kPickableRadius = 0.3f;                   // metres
constexpr glm::vec3 kGunBarrelOffset{0.f, 0.05f, 0.35f};  // metres from the grip, forward

template <class Poolable = PoolableObject>
bool BuildPooledPlaceholder(engine::GameObject& root, const engine::JsonValue&) {
  auto* main = root.AddComponent<PrefabPlaceholder>();
  root.AddComponent<Poolable>()->SetMonoComp(main);
  return true;
}

bool BuildImpactEffect(engine::GameObject& root, const engine::JsonValue& params) {
  params.WarnUnknownKeys({"returnSeconds", "muzzleFlash"});
  // A flash bursts each time its copy is handed out; its look is the same every run.
  if (params.GetBool("muzzleFlash", false)) {
    root.AddComponent<engine::ParticleSystem>(
        engine::particle_presets::MuzzleFlash(),
        engine::Random::Derive(engine::Engine::RunSeed(), "PooledMuzzleFlash"), true);
  }
  auto* effect = root.AddComponent<PooledEffect>();
  effect->returnSeconds =
      params.GetFloat("returnSeconds", effect->returnSeconds, engine::JsonRange::GreaterThan(0));
  root.AddComponent<PoolableObject>()->SetMonoComp(effect);
  root.SetLayer(engine::Layers::kIgnoreRaycast);
  return true;
}

// A held gun: the grip pivot the arms turn about, a flash at the barrel and the model's animator;
// the gun component takes its definition when the holster builds it. The flash draws from its
// own stream so it looks the same every run.
bool BuildGun(engine::GameObject& root, const engine::JsonValue& params) {
  params.WarnUnknownKeys({"weapon"});
  auto* gun = root.AddComponent<WeaponProjectile>();
  engine::GameObject* pivot = engine::GameObject::Create("Pivot", root.transform());
  gun->pivotT = pivot->transform()->handle();
  engine::GameObject* barrel = engine::GameObject::Create("Muzzle", pivot->transform());
  barrel->transform()->SetLocalPosition(kGunBarrelOffset);
  const std::string flashStream = "GunFlash." + params.GetString("weapon", root.name());
  auto* flash = barrel->AddComponent<engine::ParticleSystem>(
      engine::particle_presets::MuzzleFlash(),
      engine::Random::Derive(engine::Engine::RunSeed(), flashStream));
  gun->muzzleFireFx = engine::Handle<engine::ParticleSystem>::From(flash);
  // The hands give it the gun's clips when it is taken in hand.
  gun->weaponAnim = engine::Handle<engine::Animator>::From(root.AddComponent<engine::Animator>());
  return true;
}

bool BuildMarker(engine::GameObject&, const engine::JsonValue&) {
  return true;
}

bool BuildGreyboxBox(engine::GameObject& root, const engine::JsonValue& params) {
  const glm::vec3 size = engine::SceneFile::ReadVector3(params["size"], glm::vec3(1.f));
  if (size.x <= 0.f || size.y <= 0.f || size.z <= 0.f) {
    params["size"].Error("must be positive on every axis; box skipped");
    return false;
  }
  root.SetLayer(GameLayers::kObstacle);
  auto* box = root.AddComponent<engine::BoxCollider>();
  box->SetSize(size);
  box->SetStatic(true);
  return true;
}

const WeaponDataSO* FindGunOfItem(const ItemManager& items, ItemNameE itemName) {
  for (const auto& [name, weapon] : items.WeaponDataDict()) {
    if (weapon != nullptr && weapon->weaponItemItemName == itemName) return weapon;
  }
  return nullptr;
}

bool BuildPickable(engine::GameObject& root, const engine::JsonValue& params) {
  params.WarnUnknownKeys({"item", "itemType", "itemCount"});
  auto* pickable = root.AddComponent<ItemPickable>();
  pickable->itemCount = params.GetInt("itemCount", 1, engine::JsonRange::AtLeast(0));
  const std::string type = params.GetString("itemType", "");
  if (type == "MissionObj") {
    pickable->itemType = ItemTypeE::MissionObj;
  } else {
    const std::string itemText = params.RequireString("item", "");
    std::optional<ItemNameE> itemName = ParseItemName(itemText);
    if (!itemName) {
      params["item"].Error("is not an item name; pickable skipped");
      return false;
    }
    const ItemManager* items = ItemManager::Instance();
    const ItemDataSO* itemData = nullptr;
    if (items != nullptr) {
      auto found = items->ItemDataDict().find(*itemName);
      if (found != items->ItemDataDict().end()) itemData = found->second;
    }
    if (itemData == nullptr) {
      params["item"].Error("has no registered definition; pickable skipped");
      return false;
    }
    pickable->itemType = itemData->itemType;
    pickable->itemData = itemData;
    if (itemData->itemType == ItemTypeE::Weapon) {
      pickable->weaponData = FindGunOfItem(*items, *itemName);
      if (pickable->weaponData == nullptr) {
        params["item"].Error("names a gun with no registered definition; pickable skipped");
        return false;
      }
    }
  }
  root.SetLayer(GameLayers::kPickableItem);
  auto* trigger = root.AddComponent<engine::SphereCollider>();
  trigger->SetRadius(kPickableRadius);
  trigger->SetTrigger(true);
  auto* po = root.AddComponent<PoolableObject>();
  po->SetMonoComp(pickable);
  pickable->poComp = engine::Handle<PoolableObject>::From(po);
  return true;
}

}  // namespace

void PooledEffect::Awake() {
  if (auto* po = GetComponent<PoolableObject>())
    po->AddRequestListener({this, &PooledEffect::OnRequested});
}

void PooledEffect::OnDestroy() {
  if (auto* po = GetComponent<PoolableObject>()) {
    po->RemoveRequestListener({this, &PooledEffect::OnRequested});
  }
}

void PooledEffect::OnRequested() {
  Invoke("ReturnToPool", returnSeconds, [this] {
    if (auto* po = GetComponent<PoolableObject>()) po->InitiativeReturn();
  });
}

void GamePrefabs::Register(engine::PrefabRegistry& prefabs) {
  prefabs.Register("SfxUnit", BuildPooledPlaceholder<PoolableObject_Audio>);
  for (const char* name :
       {"UI_ItemGrid", "UI_ItemStack", "UI_GunGrid", "UI_StoreGrid", "GunShowcase", "AmmoCasing"}) {
    prefabs.Register(name, BuildPooledPlaceholder<>);
  }
  prefabs.Register("Gun", BuildGun);
  prefabs.Register("ImpactEffect", BuildImpactEffect);
  prefabs.Register(std::string(kPickable), BuildPickable);
  prefabs.Register(std::string(kGreyboxBox), BuildGreyboxBox);
  KillVolume::Register(prefabs);
  BattleCommandManager::Register(prefabs);
  EnemyPrefabs::Register(prefabs);
  prefabs.Register("LevelNavMesh", [](engine::GameObject& root, const engine::JsonValue&) {
    root.AddComponent<LevelNavMesh>();
    return true;
  });
  for (const char* name : {"PlayerSpawn", "CrackObj_Mission", "ExtractionPoint_Mission",
                           "FX_GreenFlareSmoke", "GameSequenceManager", "ScenePropGenManager"}) {
    prefabs.Register(name, BuildMarker);
  }
  LevelEnemies::Register(prefabs);
}

}  // namespace game
