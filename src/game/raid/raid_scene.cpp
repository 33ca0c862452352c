#include "game/raid/raid_scene.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/assets/prefab_registry.h"
#include "engine/base/json.h"
#include "engine/base/log.h"
#include "engine/render/camera.h"
#include "engine/render/model_library.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "game/player/arms_animators.h"
#include "game/player/first_person_arms.h"
#include "game/player/muzzle_handler_player.h"
#include "game/player/player_camera.h"
#include "game/player/player_entity.h"
#include "game/player/player_factory.h"
#include "game/player/player_hands_factory.h"
#include "game/player/player_input.h"
#include "game/player/player_presentation.h"
#include "game/player/player_presentation_rig.h"
#include "game/player/rumble_feedback.h"
#include "game/player/sight_pick_handler_player.h"
#include "game/raid/crack_obj_mission.h"
#include "game/raid/extraction_point_mission.h"
#include "game/raid/game_sequence_manager.h"
#include "game/raid/player_controls_layout.h"
#include "game/raid/raid_controls_widgets.h"
#include "game/raid/raid_level_dressing.h"
#include "game/raid/raid_still.h"
#include "game/raid/scene_prop_gen_manager.h"
#include "game/save/save_records.h"
#include "game/ui/raid/backpack_screen.h"
#include "game/ui/raid/combat_hud.h"
#include "game/ui/raid/combat_hud_tuning.h"
#include "game/ui/raid/pickable_item_info.h"
#include "game/ui/raid/raid_panels.h"
#include "game/ui/raid/raid_screens.h"

namespace game {
namespace {

constexpr int kRaidCanvasSortingOrder = 0;
// A new profile sees the raid as designed until the player widens or narrows the view.
static_assert(RaidScene::kCameraFieldOfView == PlayerSettingSaveData::kDefaultFieldOfView);

}  // namespace

void RaidPlayerSpawn::Awake() {
  PlayerEntity* entity = player.Get();
  if (entity == nullptr) return;
  engine::Transform* body = entity->transform();
  body->SetPosition(transform()->position());
  body->SetLocalEulerAngles({0.f, transform()->eulerAngles().y, 0.f});
}

PlayerEntity* RaidScene::BuildRaidPlayer(const PlayerTuning& tuning, const glm::vec3& feet,
                                         std::shared_ptr<const ArmsAnimators> arms,
                                         std::shared_ptr<const engine::ModelAsset> armModel) {
  PlayerEntity* player = BuildPlayer(tuning, feet);
  if (player == nullptr) return nullptr;
  engine::GameObject* root = player->gameObject();
  engine::Transform* head = player->headRoot.Get();

  // Pitch turns a node of its own under the view point, so the stance handler's upward ray
  // and its height tween keep an upright head.
  engine::GameObject* view =
      engine::GameObject::Create("View", head != nullptr ? head : root->transform());
  view->SetTag(engine::Camera::kMainCameraTag);
  auto* camera = view->AddComponent<engine::Camera>();
  camera->SetFieldOfView(kCameraFieldOfView);
  camera->SetClipPlanes(kCameraNearClip, kCameraFarClip);

  // Shots leave from the centre of the screen, so the muzzle turns with the view.
  auto* muzzle = view->AddComponent<MuzzleHandler_Player>();

  PlayerInput* input = root->GetComponent<PlayerInput>();
  if (input == nullptr) input = root->AddComponent<PlayerInput>();
  PlayerCamera* look = root->GetComponent<PlayerCamera>();
  if (look == nullptr) look = root->AddComponent<PlayerCamera>();
  look->playerRoot = root->transform()->handle();
  look->lookRoot = view->transform()->handle();
  look->AimAssistance().Configure(tuning.aimAssist);
  root->AddComponent<RumbleFeedback>();

  // Input starts first and the camera after the body's own components; a body that already
  // lists them keeps its own order.
  auto& list = player->entityCompList;
  const auto inputEntry = engine::Handle<EntityComponent>::From(input);
  const auto lookEntry = engine::Handle<EntityComponent>::From(look);
  if (std::find(list.begin(), list.end(), inputEntry) == list.end()) {
    list.insert(list.begin(), inputEntry);
  }
  // The hands take the first gun when they start, before the muzzle, which needs one in hand.
  BuildPlayerHands(*player, *view->transform(), std::move(arms));
  FirstPersonArms::Attach(*player, std::move(armModel));
  list.push_back(engine::Handle<EntityComponent>::From(muzzle));
  if (std::find(list.begin(), list.end(), lookEntry) == list.end()) list.push_back(lookEntry);
  // Before the sounds, which hear its pick-ups when they start.
  auto* sight = root->AddComponent<SightPickHandler_Player>();
  static_cast<SightPickSettings&>(*sight) = tuning.sightPick;
  list.push_back(engine::Handle<EntityComponent>::From(sight));
  player->RegisterComponent();
  return player;
}

engine::GameObject* RaidScene::BuildRaidCanvas(const RaidControlsLayout& layout,
                                               const CombatHudTuning& hud) {
  engine::GameObject* root = engine::GameObject::Create("RaidCanvas");
  if (root == nullptr) return nullptr;
  // Filled while inactive, so the canvas sizes itself once with every widget in place.
  root->SetActive(false);
  root->AddComponent<engine::Canvas>()->SetSortingOrder(kRaidCanvasSortingOrder);
  if (engine::EventSystem::current() == nullptr) root->AddComponent<engine::EventSystem>();
  BuildRaidControls(*root->transform(), layout);
  // Drawn beneath the controls, so a flash of the vignette never hides a button.
  const CombatHud combat = CombatHud::Build(*root->transform(), hud);
  if (engine::GameObject* hudRoot = combat.root.Get()) hudRoot->transform()->SetAsFirstSibling();
  RaidPanels::Build(*root->transform());
  RaidScreens::Build(*root->transform());
  PickableItemInfo::Build(*root->transform());
  BackpackScreen::Build();
  root->SetActive(true);
  return root;
}

bool RaidScene::Register(engine::PrefabRegistry& prefabs, const std::filesystem::path& dataFolder) {
  struct Data {
    PlayerTuning tuning;
    PlayerPresentation presentation;
    RaidControlsLayout controls;
    CombatHudTuning hud;
    std::shared_ptr<const ArmsAnimators> arms;
    std::shared_ptr<const engine::ModelAsset> armModel;
  };
  auto data = std::make_shared<Data>();
  const PlayerTuningResult tuning = PlayerTuningLoader::Load(dataFolder / kPlayerFile);
  data->tuning = tuning.tuning;
  data->presentation = PlayerPresentationLoader::Load(dataFolder / PlayerPresentationLoader::kFile);
  data->controls = RaidControlsLayout::Load(dataFolder / kControlsFile);
  PlayerControlsLayout::SetShipped(data->controls);
  RaidStill::Configure(dataFolder / kStillLevelFile,
                       data->tuning.height.height_stand - data->tuning.height.headOffset);
  data->hud = CombatHudTuning::Load(dataFolder / kHudFile);
  const ArmsAnimators::LoadResult arms = ArmsAnimators::Load(dataFolder);
  data->arms = arms.animators;
  // Without its model the raid still runs, with invisible arms; the loader said why.
  data->armModel = engine::ModelLibrary::LoadFile(dataFolder / kArmModelFile,
                                                  "data/" + std::string(kArmModelFile));
  GameSequenceManager::Register(prefabs);
  CrackObj_Mission::Register(prefabs);
  ExtractionPoint_Mission::Register(prefabs);
  ScenePropGenManager::Register(prefabs);
  BackpackScreen::Register(prefabs);
  prefabs.Register(
      std::string(kSpawnPrefab), [data](engine::GameObject& root, const engine::JsonValue&) {
        // Per-frame steps run in creation order: the controls first, so the input reads this
        // frame's touches rather than the last frame's. The player's own layout is read anew
        // for every raid, so one just saved in the editor holds at once.
        const PlayerControlsLayout own = PlayerControlsLayout::Load(data->controls).layout;
        BuildRaidCanvas(own.ApplyTo(data->controls), data->hud);
        PlayerEntity* player =
            BuildRaidPlayer(data->tuning, glm::vec3(0.f), data->arms, data->armModel);
        if (player == nullptr) return false;
        if (engine::Transform* view = player->PlayerCamera()->lookRoot.Get()) {
          AddPlayerPresentation(*player, *view, data->presentation);
        }
        root.AddComponent<RaidPlayerSpawn>()->player = engine::Handle<PlayerEntity>::From(player);
        root.AddComponent<RaidLevelDressing>();
        return true;
      });
  const bool valid = tuning.IsValid() && data->presentation.IsValid() &&
                     data->controls.errorCount == 0 && data->hud.errorCount == 0 &&
                     arms.errorCount == 0;
  if (!valid) engine::Log::Error("RaidScene: the player's data has errors; no raid will start");
  return valid;
}

}  // namespace game
