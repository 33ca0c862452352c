/*
 * Holds the factories that assemble the game's prefabs from engine components, and registers each
 * under its prefab name. A factory gets an empty root and its JSON parameters, adds and links
 * components, and returns false when the parameters cannot give a usable object. Pooled prefabs
 * carry a poolable component that is told which component is the main one, and some mains keep a
 * handle back to it. Guns and pickables look up their definitions in ItemManager while they are
 * built, so that manager has to be filled first. PooledEffect adds the timed return that effects
 * need.
 */
#include "game/resources/placeholder_prefabs.h"

#include <string>

#include "engine/assets/prefab_registry.h"
#include "engine/assets/scene_file.h"
#include "engine/audio/audio_source.h"
#include "engine/base/json.h"
#include "engine/loop/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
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
#include "game/player/ammo_casing.h"
#include "game/player/casing_dropper.h"
#include "game/player/gun_model_builder.h"
#include "game/player/mag_rest_casing.h"
#include "game/player/weapon_projectile.h"
#include "game/raid/item_pickable.h"
#include "game/resources/audio_clip_reader.h"
#include "game/resources/audio_play_unit.h"
#include "game/resources/game_layers.h"
#include "game/resources/kill_volume.h"
#include "game/resources/level_nav_mesh.h"
#include "game/resources/poolable_object.h"
#include "game/resources/reload_audio_receiver.h"
#include "game/resources/resource_load_manager.h"

namespace game {
namespace {

constexpr float kPickableRadius = 0.3f;                         // metres
constexpr glm::vec3 kDefaultCasingSize{0.011f, 0.011f, 0.03f};  // metres
constexpr engine::Material kBrass =
    engine::Material::Surface({0.78f, 0.6f, 0.22f}, engine::ProceduralTexture::None, 1.f, 0.f);

// Null when no ResourceLoadManager exists; the pointer belongs to that manager and is not to be
// kept beyond it.
const engine::AssetCatalog* LoadedCatalog() {
  ResourceLoadManager* loader = ResourceLoadManager::Instance();
  return loader != nullptr ? &loader->Catalog() : nullptr;
}

// A pooled one-shot sound player, heard from where it is placed.
bool BuildSoundUnit(engine::GameObject& root, const engine::JsonValue& params) {
  params.WarnUnknownKeys({"minDistance", "maxDistance"});
  auto* source = root.AddComponent<engine::AudioSource>();
  source->spatialBlend = 1.f;
  source->minDistance =
      params.GetFloat("minDistance", source->minDistance, engine::JsonRange::GreaterThan(0));
  // The minimum has to be read first, because it is the lower bound here: with a minDistance of 5,
  // a maxDistance of 4 is refused.
  source->maxDistance = params.GetFloat("maxDistance", source->maxDistance,
                                        engine::JsonRange::GreaterThan(source->minDistance));
  auto* unit = root.AddComponent<AudioPlayUnit_Ins>();
  unit->audioSource = engine::Handle<engine::AudioSource>::From(source);
  auto* po = root.AddComponent<PoolableObject_Audio>();
  // The link goes both ways: the poolable knows the unit as its main component, and the unit holds
  // a handle to the poolable.
  po->SetMonoComp(unit);
  unit->poComp = engine::Handle<PoolableObject>::From(po);
  return true;
}

// A spent casing: a small brass box that falls, bounces and goes back to its pool. It lives on
// "Ignore Raycast", so shots and sight pass through it and it never trips the player, and it
// stays in the physics world while idle, hidden, so a shot costs the physics no allocation.
bool BuildCasing(engine::GameObject& root, const engine::JsonValue& params) {
  params.WarnUnknownKeys({"size", "mass", "suicideCountdown"});
  const glm::vec3 size = engine::SceneFile::ReadVector3(params["size"], kDefaultCasingSize);
  // Checked before the first component is added, so a refused casing leaves the root as it came.
  if (size.x <= 0.f || size.y <= 0.f || size.z <= 0.f) {
    params["size"].Error("must be positive on every axis; casing skipped");
    return false;
  }
  root.SetLayer(engine::Layers::kIgnoreRaycast);
  root.AddComponent<engine::BoxCollider>()->SetSize(size);
  auto* body = root.AddComponent<engine::Rigidbody>();
  body->SetMass(params.GetFloat("mass", body->mass(), engine::JsonRange::GreaterThan(0)));
  // The mesh sits on a child so that the scale touches the drawing alone. Scaling the root would
  // scale the collider as well, which already has its size in metres.
  engine::GameObject* shape = engine::GameObject::Create("Shape", root.transform());
  shape->transform()->SetLocalScale(size);
  shape->AddComponent<engine::MeshRenderer>(engine::PrimitiveKind::Box, kBrass);
  auto* po = root.AddComponent<PoolableObject_Physical>();
  auto* casing = root.AddComponent<AmmoCasing>();
  casing->suicideCountdown = params.GetFloat("suicideCountdown", casing->suicideCountdown,
                                             engine::JsonRange::GreaterThan(0));
  po->SetMonoComp(casing);
  return true;
}

// Poolable lets a prefab choose a derived poolable component; the registrations below all use the
// plain one. The parameters are not looked at, so unknown keys bring no warning.
template <class Poolable = PoolableObject>
bool BuildPooledPlaceholder(engine::GameObject& root, const engine::JsonValue&) {
  auto* main = root.AddComponent<PrefabPlaceholder>();
  root.AddComponent<Poolable>()->SetMonoComp(main);
  return true;
}

// Two independent options shape the effect: muzzleFlash adds a particle burst, and returnSeconds
// sets how long a copy stays out of its pool. Without muzzleFlash the object draws nothing and
// only keeps time.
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

// A held gun, drawn with the model its definition names, with its casings, top cartridge and
// reload sounds on the model's nodes; the gun component takes the definition itself when the
// holster builds it.
bool BuildGun(engine::GameObject& root, const engine::JsonValue& params) {
  params.WarnUnknownKeys({"weapon", "hold", "holdRotation", "reloadSounds"});
  // A gun without a weapon parameter is looked up under its object's own name.
  const std::string weaponText = params.GetString("weapon", root.name());
  const WeaponDataSO* weapon = nullptr;
  const ItemManager* items = ItemManager::Instance();
  // The pointer stays null when the name is unknown, no ItemManager exists or no definition is
  // registered. The build goes on in all three cases, and the model builder is given the null
  // together with the text.
  if (std::optional<WeaponNameE> name = ParseWeaponName(weaponText); name && items != nullptr) {
    auto found = items->WeaponDataDict().find(*name);
    if (found != items->WeaponDataDict().end()) weapon = found->second;
  }
  // The lines below use the gun, the ejection port and the magazine well without a check, so Build
  // has to supply them even for a null weapon.
  const GunModelBuilder::Built built = GunModelBuilder::Build(root, weapon, weaponText, params);
  WeaponProjectile* gun = built.gun;

  auto* dropper = root.AddComponent<CasingDropper>();
  dropper->m_Transform = built.ejectionPort->handle();
  gun->casingDropper = engine::Handle<CasingDropper>::From(dropper);

  // The reload clips' events reach receivers on the gun's own object; the nodes they act on
  // sit at the magazine.
  auto* rest = root.AddComponent<MagRestCasing>();
  rest->casingMesh = engine::Handle<engine::MeshRenderer>::From(built.cartridge);
  gun->magRestCasing = engine::Handle<MagRestCasing>::From(rest);
  auto* reload = root.AddComponent<ReloadAudioReceiver>();
  reload->m_Transform = built.magazineWell->handle();
  // Without this key the receiver keeps the clip list it was constructed with. The catalogue
  // passed along may be null, so the reader has to cope with that.
  if (params["reloadSounds"].Exists()) {
    reload->audioClipConfigList = ReadAudioClipConfigList(params["reloadSounds"], LoadedCatalog());
  }
  return true;
}

// Adds nothing and still succeeds, so the bare object stays in the level as a named place.
bool BuildMarker(engine::GameObject&, const engine::JsonValue&) {
  return true;
}

// The size defaults to a cube of one metre. Only a collider is added, no mesh. The obstacle layer
// is what makes the box count as level geometry, for the navmesh collection as well as for bullets
// and sight.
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

// The dictionary is keyed by weapon name, so finding a gun by the item that stands for it takes a
// walk through all entries. Null entries are passed over, the first match wins, and null means no
// gun belongs to the item.
const WeaponDataSO* FindGunOfItem(const ItemManager& items, ItemNameE itemName) {
  for (const auto& [name, weapon] : items.WeaponDataDict()) {
    if (weapon != nullptr && weapon->weaponItemItemName == itemName) return weapon;
  }
  return nullptr;
}

// A greybox crate per kind of loot, so piles read apart at a glance; crack handles have none,
// their terminal is drawn by the target.
struct PickableLook {
  glm::vec3 size;  // metres
  engine::Material material;
};
PickableLook LookOf(ItemTypeE type) {
  using engine::Material;
  using engine::ProceduralTexture;
  switch (type) {
    case ItemTypeE::Weapon:
      return {{0.12f, 0.12f, 0.7f},
              Material::Surface({0.2f, 0.21f, 0.22f}, ProceduralTexture::None, 1.f, 0.3f)};
    case ItemTypeE::GunParts:
      return {{0.2f, 0.1f, 0.1f},
              Material::Surface({0.12f, 0.12f, 0.14f}, ProceduralTexture::None, 1.f, 0.4f)};
    case ItemTypeE::Medic:
      return {{0.25f, 0.12f, 0.18f},
              Material::Surface({0.9f, 0.9f, 0.88f}, ProceduralTexture::None, 1.f, 0.f)};
    // The look of every kind without a case of its own, so a new item type gets a crate without a
    // change here.
    default:
      return {{0.3f, 0.2f, 0.2f},
              Material::Surface({0.36f, 0.4f, 0.22f}, ProceduralTexture::None, 1.f, 0.f)};
  }
}

// Reads the pickable's itemType, so it has to run after that is set. Mission objects leave early
// and keep meshRender as it was.
void AddPickableMesh(engine::GameObject& root, ItemPickable& pickable) {
  if (pickable.itemType == ItemTypeE::MissionObj) return;
  const PickableLook look = LookOf(pickable.itemType);
  engine::GameObject* shape = engine::GameObject::Create("Shape", root.transform());
  // Lifts the crate by half its height so that it stands on the root's origin: a weapon crate 0.12
  // m tall is centred at 0.06 m and its underside lies at 0.
  shape->transform()->SetLocalPosition({0.f, look.size.y * 0.5f, 0.f});
  shape->transform()->SetLocalScale(look.size);
  auto* renderer =
      shape->AddComponent<engine::MeshRenderer>(engine::PrimitiveKind::Box, look.material);
  pickable.meshRender = engine::Handle<engine::Component>::From(renderer);
}

// Follows one of two paths. A mission object needs no item at all; anything else goes from the
// item's text to its enum value and on to its definition, and for a weapon also to the gun's
// definition. Each failed step returns false before the layer, mesh, trigger and pool parts are
// added, so those exist only on a fully resolved pickable.
bool BuildPickable(engine::GameObject& root, const engine::JsonValue& params) {
  params.WarnUnknownKeys({"item", "itemType", "itemCount"});
  auto* pickable = root.AddComponent<ItemPickable>();
  // Zero is accepted as a count; only negative numbers are out of range.
  pickable->itemCount = params.GetInt("itemCount", 1, engine::JsonRange::AtLeast(0));
  const std::string type = params.GetString("itemType", "");
  if (type == "MissionObj") {
    // The item parameter is not read on this path, and itemData and weaponData keep their initial
    // values, so code that handles pickables has to look at itemType before using them.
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
    // The type comes from the definition, not from the parameters: any itemType other than
    // MissionObj has no effect here.
    pickable->itemType = itemData->itemType;
    pickable->itemData = itemData;
    if (itemData->itemType == ItemTypeE::Weapon) {
      // Dereferencing items is fine at this point, because itemData could only have been found
      // through it.
      pickable->weaponData = FindGunOfItem(*items, *itemName);
      if (pickable->weaponData == nullptr) {
        params["item"].Error("names a gun with no registered definition; pickable skipped");
        return false;
      }
    }
  }
  root.SetLayer(GameLayers::kPickableItem);
  AddPickableMesh(root, *pickable);
  auto* trigger = root.AddComponent<engine::SphereCollider>();
  trigger->SetRadius(kPickableRadius);
  // A trigger reports overlaps without blocking movement. Its radius of 0.3 m does not follow the
  // crate's size: a weapon crate 0.7 m long reaches 0.35 m each way along its length, a little
  // past the sphere.
  trigger->SetTrigger(true);
  auto* po = root.AddComponent<PoolableObject>();
  po->SetMonoComp(pickable);
  // Lets the pickable give itself back to its pool; SetMonoComp above is the link in the other
  // direction.
  pickable->poComp = engine::Handle<PoolableObject>::From(po);
  return true;
}

}  // namespace

// Without a poolable component on the object there is nothing to listen to, and the effect never
// starts its timer.
void PooledEffect::Awake() {
  if (auto* po = GetComponent<PoolableObject>())
    po->AddRequestListener({this, &PooledEffect::OnRequested});
}

void PooledEffect::OnDestroy() {
  // Removal has to name the same object and method that Awake added, or the poolable would keep a
  // listener that points at a destroyed effect.
  if (auto* po = GetComponent<PoolableObject>()) {
    po->RemoveRequestListener({this, &PooledEffect::OnRequested});
  }
}

// Runs at each hand-out, not once per copy, so a reused effect gets its full delay again. The
// poolable is looked up when the delay ends rather than captured now, so a component removed in
// the meantime is simply skipped.
void PooledEffect::OnRequested() {
  Invoke("ReturnToPool", returnSeconds, [this] {
    if (auto* po = GetComponent<PoolableObject>()) po->InitiativeReturn();
  });
}

// Every name here is a key in the prefab registry. The order matters to the interface pieces,
// since whoever replaces them has to register after this has run.
void GamePrefabs::Register(engine::PrefabRegistry& prefabs) {
  prefabs.Register("SfxUnit", BuildSoundUnit);
  prefabs.Register("AmmoCasing", BuildCasing);
  // The menu registers its own storage cell and store row over these.
  for (const char* name : {"UI_ItemGrid", "UI_ItemStack", "UI_GunGrid", "UI_StoreGrid"}) {
    prefabs.Register(name, BuildPooledPlaceholder<>);
  }
  prefabs.Register("Gun", BuildGun);
  prefabs.Register("ImpactEffect", BuildImpactEffect);
  prefabs.Register(std::string(kPickable), BuildPickable);
  prefabs.Register(std::string(kGreyboxBox), BuildGreyboxBox);
  KillVolume::Register(prefabs);
  BattleCommandManager::Register(prefabs);
  EnemyPrefabs::Register(prefabs);
  // This component takes no parameters, so a small lambda serves as its factory.
  prefabs.Register("LevelNavMesh", [](engine::GameObject& root, const engine::JsonValue&) {
    root.AddComponent<LevelNavMesh>();
    return true;
  });
  // These names share one factory that adds no components, so the prefab name and the authored
  // parameters are all that tells them apart.
  for (const char* name : {"PlayerSpawn", "CrackObj_Mission", "ExtractionPoint_Mission",
                           "FX_GreenFlareSmoke", "GameSequenceManager", "ScenePropGenManager"}) {
    prefabs.Register(name, BuildMarker);
  }
  LevelEnemies::Register(prefabs);
}

}  // namespace game
