/*
 * Builds complete enemies out of tuning data and registers a prefab that does so on request. The
 * prefab callback checks the requested kind, loads that kind's tuning, animator controller and
 * models on first use, keeps them in a map shared by later copies, and hands them to BuildEnemy.
 * BuildEnemy puts movement, animation, entity, brain, attack pattern and voice on the root object,
 * then hangs hit boxes and the visible figure beneath it. Components refer to each other through
 * handles set here, so the order matters: the entity's camp must be set before the hit boxes are
 * made, and the brain listed before it is registered.
 */
#include "game/enemies/enemy_factory.h"

#include <map>
#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/assets/asset_catalog.h"
#include "engine/assets/prefab_registry.h"
#include "engine/base/data_files.h"
#include "engine/base/json.h"
#include "engine/base/log.h"
#include "engine/base/regular_file.h"
#include "engine/loop/engine.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/collider_group.h"
#include "engine/render/model_library.h"
#include "engine/render/model_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "engine/scene/transform.h"
#include "game/enemies/enemy_anim_ctrl.h"
#include "game/enemies/enemy_attack_pattern_mercen.h"
#include "game/enemies/enemy_attack_pattern_zombie.h"
#include "game/enemies/enemy_brain.h"
#include "game/enemies/enemy_entity.h"
#include "game/enemies/enemy_pose_view.h"
#include "game/enemies/enemy_tuning.h"
#include "game/enemies/enemy_voice.h"
#include "game/entities/damage_hit_box.h"
#include "game/resources/game_layers.h"
#include "game/resources/poolable_object.h"
#include "game/resources/resource_load_manager.h"

namespace game {

namespace {

constexpr float kReferenceHeight = 1.8f;           // metres: the figure the layout is drawn for
constexpr std::uint64_t kMaxModelBytes = 1 << 20;  // a greybox model is a few kilobytes

// The hit boxes of a standing figure 1.8 m tall, origin at the feet; scaled to the kind.
struct HitBoxRow {
  const char* name;
  HitBoxTypeE region;
  engine::ColliderShape shape;
  glm::vec3 center;  // metres
  float radius;      // metres
  float height;      // metres, capsules only, caps included
};
constexpr HitBoxRow kHitBoxLayout[] = {
    {"Head", HitBoxTypeE::Head, engine::ColliderShape::Sphere, {0.f, 1.62f, 0.03f}, 0.15f, 0.f},
    {"Torso", HitBoxTypeE::Torso, engine::ColliderShape::Capsule, {0.f, 1.16f, 0.f}, 0.22f, 0.74f},
    {"ArmL",
     HitBoxTypeE::Limb,
     engine::ColliderShape::Capsule,
     {-0.3f, 1.12f, 0.05f},
     0.08f,
     0.62f},
    {"ArmR", HitBoxTypeE::Limb, engine::ColliderShape::Capsule, {0.3f, 1.12f, 0.05f}, 0.08f, 0.62f},
    {"LegL", HitBoxTypeE::Limb, engine::ColliderShape::Capsule, {-0.12f, 0.45f, 0.f}, 0.1f, 0.88f},
    {"LegR", HitBoxTypeE::Limb, engine::ColliderShape::Capsule, {0.12f, 0.45f, 0.f}, 0.1f, 0.88f},
};

// Where the limbs hang from on the 1.8 m figure.
constexpr glm::vec3 kShoulder{0.28f, 1.42f, 0.f};
// Like the shoulder, this is the point on the +x side; AddModel negates x to get the left limb.
constexpr glm::vec3 kHip{0.12f, 0.9f, 0.f};
constexpr glm::vec3 kGunGripToMuzzle{0.f, 0.055f, 0.89f};  // metres, on the rifle model

// Every camp other than Mercenary falls through to the zombie layer, so a new camp needs its own
// case here.
int CampLayer(Camp camp) {
  return camp == Camp::Mercenary ? GameLayers::kMercenary : GameLayers::kZombie;
}

// Makes one child object per layout row under a common group. Centre, radius and height are
// multiplied by the same factor, which keeps the overlaps between the boxes at any size. The camp
// is read from the entity, so `entityCamp` must already be set, or the boxes land on the wrong
// layer.
void AddHitBoxes(engine::GameObject& root, EnemyEntity& enemy, float scale) {
  engine::GameObject* group = engine::GameObject::Create("HitBoxes", root.transform());
  group->SetLayer(CampLayer(enemy.entityCamp));
  group->AddComponent<engine::ColliderGroup>();
  for (const HitBoxRow& row : kHitBoxLayout) {
    engine::GameObject* box = engine::GameObject::Create(row.name, group->transform());
    box->SetLayer(group->layer());
    engine::Collider* collider = nullptr;
    if (row.shape == engine::ColliderShape::Sphere) {
      auto* sphere = box->AddComponent<engine::SphereCollider>();
      sphere->SetRadius(row.radius * scale);
      collider = sphere;
    } else {
      auto* capsule = box->AddComponent<engine::CapsuleCollider>();
      capsule->SetRadius(row.radius * scale);
      capsule->SetHeight(row.height * scale);
      collider = capsule;
    }
    collider->SetCenter(row.center * scale);
    // The box carries its body region and a handle to the root's transform, which ties a hit on
    // this child object to the enemy as a whole.
    box->AddComponent<DamageHitBox>(row.region, root.transform()->handle());
    // The entity disables the colliders it was given here when it dies; a box left out of this
    // list would go on stopping bullets at the corpse.
    enemy.AddHitBoxCollider(collider);
  }
}

// The object is created even when the model is null; only the renderer is left out. The caller
// therefore always gets a transform, and the pose view has a joint to hold for a limb that is not
// drawn.
engine::Transform* AddPart(const std::shared_ptr<const engine::ModelAsset>& model, const char* name,
                           engine::Transform* parent, glm::vec3 at) {
  engine::GameObject* part = engine::GameObject::Create(name, parent);
  part->transform()->SetLocalPosition(at);
  if (model) part->AddComponent<engine::ModelRenderer>(model);
  return part->transform();
}

// Sets only what differs per attack kind; a field not assigned in a branch keeps the default from
// EnemyGait. The choice follows the attack pattern, not the camp.
EnemyGait GaitOf(const EnemyKindTuning& tuning) {
  EnemyGait gait;
  if (tuning.attackPattern == EnemyAttackKind::Zombie) {
    // Hunched, arms reaching out, dragging the right leg: readable as a zombie far away.
    gait.lean = 14.f;
    gait.runLean = 8.f;
    gait.armPitch = -75.f;
    gait.armSpread = 6.f;
    gait.armSwing = 6.f;
    gait.sway = 7.f;
    gait.limp = 0.55f;
    gait.bob = 0.06f;
    gait.strikePitch = 80.f;
  } else {
    // Upright, rifle held across the chest.
    gait.lean = 2.f;
    gait.armPitch = -55.f;
    gait.armSpread = -18.f;
    gait.armSwing = 0.f;
    gait.legSwing = 24.f;
    gait.strikePitch = 40.f;
    gait.melee = false;
  }
  return gait;
}

// Builds the drawn figure apart from the hit boxes, with the limbs as separate children so that
// the pose view can hold a handle to each. Joint positions scale with the enemy: at scale 0.5 the
// right hip sits at (0.06, 0.45, 0) and the left at (-0.06, 0.45, 0).
void AddModel(engine::GameObject& root, const EnemyKindTuning& tuning, const EnemyLook& look,
              engine::Animator* animator, float scale) {
  engine::GameObject* figure = engine::GameObject::Create("Model", root.transform());
  figure->SetLayer(engine::Layers::kIgnoreRaycast);
  if (look.body) figure->AddComponent<engine::ModelRenderer>(look.body);
  engine::Transform* at = figure->transform();
  auto* pose = figure->AddComponent<EnemyPoseView>();
  pose->gait = GaitOf(tuning);
  pose->anim = engine::Handle<engine::Animator>::From(animator);
  pose->body = at->handle();
  const glm::vec3 shoulder = kShoulder * scale;
  const glm::vec3 hip = kHip * scale;
  pose->armL = AddPart(look.arm, "ArmL", at, {-shoulder.x, shoulder.y, shoulder.z})->handle();
  pose->armR = AddPart(look.arm, "ArmR", at, shoulder)->handle();
  pose->legL = AddPart(look.leg, "LegL", at, {-hip.x, hip.y, hip.z})->handle();
  pose->legR = AddPart(look.leg, "LegR", at, hip)->handle();
  // Neither the offset nor the grip distance is scaled, matching the unscaled Muzzle object in
  // AddAttackPattern. With a muzzle offset of (0.2, 1.4, 0.9) the gun is placed at (0.2, 1.345,
  // 0.01), and adding the grip-to-muzzle vector leads back to the offset.
  if (look.gun && tuning.attackPattern == EnemyAttackKind::Mercenary) {
    // Held so that its barrel ends where the shots start.
    AddPart(look.gun, "Gun", at, tuning.mercenAttack.muzzleOffset - kGunGripToMuzzle);
  }
}

// The catalogue's entry for `name`; nullptr (and said) when the loaded catalogue lacks it. With
// no catalogue loaded at all (a bare test scene) the enemy is simply silent.
const engine::AssetEntry* CatalogueEntry(const std::string& name) {
  ResourceLoadManager* loader = ResourceLoadManager::Instance();
  // An empty name means that the tuning asks for no asset, so it gives nullptr without a warning.
  if (name.empty() || loader == nullptr) return nullptr;
  const engine::AssetEntry* entry = loader->Catalog().FindByName(name);
  if (entry == nullptr)
    engine::Log::Warningf("Enemy: \"%s\" is not in the catalogue", name.c_str());
  return entry;
}

// Gives an empty string when the catalogue has no entry for the name.
std::string CatalogueGuid(const std::string& name) {
  const engine::AssetEntry* entry = CatalogueEntry(name);
  return entry != nullptr ? entry->guid.ToString(false) : std::string();
}

// A clip that cannot be found yields a default Guid but keeps the tuned volume, so building the
// enemy goes on.
AudioClipConfig Sound(const EnemySoundTuning& sound) {
  const engine::AssetEntry* entry = CatalogueEntry(sound.clip);
  return {entry != nullptr ? entry->guid : engine::Guid{}, sound.volume};
}

// Adds the one pattern that fits the tuning and returns it as a plain entity component, so
// BuildEnemy can list either kind in the same way. The mercenary also gets a Muzzle child on the
// root, which stays independent of the drawn gun and exists even if the gun model failed to load.
engine::Handle<EntityComponent> AddAttackPattern(engine::GameObject& root,
                                                 const EnemyKindTuning& tuning) {
  if (tuning.attackPattern == EnemyAttackKind::Zombie) {
    auto* zombie = root.AddComponent<EnemyAttackPattern_Zombie>();
    zombie->atkRange = tuning.zombieAttack.atkRange;
    zombie->atkAudio = Sound(tuning.zombieAttack.atkAudio);
    return engine::Handle<EntityComponent>::From(zombie);
  }
  const MercenAttackTuning& shot = tuning.mercenAttack;
  auto* mercen = root.AddComponent<EnemyAttackPattern_Mercen>();
  mercen->fireRange = shot.fireRange;
  mercen->inaccuracy = shot.inaccuracy;
  mercen->muzzleFx = CatalogueGuid(shot.muzzleFx);
  mercen->atkAudio = Sound(shot.atkAudio);
  engine::GameObject* muzzle = engine::GameObject::Create("Muzzle", root.transform());
  muzzle->transform()->SetLocalPosition(shot.muzzleOffset);
  mercen->muzzlePos = muzzle->transform()->handle();
  return engine::Handle<EntityComponent>::From(mercen);
}

}  // namespace

// Expects a root without these components, since each is added unconditionally. Entries of `look`
// may be null: the matching part is then not drawn, or the animator is left without a controller.
EnemyEntity* BuildEnemy(engine::GameObject& root, const EnemyKindTuning& tuning,
                        const EnemyLook& look) {
  // One factor sizes hit boxes and limb joints alike: an agent height of 1.98 m gives 1.1, which
  // puts the head's centre at 1.782 m with a radius of 0.165 m.
  const float scale = tuning.agentHeight / kReferenceHeight;
  root.SetLayer(GameLayers::kBody);

  auto* movement = root.AddComponent<engine::CapsuleCollider>();
  movement->SetRadius(tuning.agentRadius);
  movement->SetHeight(tuning.agentHeight);
  // The root's origin is at the feet, so the capsule is raised by half its height: 1.8 m tall, it
  // is centred at 0.9 m and stands on the ground.
  movement->SetCenter({0.f, tuning.agentHeight * 0.5f, 0.f});

  auto* agent = root.AddComponent<engine::NavMeshAgent>();
  agent->SetRadius(tuning.agentRadius);
  agent->SetHeight(tuning.agentHeight);
  agent->SetSpeed(tuning.brain.cruiseSpeed);
  agent->SetAcceleration(tuning.agentAcceleration);
  agent->SetAngularSpeed(tuning.agentAngularSpeed);

  auto* animator = root.AddComponent<engine::Animator>();
  if (look.controller) animator->SetController(look.controller);

  auto* enemy = root.AddComponent<EnemyEntity>();
  enemy->entityCamp = tuning.entityCamp;
  enemy->maxHealth = tuning.maxHealth;
  enemy->power = tuning.power;
  enemy->headBounty = tuning.headBounty;
  enemy->m_transform = root.transform()->handle();
  enemy->enemyAnim = engine::Handle<engine::Animator>::From(animator);
  enemy->movementCollider = engine::Handle<engine::Collider>::From(movement);

  auto* animCtrl = root.AddComponent<EnemyAnimCtrl>();
  animCtrl->agent = engine::Handle<engine::NavMeshAgent>::From(agent);
  animCtrl->anim = engine::Handle<engine::Animator>::From(animator);
  enemy->entityCompList.push_back(engine::Handle<EntityComponent>::From(animCtrl));

  auto* brain = root.AddComponent<EnemyBrain>();
  // Assigning through the base copies just the settings; the brain's handles, flags and counters
  // keep their initial values.
  static_cast<EnemyBrainSettings&>(*brain) = tuning.brain;
  brain->agent = engine::Handle<engine::NavMeshAgent>::From(agent);
  enemy->entityCompList.push_back(engine::Handle<EntityComponent>::From(brain));
  enemy->entityCompList.push_back(AddAttackPattern(root, tuning));
  auto* voice = root.AddComponent<EnemyVoice>();
  voice->voice = Sound({tuning.voice, tuning.voiceVolume});
  enemy->entityCompList.push_back(engine::Handle<EntityComponent>::From(voice));
  // Searches `entityCompList` for the brain, so it has to follow the push above; called earlier,
  // it would leave `enemyBrain` empty.
  enemy->RegisterComponent();

  AddHitBoxes(root, *enemy, scale);
  AddModel(root, tuning, look, animator, scale);
  return enemy;
}

namespace {

// A file that cannot be read, for instance because it is missing, is logged and gives nullptr,
// which costs the enemy that part of its look but does not stop it from being built.
std::shared_ptr<const engine::ModelAsset> LoadModel(const std::string& name) {
  const std::filesystem::path file =
      engine::AssetCatalog::DefaultDataFolder() / "models" / (name + ".json");
  std::string reason;
  const auto bytes = engine::DataFiles::Read(file, reason, kMaxModelBytes);
  const std::string label = "data/models/" + name + ".json";
  if (!bytes) {
    engine::Log::Errorf("%s %s; the enemy is drawn without it", label.c_str(), reason.c_str());
    return nullptr;
  }
  return engine::ModelLibrary::Parse(
      std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), label, name);
}

// One kind's data and look, read on the first copy and shared by the rest.
struct EnemyKindAssets {
  // True once the tuning was accepted and the animator controller loaded. Missing models do not
  // count against it.
  bool valid = false;
  EnemyKindTuning tuning;
  EnemyLook look;
};

// Runs to the end even when the tuning or controller is bad, so one attempt reports the problems
// of all the kind's files; the caller must check `valid` before using the rest. The limb models
// take their names from the body's: a model "x" also needs "x_arm" and "x_leg".
EnemyKindAssets LoadKind(const std::string& kind) {
  EnemyKindAssets assets;
  const std::filesystem::path data = engine::AssetCatalog::DefaultDataFolder();
  const EnemyKindTuningResult result =
      EnemyKindTuningLoader::Load(data / "actors" / (kind + ".json"));
  assets.tuning = result.tuning;
  const std::string controller = "data/anim/" + result.tuning.animator;
  assets.look.controller =
      engine::AnimatorController::Load(data / "anim" / result.tuning.animator, controller);
  if (!assets.look.controller) {
    engine::Log::Errorf("%s: the %s's animator does not load; it could never strike",
                        controller.c_str(), kind.c_str());
  }
  assets.valid = result.IsValid() && assets.look.controller != nullptr;
  const std::string& model = result.tuning.model;
  assets.look.body = LoadModel(model);
  assets.look.arm = LoadModel(model + "_arm");
  assets.look.leg = LoadModel(model + "_leg");
  if (result.tuning.attackPattern == EnemyAttackKind::Mercenary)
    assets.look.gun = LoadModel("gun_akm");
  return assets;
}

}  // namespace

// The map lives inside the callback, so separate registrations do not share loaded kinds.
void EnemyPrefabs::Register(engine::PrefabRegistry& prefabs) {
  // Owned by the factory, so it lives exactly as long as the registration.
  auto kinds = std::make_shared<std::map<std::string, EnemyKindAssets>>();
  prefabs.Register(std::string(kPrefab),
                   [kinds](engine::GameObject& root, const engine::JsonValue& params) {
                     params.WarnUnknownKeys({"kind"});
                     const std::string kind = params.RequireString("kind", "");
                     // Checked before the name becomes part of a file path or a key in the map, so
                     // only these two kinds are ever loaded.
                     if (kind != "zombie" && kind != "mercenary") {
                       params["kind"].Error("must be zombie or mercenary; enemy skipped");
                       return false;
                     }
                     auto found = kinds->find(kind);
                     // A failed load is stored as well. Bad data is thus read and reported once,
                     // and later copies of that kind are refused without reading the files again.
                     if (found == kinds->end()) found = kinds->emplace(kind, LoadKind(kind)).first;
                     const EnemyKindAssets& assets = found->second;
                     // Broken enemy data was reported when it was read; a raid does not guess
                     // around it.
                     if (!assets.valid) return false;
                     EnemyEntity* enemy = BuildEnemy(root, assets.tuning, assets.look);
                     // Needs the entity that BuildEnemy returns, so the pooling component comes
                     // last; on the refusing paths above, the root has not been given any
                     // component.
                     root.AddComponent<PoolableObject>()->SetMonoComp(enemy);
                     return true;
                   });
}

}  // namespace game
